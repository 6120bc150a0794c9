// First form: full repaint, bytes as keys. To be replaced by the real backend.
#include "platform/terminal_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp865.h"

namespace vardeno {
namespace {

class SimpleTerminal final : public TerminalConsole {
 public:
  SimpleTerminal() {
    tcgetattr(0, &saved_);
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    out("\x1b[?1049h\x1b[H\x1b[2J");
  }
  void present(const Screen& s) override {
    std::string frame = "\x1b[?25l\x1b[H";
    for (int row = 1; row <= 25; ++row) {
      frame += "\x1b[" + std::to_string(row) + ";1H";
      for (int column = 1; column <= 80; ++column) {
        const int a = s.page.attribute(column, row);
        static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        const int fg = a & 15, bg = (a >> 4) & 7;
        frame += "\x1b[0;" + std::to_string(fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8]) + ";" +
                 std::to_string(40 + ansi[bg]) + (a & 128 ? ";5m" : "m");
        frame += GlyphUtf8(s.page.character(column, row));
      }
    }
    frame += "\x1b[0m\x1b[" + std::to_string(s.cursorRow) + ";" + std::to_string(s.cursorColumn) + "H";
    if (s.cursorVisible) frame += "\x1b[?25h";
    out(frame);
  }
  bool keyWaiting(std::chrono::milliseconds maxWait) override {
    pollfd p{0, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(maxWait.count())) > 0;
  }
  std::uint8_t readKey() override {
    unsigned char c = 0;
    if (::read(0, &c, 1) != 1) return 27;
    return c == 127 ? 8 : c;
  }
  void tone(unsigned, std::chrono::milliseconds length) override { ::usleep(static_cast<useconds_t>(length.count() * 1000)); }
  void bell() override { out("\a"); }
  TimeOfDay timeOfDay() override {
    time_t t = time(nullptr);
    tm l{};
    localtime_r(&t, &l);
    return {l.tm_hour, l.tm_min, l.tm_sec, 0};
  }
  CalendarDate date() override {
    time_t t = time(nullptr);
    tm l{};
    localtime_r(&t, &l);
    return {l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_wday};
  }
  int inputDescriptor() const override { return 0; }
  std::string takeRawInput() override { return {}; }
  void childMode(bool) override {}
  void close(const Screen&) override {
    out("\x1b[0m\x1b[?25h\x1b[?1049l");
    tcsetattr(0, TCSANOW, &saved_);
  }

 private:
  static void out(const std::string& s) { (void)!::write(1, s.data(), s.size()); }
  termios saved_{};
};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open() {
  if (!isatty(0) || !isatty(1)) return nullptr;
  return std::make_unique<SimpleTerminal>();
}

}  // namespace vardeno
