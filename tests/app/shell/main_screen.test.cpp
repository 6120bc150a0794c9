// The status panels under the pull-downs and the clock on the menu bar.
#include "app/shell/main_screen.h"

#include <gtest/gtest.h>

#include "model/archiver_table.h"
#include "model/setup_record.h"
#include "support/program_run.h"
#include "support/screen_setup.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno::testing {
namespace {

// Interior position of MainWindow on the screen.
std::string PanelText(int column, int row, int length) {
  return ScreenText(column + 1, row + 3, length);
}

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaults();
    LoadArchiverProfile();
    OpenWindow(windows.MainWindow);
    DrawPanels();
  }
  void method(int m) {
    vardeno::Setup().Method = static_cast<std::uint8_t>(m);
    LoadArchiverProfile();
  }
  ScreenSetup screen;
};

TEST_F(Panels, TheDefaultsShowInAllThreePanels) {
  RefreshPanels(PanelKind::Pack);
  EXPECT_EQ(PanelText(11, 11, 10), "c:\\*.*    ");
  EXPECT_EQ(PanelText(11, 13, 3), "a: ");
  EXPECT_EQ(PanelText(11, 15, 8), "ny.Zip  ");
  EXPECT_EQ(PanelText(59, 11, 16), "Normal          ");
  EXPECT_EQ(PanelText(59, 15, 16), "Zip:pkzip.exe   ");
  EXPECT_EQ(state.CommandLine, "-a -r -p -en -^ a:ny c:\\*.*");
  EXPECT_EQ(PanelText(5, 19, 28), "-a -r -p -en -^ a:ny c:\\*.* ");
  EXPECT_EQ(PanelText(67, 20, 9), "─────────");
  RefreshPanels(PanelKind::Unpack);
  EXPECT_EQ(PanelText(59, 11, 16), "- - - - - - - - ");
  EXPECT_EQ(state.CommandLine, "-d -^ c:\\ny a:");
  RefreshPanels(PanelKind::Other);
  EXPECT_EQ(state.CommandLine, "Vardeno version 2.0");
}

TEST_F(Panels, ThePasswordRemarkFollowsTheArchiver) {
  struct Case {
    int method;
    int passwordOn;
    const char* password;
    const char* nameLine;
  };
  const Case cases[] = {
      {kZip, 1, "", "ny.Zip (?)"},
      {kLha, 1, "", "ny.Lzh (Kodning ikke mulig)"},
      {kArj, 2, "hemli", "ny.Arj (*****)"},
      {kArj, 1, "hemli", "ny.Arj (*****)"},
      {kHa, 1, "abc", "ny.Ha  (Kodning ikke mulig)"},
      {kRar, 2, "", "ny.Rar "},
  };
  for (const Case& c : cases) {
    method(c.method);
    vardeno::Setup().PasswordOn = static_cast<std::uint8_t>(c.passwordOn);
    state.Password = c.password;
    RefreshPanels(PanelKind::Pack);
    EXPECT_EQ(PanelText(11, 15, 44).substr(0, std::string(c.nameLine).size() + 1),
              std::string(c.nameLine) + " ")
        << c.method << " " << c.password;
  }
}

TEST_F(Panels, HaShowsItsMethodFlagsInsteadOfALabel) {
  method(kHa);
  vardeno::Setup().PackSwitches[4] = "0";
  vardeno::Setup().PackSwitches[6] = "2";
  RefreshPanels(PanelKind::Pack);
  EXPECT_EQ(PanelText(59, 11, 12), "ASC HSC KOPI");
  EXPECT_EQ(PanelText(59, 15, 16), "Ha :ha.exe      ");
  EXPECT_EQ(state.CommandLine.view().substr(0, 6), "ar012 ");
}

TEST_F(Panels, AMethodOutsideTheTableKeepsTheLastShortName) {
  RefreshPanels(PanelKind::Other);
  vardeno::Setup().Method = 0;
  LoadArchiverProfile();
  RefreshPanels(PanelKind::Other);
  EXPECT_EQ(state.ArchiveExt, "Zip");
  EXPECT_TRUE(state.ArchiverExe.empty());
  EXPECT_EQ(vardeno::Setup().CompressionLabel, "Normal");
}

TEST(ClockWait, ShowsTheTimeOnTheMenuBarUntilAKeyWaits) {
  ScreenSetup s;
  using namespace std::chrono;
  s.keys.clock = hours(9) + minutes(5) + seconds(7) + milliseconds(200);
  s.keys.check([] { EXPECT_EQ(ScreenText(70, 2, 11), " 9:05.07   "); });
  s.keys.pause(seconds(3)).check([] { EXPECT_EQ(ScreenText(70, 2, 11), " 9:05.10   "); });
  s.keys.keys("x");
  ClockWait();
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(windows.ClockWindow.Left, 21);
  EXPECT_FALSE(windows.ClockWindow.isOpen());
}

}  // namespace
}  // namespace vardeno::testing
