#include "ui/windows.h"

#include "platform/program_exit.h"
#include "ui/crt.h"

namespace vardeno {

using namespace literals;

Windows windows;
const std::string_view FrameChars = "─│┌┐┘└═║╔╗╝╚"_cp;

namespace {

std::size_t poolInUse = 0;

struct WindowDefinition {
  WindowRecord Windows::*record;
  int left, top, right, bottom, style, textColour, barTextColour, background, barBackground,
      frameColour;
  std::string_view text;
};

// Standard values. Fields that follow the user's colours (Colours[n]) are 0 here and are
// filled in by ApplyColours.
const WindowDefinition kWindowTable[] = {
    // record                       L   T   R   B  style text bar  back barBack frame
    {&Windows::PackMenuWindow,      1,  3, 14,  9, 1,    0,   7,   7,   0,      0,
     "Fra         Til         Navn        Kompr.      Start"_cp},
    {&Windows::UnpackMenuWindow,    9,  3, 22,  9, 1,    0,   7,   7,   0,      0,
     "Fra         Til         Navn        Se fil      Start"_cp},
    {&Windows::MethodMenuWindow,   16,  3, 27, 17, 1,    0,   7,   7,   0,      0,
     "Zip       Arj       Lha       Zoo       Arc       Sqz       Pak       Rar       Dwc       Uc2       Ha"_cp},
    {&Windows::DirectoryMenuWindow, 24, 3, 38,  7, 1,    0,   7,   7,   0,      0,
     "Katalog      Opret kat.   Prg.exe"_cp},
    {&Windows::ExtraMenuWindow,    33,  3, 46,  9, 1,    0,   7,   7,   0,      0,
     "Crc test    Slet fil    Kodeord                 Dos..."_cp},
    {&Windows::ProgramMenuWindow,  40,  3, 55, 10, 1,    0,   7,   7,   0,      0,
     "Hjælp         Lyd           Farver        Om Vardeno                  Afslut (Esc)"_cp},
    {&Windows::MainWindow,          1,  3, 80, 24, 2,    0,   7,   0,   0,      0, {}},
    {&Windows::InputWindow,         3, 13, 63, 15, 2,    0,   7,   7,   0,      4, {}},
    {&Windows::CommandLineWindow,   3, 22, 78, 24, 1,    4,   7,   0,   0,      7, {}},
    {&Windows::ClockWindow,        21,  6, 40, 10, 2,    1,   7,   7,   0,      4, {}},
    {&Windows::PickWindow,         20, 10, 38, 17, 2,    0,   7,   7,   0,      4, {}},
    {&Windows::ChoiceWindow,       14,  8, 29, 15, 2,    0,   7,   7,   0,      1, {}},
    {&Windows::DiskErrorWindow,    21, 10, 52, 16, 2,   15,   7,   4,   0,     15, {}},
    {&Windows::MenuTitleBox,        1,  1, 10,  3, 0,    7,   5,   0,   0,     15, {}},
    {&Windows::HelpWindow,         10, 12, 70, 23, 2,    0,   5,   7,   0,      1, {}},
    {&Windows::BusyWindow,         70, 20, 78, 24, 0,    0,   5,   1,   0,      0, {}},
};

void Paint(const WindowRecord& record, int row, std::uint8_t attribute) {
  if (!record.isOpen() || row >= record.Bottom - record.Top || row < 1) return;
  const int x = text.whereX(), y = text.whereY();
  for (int column = 1; column <= record.Right - record.Left - 1; ++column) {
    text.gotoXY(column, row);
    text.writeCell(text.readCharacter(), attribute);
  }
  text.gotoXY(x, y);
}

}  // namespace

void ResetWindows() {
  windows = Windows{};
  poolInUse = 0;
  for (const auto& d : kWindowTable) {
    WindowRecord& r = windows.*d.record;
    r.setRect(d.left, d.top, d.right, d.bottom);
    r.FrameStyle = static_cast<std::uint16_t>(d.style);
    r.TextColour = static_cast<std::uint16_t>(d.textColour);
    r.BarTextColour = static_cast<std::uint16_t>(d.barTextColour);
    r.Background = static_cast<std::uint16_t>(d.background);
    r.BarBackground = static_cast<std::uint16_t>(d.barBackground);
    r.FrameColour = static_cast<std::uint16_t>(d.frameColour);
    r.Text = d.text;
  }
  windows.TitleBar = BarRecord{1, 26, 4, 7, "                                 Vardeno v2.0"_cp};
  windows.MenuBar = BarRecord{2, 26, 0, 7, " Indpak  Udpak  Metode  Katalog  Extra  Vardeno"_cp};
  windows.StatusBar = BarRecord{25, 26, 0, 7, {}};
}

std::size_t WindowPoolInUse() { return poolInUse; }

void DrawFrame(int left, int top, int right, int bottom, int style) {
  if (style != 1 && style != 2) return;
  const std::string_view c = FrameChars.substr(static_cast<std::size_t>(style - 1) * 6, 6);
  const auto put = [&](int column, int row, std::size_t which) {
    text.gotoXY(column, row);
    text.write(static_cast<std::uint8_t>(c[which]));
  };
  for (int column = left + 1; column <= right; ++column) {
    put(column, top, 0);
    put(column, bottom, 0);
  }
  for (int row = top + 1; row <= bottom; ++row) {
    put(left, row, 1);
    put(right, row, 1);
  }
  put(left, top, 2);
  put(right, top, 3);
  put(right, bottom, 4);
  put(left, bottom, 5);
}

void OpenWindow(WindowRecord& r) {
  if (r.isOpen()) return;  // a second opening would lose the first buffer
  r.SavedWindow = text.window();
  r.SavedAttr = text.attribute();
  r.SavedX = text.whereX();
  r.SavedY = text.whereY();
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  if (poolInUse + kScreenPageBytes > kWindowPoolBytes) {
    RunTimeError(203, "too many windows open at once (no memory for a seventh screen copy)");
  }
  r.SaveBuffer = std::make_unique<ScreenPage>(text.screen.page);
  poolInUse += kScreenPageBytes;
  text.textColour(r.FrameColour);
  text.textBackground(r.Background);
  DrawFrame(r.Left, r.Top, r.Right, r.Bottom, r.FrameStyle);
  text.textColour(r.TextColour);
  text.setWindow(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  text.clear();
  if (!r.Text.empty()) {
    text.gotoXY(2, 1);
    for (const char c : r.Text) {
      if (c == '~') {
        text.gotoXY(2, text.whereY() + 1);
      } else {
        text.write(static_cast<std::uint8_t>(c));
      }
    }
  }
}

void CloseWindow(WindowRecord& r) {
  if (!r.isOpen()) return;
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.setWindow(r.SavedWindow);
  text.textColour(r.SavedAttr & 0x0F);
  text.textBackground((r.SavedAttr >> 4) & 0x07);
  text.gotoXY(r.SavedX, r.SavedY);
  text.screen.page = *r.SaveBuffer;
  r.SaveBuffer.reset();
  poolInUse -= kScreenPageBytes;
}

void HighlightRow(const WindowRecord& r, int row) {
  Paint(r, row, static_cast<std::uint8_t>(r.BarBackground * 16 + r.BarTextColour));
}

void UnhighlightRow(const WindowRecord& r, int row) {
  Paint(r, row, static_cast<std::uint8_t>(r.Background * 16 + r.TextColour));
}

void DrawBar(const BarRecord& bar) {
  const int x = text.whereX(), y = text.whereY();
  const std::uint8_t attribute = text.attribute();
  const TextRect saved = text.window();
  text.textColour(bar.Foreground);
  text.textBackground(bar.Background);
  text.gotoXY(1, bar.Row);
  text.writeLine(" ");
  text.gotoXY(1, bar.Row);
  for (int i = 0; i < text.window().width(); ++i) text.write(' ');
  text.gotoXY(1, bar.Row);
  int tabs = 0;
  for (const char c : bar.Text) {
    if (c == '~') {
      text.gotoXY(bar.TabWidth * ++tabs, bar.Row);
    } else {
      text.write(static_cast<std::uint8_t>(c));
    }
  }
  text.textColour(attribute & 0x0F);
  text.textBackground((attribute >> 4) & 0x07);
  text.setWindow(saved);
  text.gotoXY(x, y);
}

void CursorOff() { text.cursorVisible(false); }
void CursorOn() { text.cursorVisible(true); }

void OpenDialog() {
  WindowRecord& w = windows.HelpWindow;
  w.Left = 30;
  w.Top = 5;
  w.FrameStyle = 2;
  OpenWindow(w);
}

void CloseDialog() {
  WindowRecord& w = windows.HelpWindow;
  w.setRect(10, 12, 70, 23);
  w.FrameStyle = 2;
  CloseWindow(w);
}

}  // namespace vardeno
