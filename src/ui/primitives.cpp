#include "ui/primitives.h"

#include <chrono>

#include "model/program_state.h"
#include "ui/crt.h"

namespace vardeno {

using std::chrono::milliseconds;

TextLayer text;
Console* console = nullptr;

void Present() { console->present(text.screen); }

std::uint8_t ReadKey() {
  Present();
  return console->readKey();
}

bool KeyPressed() {
  Present();
  return console->keyWaiting(milliseconds(1000));
}

std::uint8_t ReadKeyCode() {
  std::uint8_t key = ReadKey();
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
  if (key == 0) key = static_cast<std::uint8_t>(ReadKey() + 128);
  return key;
}

void WriteAt(int column, int row, std::string_view s) {
  text.gotoXY(column, row);
  text.write(s);
}

void DrawBox(int c, int r, int w, int h) {
  using namespace literals;
  WriteAt(c, r, "┌"_cp);
  for (int x = c + 1; x <= c + w; ++x) WriteAt(x, r, "─"_cp);
  WriteAt(c + w + 1, r, "┐"_cp);
  for (int y = r + 1; y <= r + h; ++y) WriteAt(c + w + 1, y, "│"_cp);
  WriteAt(c + w + 1, r + h + 1, "┘"_cp);
  for (int x = c + w; x >= c + 1; --x) WriteAt(x, r + h + 1, "─"_cp);
  WriteAt(c, r + h + 1, "└"_cp);
  for (int y = r + h; y >= r + 1; --y) WriteAt(c, y, "│"_cp);
}

void Beep(unsigned hertz, unsigned ms) {
  if (Setup().SoundOn != 1) return;
  Present();
  console->tone(hertz, milliseconds(ms));
}

void WaitKey() {
  state.Proceed = 1;
  std::uint8_t key = 0;
  do {
    key = ReadKey();
  } while (key == 206);
  if (key == kEsc) state.Proceed = 0;
}

void TimedWait(int seconds) {
  state.Proceed = 1;
  int lastKey = -1;
  const int target = (console->timeOfDay().second + seconds) % 60;
  for (;;) {
    // The key test may wait for the next second, so the clock is read after it.
    if (KeyPressed()) lastKey = ReadKey();
    const int now = console->timeOfDay().second;
    if (now == target || lastKey == kEnter || lastKey == kEsc) break;
  }
  if (lastKey == kEsc) state.Proceed = 0;
}

void LowerCase(char* s, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c - 'A' + 'a');
    else if (c == 146) s[i] = static_cast<char>(145);  // Æ
    else if (c == 157) s[i] = static_cast<char>(155);  // Ø
    else if (c == 143) s[i] = static_cast<char>(134);  // Å
  }
}

std::string LowerCased(std::string_view s) {
  std::string out(s);
  LowerCase(out.data(), out.size());
  return out;
}

}  // namespace vardeno
