// Windows give back exactly what they covered; bars, frames and the selection bar.
#include "ui/windows.h"

#include <gtest/gtest.h>

#include "platform/program_exit.h"
#include "support/program_run.h"
#include "support/screen_setup.h"
#include "ui/primitives.h"

namespace vardeno::testing {
namespace {

TEST(Windows, NestedWindowsRestoreScreenCursorAndColours) {
  ScreenSetup s;
  for (int row = 1; row <= 25; ++row) {
    text.gotoXY(1, row);
    text.textColour(row % 16);
    text.write(std::string(row == 25 ? 79 : 80, static_cast<char>('A' + row)));
  }
  text.setWindow(5, 5, 60, 20);
  text.gotoXY(7, 3);
  text.textColour(9 + 128);
  text.textBackground(2);
  const ScreenPage before = text.screen.page;
  OpenWindow(windows.HelpWindow);
  OpenWindow(windows.InputWindow);
  OpenWindow(windows.PickWindow);
  EXPECT_EQ(ScreenText(20, 10, 1), "╔");
  CloseWindow(windows.PickWindow);
  CloseWindow(windows.InputWindow);
  CloseWindow(windows.HelpWindow);
  EXPECT_EQ(text.screen.page.bytes, before.bytes);
  EXPECT_EQ(text.window().left, 5);
  EXPECT_EQ(text.whereX(), 7);
  EXPECT_EQ(text.whereY(), 3);
  EXPECT_EQ(text.attribute(), 0x29);  // the blink bit is not restored
  EXPECT_EQ(WindowPoolInUse(), 0u);
}

TEST(Windows, AFramelessWindowClearsOnlyItsInterior) {
  ScreenSetup s;
  text.write(std::string(80 * 3, 'x'));
  windows.MenuTitleBox.Background = 5;
  OpenWindow(windows.MenuTitleBox);
  EXPECT_EQ(ScreenText(1, 1, 10), "xxxxxxxxxx");
  EXPECT_EQ(ScreenText(1, 2, 11), "x        xx");
  EXPECT_EQ(ScreenAttribute(2, 2), 0x57);
  EXPECT_EQ(ScreenText(1, 3, 10), "xxxxxxxxxx");
}

TEST(Windows, ItemTextsPutEachItemOnItsOwnRow) {
  ScreenSetup s;
  OpenWindow(windows.ProgramMenuWindow);
  EXPECT_EQ(ScreenText(42, 7, 10), "Om Vardeno");
  EXPECT_EQ(ScreenText(41, 8, 14), std::string(14, ' '));
  EXPECT_EQ(ScreenText(42, 9, 12), "Afslut (Esc)");
  EXPECT_EQ(ScreenText(40, 3, 16), "┌──────────────┐");
}

TEST(Windows, HighlightRecoloursAWholeInteriorRowOnlyWhenItExists) {
  ScreenSetup s;
  WindowRecord& w = windows.PackMenuWindow;
  w.BarBackground = 5;
  OpenWindow(w);
  const ScreenPage before = text.screen.page;
  HighlightRow(w, 6);  // Bottom - Top = 6: outside the interior
  EXPECT_EQ(text.screen.page.bytes, before.bytes);
  HighlightRow(w, 2);
  for (int column = 2; column <= 13; ++column) EXPECT_EQ(ScreenAttribute(column, 5), 0x57);
  EXPECT_EQ(ScreenText(3, 5, 3), "Til");
  UnhighlightRow(w, 2);
  EXPECT_EQ(text.screen.page.bytes, before.bytes);
  CloseWindow(w);
  const ScreenPage closed = text.screen.page;
  HighlightRow(w, 2);
  EXPECT_EQ(text.screen.page.bytes, closed.bytes);
}

TEST(Windows, ASeventhWindowIsARunTimeError) {
  ScreenSetup s;
  WindowRecord* six[] = {&windows.MainWindow, &windows.InputWindow, &windows.PickWindow,
                         &windows.ChoiceWindow, &windows.HelpWindow, &windows.BusyWindow};
  for (WindowRecord* w : six) OpenWindow(*w);
  try {
    OpenWindow(windows.ClockWindow);
    FAIL() << "expected the program to stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.exitCode, 203);
    EXPECT_EQ(exit.report.rfind("Runtime error 203: ", 0), 0u) << exit.report;
  }
}

TEST(Bars, TheStatusBarOnRow25FillsItsRowAfterScrolling) {
  ScreenSetup s;
  DrawBar(windows.StatusBar);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(ScreenAttribute(column, 25), 0x70);
  DrawBar(windows.TitleBar);
  EXPECT_EQ(ScreenText(34, 1, 12), "Vardeno v2.0");
  EXPECT_EQ(ScreenAttribute(1, 1), 0x74);
}

}  // namespace
}  // namespace vardeno::testing
