// The user's terminal misbehaving under the real program: shrunk below 80 x 25 and
// enlarged again, or closed outright.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "terminal/installed_program.h"

namespace vardeno::testing {
namespace {

// The program with a configuration of its own (so it opens on the Indpak pull-down, no
// reminder first), in tmux at 80 x 25.
class TerminalFault : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    config_ = ConfigBytes([&](SetupRecord& r) {
      r.ProgramDir = DosDirectory(home_.path());
      r.ArchiveName = "fault";
    });
    WriteFile(home_ / "vardeno.cfg", config_);
    program_ = std::make_unique<TerminalProgram>(home_.path());
    ASSERT_TRUE(program_->tmux().waitForText("│ Start")) << program_->tmux().capture();
  }

  // What the pane shows of the page, but for the clock, glyphs and colours cell by cell.
  std::string pageWithoutClock() {
    std::string out;
    const auto rows = ParseCapture(program_->tmux().capture(true));
    for (std::size_t row = 0; row < 24 && row < rows.size(); ++row) {
      for (std::size_t column = 0; column < rows[row].size(); ++column) {
        if (row == 1 && column >= 60) break;
        const PaneCell& c = rows[row][column];
        out += c.glyph + char('A' + (c.foreground & 15)) + char('A' + (c.background & 15));
      }
      out += '\n';
    }
    return out;
  }
  bool waitForPage(const std::string& page) {
    return TmuxSession::WaitFor([&] { return pageWithoutClock() == page; });
  }

  ShortTempDir home_;
  std::string config_;
  std::unique_ptr<TerminalProgram> program_;
};

TEST_F(TerminalFault, ATinyWindowShowsTheNoticeTakesKeysAndGetsTheWholePageBack) {
  TmuxSession& t = program_->tmux();
  const std::string packMenu = pageWithoutClock();
  t.sendKeys("Right");
  ASSERT_TRUE(TmuxSession::WaitFor([&] { return pageWithoutClock() != packMenu; }));
  const std::string unpackMenu = pageWithoutClock();
  t.sendKeys("Left");
  ASSERT_TRUE(waitForPage(packMenu)) << t.capture();

  t.tmux("resize-window -x 40 -y 10");
  ASSERT_TRUE(t.waitForText("vinduet er 40 x 10")) << t.capture();
  EXPECT_EQ(t.text(1, 1, 40), "Vardeno: vinduet er 40 x 10, men skal");
  EXPECT_EQ(t.text(1, 2, 20), "være mindst 80 x 25.");
  EXPECT_EQ(t.capture().find("Indpak"), std::string::npos);
  t.sendKeys("Right");  // taken while small, shown once large again
  t.tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(waitForPage(unpackMenu)) << t.capture();
  EXPECT_EQ(t.capture().find("vinduet er"), std::string::npos);
  t.sendKeys("Left");
  EXPECT_TRUE(waitForPage(packMenu)) << t.capture();

  t.sendKeys("Q");  // and it still ends in order
  ASSERT_TRUE(program_->waitForExit(0)) << t.capture();
  program_->expectTerminalGivenBack();
  EXPECT_EQ(fs::file_size(home_ / "vardeno.cfg"), kSetupRecordSize);
}

// The terminal closed under the program, with a pull-down or a dialog open: the program
// ends and the settings on disk stay as they were.
class ClosedTerminal : public TerminalFault,
                       public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(ClosedTerminal, EndsTheProgramAndLeavesTheSettingsAlone) {
  const auto [command, inDialog] = GetParam();
  TmuxSession& t = program_->tmux();
  if (inDialog) {
    t.sendKeys("Escape");
    ASSERT_TRUE(t.waitForText("► Ja")) << t.capture();
  }
  const pid_t pid = program_->pid();
  t.tmux(command);
  EXPECT_TRUE(WaitUntilGone(pid));
  EXPECT_EQ(ReadFile(home_ / "vardeno.cfg"), config_);
}

INSTANTIATE_TEST_SUITE_P(Closings, ClosedTerminal,
                         ::testing::Values(std::make_tuple("kill-pane", false),
                                           std::make_tuple("kill-session", true)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param) ? "Dialog_" : "PullDown_") +
                                  (std::get<0>(info.param)[5] == 'p' ? "KillPane" : "KillSession");
                         });

}  // namespace
}  // namespace vardeno::testing
