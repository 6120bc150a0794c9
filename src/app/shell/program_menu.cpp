#include "app/shell/program_menu.h"

#include "model/program_state.h"
#include "app/shell/main_loop.h"
#include "app/shell/main_screen.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

constexpr std::uint8_t kSmilingFace = 2, kMusicalNote = 14, kSmallSquare = 254, kPointer = 16,
                       kHorizontalLine = 196;  // ─

// One row of the colour editor: the byte it changes and how far that byte runs before it
// starts again at 0.
struct ColourRow {
  std::string_view label;
  std::size_t byte;  // Colours[byte]; 0 for "Slut (Esc)"
  std::uint8_t last;
};

// Rows 2 to 10 of the editor, in their order on screen.
constexpr ColourRow kColourRows[] = {
    // label                        byte  last
    {"Menu ramme"_cp,               1,    15},
    {"Farve (baggrund)"_cp,         2,     7},
    {"Menu bjælke"_cp,              3,     7},
    {"Menu tekst"_cp,               4,    15},
    {"Ramme om tekst"_cp,           5,    15},
    {"Fast tekst (ramme)"_cp,       6,    15},
    {"Løs tekst (ramme)"_cp,        8,    15},
    {"Stor ramme"_cp,               7,    15},
    {"Slut (Esc)"_cp,               0,     0},
};
constexpr int kFirstRow = 2, kLastRow = 10;

const ColourRow& RowAt(int row) { return kColourRows[row - kFirstRow]; }

// The sample of each colour row: the colours it stands for, as they appear together.
void DrawSample(int row) {
  const auto& c = Setup().Colours;
  struct Pair {
    int foreground, background;
  };
  const Pair pairs[] = {
      {c[1], 7},     // Menu ramme: the frame on a pull-down
      {c[7], c[2]},  // Farve (baggrund): the main frame on the background
      {7, c[3]},     // Menu bjælke: the menu-bar title on the bar
      {c[4], c[3]},  // Menu tekst: item text on the bar
      {c[5], c[2]},  // Ramme om tekst
      {c[6], c[2]},  // Fast tekst (ramme)
      {c[8], c[2]},  // Løs tekst (ramme)
      {c[7], c[2]},  // Stor ramme
  };
  const Pair& p = pairs[row - kFirstRow];
  text.textColour(p.foreground);
  text.textBackground(p.background);
  text.gotoXY(23, row);
  text.write(kSmallSquare);
}

// A background byte runs 0..7, a foreground byte 0..15; one the user put above that in
// the configuration file counts on up to 255 before it starts again at 0.
void Advance(std::uint8_t& colour, std::uint8_t last) {
  colour = colour == last ? 0 : static_cast<std::uint8_t>(colour + 1);
}

void Rule(int column, int row, int length) {
  text.gotoXY(column, row);
  for (int i = 0; i < length; ++i) text.write(kHorizontalLine);
}

// A blank and the glyph when the setting is on (1), else " -".
void WriteMarker(int row, std::uint8_t setting, std::uint8_t glyph) {
  text.gotoXY(9, row);
  text.write(' ');
  text.write(setting == 1 ? glyph : static_cast<std::uint8_t>('-'));
}

void WriteMarkers() {
  const WindowRecord& w = windows.ProgramMenuWindow;
  text.textColour(w.TextColour);
  text.textBackground(w.Background);
  WriteMarker(2, Setup().SoundOn, kMusicalNote);
  WriteMarker(1, Setup().HelpOn, kSmilingFace);
}

void DrawSeparator() {
  const WindowRecord& w = windows.ProgramMenuWindow;
  text.textColour(Setup().Colours[1]);
  text.textBackground(w.Background);
  Rule(1, 5, 14);
  text.textColour(w.TextColour);
}

ItemOutcome Perform(std::uint8_t letter) {
  SetupRecord& r = Setup();
  ItemOutcome outcome;
  switch (letter) {
    case 'V':
      r.HelpOn = r.HelpOn == 1 ? 2 : 1;
      break;
    case 'P':
      r.SoundOn = r.SoundOn == 1 ? 2 : 1;
      if (r.SoundOn == 1) Beep(500, 50);
      break;
    case 'C':
      ColourEditor();
      ApplyColours();
      break;
    case 'O':
      AboutBox();
      break;
    case 'A':
      outcome.redraw = false;
      if (ExitDialog() == kQuitCode) outcome.endWith = kQuitCode;
      break;
  }
  return outcome;
}

}  // namespace

void ApplyColours() {
  const auto& colours = Setup().Colours;
  WindowRecord* pullDowns[] = {&windows.PackMenuWindow,      &windows.UnpackMenuWindow,
                               &windows.MethodMenuWindow,    &windows.DirectoryMenuWindow,
                               &windows.ExtraMenuWindow,     &windows.ProgramMenuWindow};
  for (WindowRecord* w : pullDowns) {
    w->FrameColour = colours[1];
    w->BarBackground = colours[3];
    w->TextColour = colours[4];
  }
  windows.MainWindow.Background = colours[2];
  windows.MenuTitleBox.Background = colours[3];
  windows.MainWindow.TextColour = colours[4];
  windows.MenuBar.Foreground = colours[4];
  windows.MainWindow.FrameColour = colours[7];
}

void ColourEditor() {
  windows.HelpWindow.Right = 55;
  windows.HelpWindow.Bottom = 17;
  OpenDialog();
  Beep(700, 50);
  int selection = kFirstRow;
  for (;;) {
    text.textColour(0);
    text.textBackground(7);
    for (int row = kFirstRow; row <= kLastRow; ++row) WriteAt(4, row, RowAt(row).label);
    for (int row = kFirstRow; row < kLastRow; ++row) DrawSample(row);
    text.textColour(4);
    text.textBackground(7);
    text.gotoXY(2, selection);
    text.write(kPointer);
    const std::uint8_t key = ReadKey();
    WriteAt(2, selection, " ");
    if (key == kScanUp) {
      selection = selection == kFirstRow ? kLastRow : selection - 1;
    } else if (key == kScanDown) {
      selection = selection == kLastRow ? kFirstRow : selection + 1;
    } else if (key == kEsc) {
      selection = kLastRow;
    }
    if (key == kEnter || key == kEsc) {
      const ColourRow& row = RowAt(selection);
      if (row.byte == 0) break;
      Advance(Setup().Colours[row.byte], row.last);
    }
  }
  CloseDialog();
}

void AboutBox() {
  WindowRecord& w = windows.HelpWindow;
  w.Top = 14;
  w.Left = 25;
  w.Right = 55;
  OpenWindow(w);
  WriteAt(3, 2, "  Vardeno version 2.0");
  Rule(2, 6, 27);
  TimedWait(5);
  w.Left = 10;
  w.Right = 70;
  CloseWindow(w);
}

std::uint8_t ProgramMenu() {
  PullDownHooks hooks;
  hooks.drawExtras = WriteMarkers;
  hooks.eachPass = DrawSeparator;
  hooks.perform = Perform;
  // New panel colours show at once: the fixed parts are drawn again, not only the values.
  hooks.beforeRefresh = DrawPanels;
  return PullDownFrame(kProgramPullDown, hooks);
}

}  // namespace vardeno
