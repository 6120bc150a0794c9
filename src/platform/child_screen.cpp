#include "platform/child_screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/console.h"
#include "platform/cp865.h"

namespace vardeno {

namespace {

constexpr std::size_t kLargestWrite = 4096;
// Output held back before it is emulated: the more, the more of it scrolls away unseen.
constexpr std::size_t kLargestWait = 256 * 1024;

// Whether guard output holds a sequence the emulator might answer: every control sequence
// but a colour change, and DCS.
bool MayAnswer(std::string_view bytes) {
  for (std::size_t at = bytes.find('\x1b'); at != std::string_view::npos; at = bytes.find('\x1b', at + 1)) {
    if (at + 1 >= bytes.size()) return true;
    if (bytes[at + 1] == 'P') return true;
    if (bytes[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end >= bytes.size() || bytes[end] != 'm') return true;
  }
  return false;
}

// Unicode (BMP) to the CP865 byte that shows it; '?' for what the code page lacks.
const std::array<std::uint8_t, 0x10000>& Cp865OfUnicode() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<std::uint8_t, 0x10000>>();
    t->fill('?');
    for (int b = 0xFF; b >= 1; --b) (*t)[kCp865Glyphs[static_cast<std::size_t>(b)]] = static_cast<std::uint8_t>(b);
    for (int b = 0x20; b < 0x7F; ++b) (*t)[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    (*t)[0x03B2] = 0xE1;  // beta shares the glyph of sharp s
    return t;
  }();
  return *table;
}

std::uint8_t Cp865Cell(std::uint32_t c) {
  if (c == 0 || c > 0x10FFFF) return ' ';  // empty, or the right half of a wide glyph
  return c < 0x10000 ? Cp865OfUnicode()[c] : '?';
}

struct Rgb {
  int r, g, b;
};
constexpr Rgb kCgaColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// ANSI colour order (black red green yellow blue magenta cyan white) to CGA numbers.
constexpr int kCgaOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int NearestCga(int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = r - kCgaColours[i].r, dg = g - kCgaColours[i].g, db = b - kCgaColours[i].b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

struct ChildScreen::Hooks {
  static int Damage(VTermRect rect, void* user) {
    auto& self = *static_cast<ChildScreen*>(user);
    const int left = std::max(rect.start_col, 0), right = std::min(rect.end_col, kScreenColumns);
    for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, kScreenRows) && left < right;
         ++row) {
      std::fill_n(self.damaged_.begin() + row * kScreenColumns + left, right - left, true);
    }
    self.anyDamage_ = true;
    return 1;
  }
  static int MoveCursor(VTermPos, VTermPos, int, void* user) {
    static_cast<ChildScreen*>(user)->cursorMoved_ = true;
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& self = *static_cast<ChildScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self.cursorVisible_ = value->boolean != 0;
      self.cursorMoved_ = true;
    }
    return 1;  // a title, the alternate screen, a mouse mode: accepted and ignored
  }
  static int Bell(void* user) {
    auto& self = *static_cast<ChildScreen*>(user);
    if (self.console_ != nullptr) self.console_->bell();
    return 1;
  }
  static void Output(const char* bytes, std::size_t length, void* user) {
    static_cast<ChildScreen*>(user)->replies_.append(bytes, length);
  }

  static int Colour(const ChildScreen& self, VTermColor colour) {
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
      const int idx = colour.indexed.idx;
      return kCgaOfAnsi[idx & 7] | (idx & 8);
    }
    vterm_screen_convert_color_to_rgb(self.vtermScreen_, &colour);
    return NearestCga(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  }
  static std::uint8_t CellAttribute(const ChildScreen& self, const VTermScreenCell& cell) {
    int foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? self.attribute_ & 0x0F
                                                          : Colour(self, cell.fg);
    int background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? (self.attribute_ >> 4) & 7
                                                          : Colour(self, cell.bg);
    if (cell.attrs.reverse) std::swap(foreground, background);
    // A text-mode background has eight colours: a bright one loses its bit 3.
    std::uint8_t attribute = Attribute(foreground & 0x0F, background & 7);
    if (cell.attrs.blink) attribute |= 0x80;
    return attribute;
  }
};

ChildScreen::ChildScreen(Screen& screen, std::uint8_t attribute, Console* console)
    : screen_(screen), attribute_(static_cast<std::uint8_t>(attribute & 0x7F)), console_(console) {
  vterm_ = vterm_new(kScreenRows, kScreenColumns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &Hooks::Output, this);
  vtermScreen_ = vterm_obtain_screen(vterm_);
  static const VTermScreenCallbacks callbacks = {
      &Hooks::Damage, nullptr, &Hooks::MoveCursor, &Hooks::TermProp, &Hooks::Bell,
      nullptr,        nullptr, nullptr};
  vterm_screen_set_callbacks(vtermScreen_, &callbacks, this);
  vterm_state_set_bold_highbright(vterm_obtain_state(vterm_), 1);
  vterm_screen_reset(vtermScreen_, 1);
  const std::string home = "\x1b[" + std::to_string(std::clamp(screen.cursorRow, 1, kScreenRows)) +
                           ";" + std::to_string(std::clamp(screen.cursorColumn, 1, kScreenColumns)) + "H";
  vterm_input_write(vterm_, home.data(), home.size());
  // The reset and the move above are ours, not the child's: nothing of the page changes.
  damaged_.fill(false);
  anyDamage_ = false;
  cursorMoved_ = false;
}

ChildScreen::~ChildScreen() { vterm_free(vterm_); }

void ChildScreen::feed(const char* bytes, std::size_t length) {
  const std::size_t from = waiting_.size();
  guard_.filter(std::string_view(bytes, length), waiting_);
  if (!mayAnswer_) mayAnswer_ = MayAnswer(std::string_view(waiting_).substr(from));
  if (waiting_.size() >= kLargestWait) emulateWaiting();
}

void ChildScreen::emulateWaiting() {
  VTermState* state = vterm_obtain_state(vterm_);
  std::string_view rest = waiting_;
  while (!rest.empty()) {
    VTermPos cursor{};
    vterm_state_get_cursorpos(state, &cursor);
    condensed_.clear();
    const std::size_t taken = skipper_.next(rest, cursor.row, cursor.col, condensed_);
    emulate(condensed_.empty() ? rest.substr(0, taken) : std::string_view(condensed_));
    rest.remove_prefix(taken);
  }
  waiting_.clear();
  mayAnswer_ = false;
}

void ChildScreen::emulate(std::string_view bytes) {
  // The emulator puts a whole write's text on its stack: in pieces, cut between characters.
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t piece = std::min(kLargestWrite, bytes.size() - at);
    while (at + piece < bytes.size() && (static_cast<unsigned char>(bytes[at + piece]) & 0xC0) == 0x80) {
      --piece;
    }
    vterm_input_write(vterm_, bytes.data() + at, piece);
    at += piece;
  }
}

bool ChildScreen::flush() {
  emulateWaiting();
  bool changed = cursorMoved_ || anyDamage_;
  if (anyDamage_) {
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        bool& damaged = damaged_[static_cast<std::size_t>(row * kScreenColumns + column)];
        if (!damaged) continue;
        damaged = false;
        VTermScreenCell cell{};
        vterm_screen_get_cell(vtermScreen_, VTermPos{row, column}, &cell);
        std::uint8_t character = Cp865Cell(cell.chars[0]);
        if (cell.width == 2) character = '?';
        screen_.page.set(column + 1, row + 1, character, Hooks::CellAttribute(*this, cell));
      }
    }
    anyDamage_ = false;
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
  screen_.cursorRow = std::clamp(cursor.row + 1, 1, kScreenRows);
  screen_.cursorColumn = std::clamp(cursor.col + 1, 1, kScreenColumns);
  cursorMoved_ = false;
  return changed;
}

std::string ChildScreen::takeReplies() {
  if (mayAnswer_) emulateWaiting();
  std::string replies;
  replies.swap(replies_);
  return replies;
}

}  // namespace vardeno
