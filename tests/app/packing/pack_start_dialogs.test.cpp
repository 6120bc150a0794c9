// The questions before a pack: the no-files dialog with its help and its "Ændre" editor, the
// root-directory choice and the sub-directory notice.
#include "app/packing/pack_start_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "model/archiver_table.h"
#include "platform/cp865.h"
#include "model/program_state.h"
#include "support/screen_fixture.h"
#include "ui/crt.h"
#include "ui/windows.h"

namespace vardeno::testing {
namespace {

using namespace literals;

// Keys of the plain key read: an extended key is 0 and its scan code.
const std::string kLeft{'\0', 75}, kRight{'\0', 77}, kUp{'\0', 72}, kDown{'\0', 80};
const std::string kEnter{'\r'}, kEsc{'\x1b'};

class PackStartDialogsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetupRecord& r = vardeno::Setup();
    r.Method = kZip;
    r.FromDir = "c:\\spil\\";
    r.FileMask = "*";
    LoadArchiverProfile();
    text.setWindow(2, 4, 79, 23);
    CursorOff();
    ScreenBefore = text.screen.page;
  }
  // Every window is closed and the screen is as it was.
  void ExpectAllClosed() const {
    EXPECT_TRUE(text.screen.page.bytes == ScreenBefore.bytes);
    EXPECT_EQ(WindowPoolInUse(), 0u);
  }
  ScreenPage ScreenBefore;
};

// ---- CheckFileMask and NoFilesDialog (DiskErrorWindow 21,10 - 52,16) ----

TEST_F(PackStartDialogsTest, AMaskWithADotPassesWithoutAQuestion) {
  for (const char* mask : {"*.*", "readme.txt", "a.", ".", "*.bat"}) {
    SCOPED_TRACE(mask);
    vardeno::Setup().FileMask = mask;
    state.Proceed = 1;
    EXPECT_EQ(CheckFileMask(), 'V');
    EXPECT_EQ(state.Proceed, 1);
  }
  EXPECT_TRUE(tones().empty());
}

TEST_F(PackStartDialogsTest, TheNoFilesDialogShowsItsQuestionAndMovesItsHighlight) {
  script.check([] {
    EXPECT_EQ(ScreenText(34, 11, 4), "Fejl");
    EXPECT_EQ(ScreenAttribute(34, 11), 0xCF);  // blinking bright white on red
    EXPECT_EQ(ScreenText(27, 12, 21), "Ingen filer er valgt!");
    EXPECT_EQ(ScreenAttribute(27, 12), 0x4F);
    EXPECT_EQ(ScreenText(23, 14, 28), "Fortsæt     Ændre     Afbryd");
    EXPECT_EQ(ScreenAttribute(23, 14), 0x4E);  // the chosen word in yellow
    EXPECT_EQ(ScreenAttribute(35, 14), 0x47);
    EXPECT_EQ(ScreenAttribute(45, 14), 0x47);
  });
  script.keys(kLeft).check([] {
    EXPECT_EQ(ScreenAttribute(23, 14), 0x47);
    EXPECT_EQ(ScreenAttribute(45, 14), 0x4E);  // Left from the first goes to the last
    EXPECT_EQ(ScreenAttribute(50, 14), 0x4E);
  });
  script.keys(kRight + kRight).check([] { EXPECT_EQ(ScreenAttribute(35, 14), 0x4E); });
  script.esc();
  EXPECT_EQ(CheckFileMask(), 'V');
  EXPECT_EQ(state.Proceed, 0);
  EXPECT_EQ(tones(), (std::vector<RecordedTone>{{100, 60}}));
  EXPECT_TRUE(script.scriptDone());
  ExpectAllClosed();
}

struct AnswerCase {
  const char* what;
  std::string keys;
  int proceed;
};

TEST_F(PackStartDialogsTest, TheAnswersOfTheNoFilesDialog) {
  const AnswerCase cases[] = {
      {"Fortsæt goes on", kEnter, 2},
      {"Afbryd cancels", kLeft + kEnter, 0},
      {"Right wraps from Afbryd to Fortsæt", kRight + kRight + kRight + kEnter, 2},
      {"capital K moves like Left", "K" + kEnter, 0},
      {"capital M moves like Right, M twice reaches Afbryd", "MM" + kEnter, 0},
      {"Esc on Fortsæt cancels", kEsc, 0},
      {"Esc on Ændre cancels", kRight + kEsc, 0},
      {"other keys do nothing", "x " + kUp + kEnter, 2},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    script.keys(c.keys);
    EXPECT_EQ(CheckFileMask(), 'V');
    EXPECT_EQ(state.Proceed, c.proceed);
    EXPECT_EQ(vardeno::Setup().FromDir.view(), "c:\\spil\\");
    EXPECT_EQ(vardeno::Setup().FileMask.view(), "*");
    EXPECT_TRUE(script.scriptDone());
    ExpectAllClosed();
  }
}

TEST_F(PackStartDialogsTest, AendreEditsFromDirAndAsksForAnotherCheck) {
  script.keys(kRight + kEnter).check([] {
    EXPECT_EQ(ScreenText(34, 11, 4), "    ");  // the dialog is closed first
    EXPECT_EQ(ScreenText(5, 14, 14), "Fra: c:\\spil\\ ");
    EXPECT_EQ(CursorColumn(), 18);  // after the text
    EXPECT_TRUE(text.screen.cursorVisible);
  });
  script.keys("\b\bSPIL2").enter();
  EXPECT_EQ(CheckFileMask(), 'B');
  EXPECT_EQ(state.Proceed, 1);
  EXPECT_EQ(vardeno::Setup().FromDir.view(), "c:\\spispil2");
  EXPECT_EQ(vardeno::Setup().FileMask.view(), "*");
  EXPECT_FALSE(text.screen.cursorVisible);
  ExpectAllClosed();
}

TEST_F(PackStartDialogsTest, EscInTheAendreEditorCancelsAndKeepsFromDir) {
  script.keys(kRight + kEnter + "xyz" + kEsc);
  EXPECT_EQ(CheckFileMask(), 'V');
  EXPECT_EQ(state.Proceed, 0);
  EXPECT_EQ(vardeno::Setup().FromDir.view(), "c:\\spil\\");
}

TEST_F(PackStartDialogsTest, WithHelpOnTheExplanationOfTheHighlightedAnswerIsShown) {
  vardeno::Setup().HelpOn = 1;
  script.check([] {
    EXPECT_EQ(ScreenText(10, 15, 1), "╔");
    EXPECT_EQ(ScreenText(12, 16, 30), "Eksempel (Ingen filer valgt?):");
    EXPECT_EQ(ScreenText(12, 18, 35), "Der SKAL vælges filer, for eksempel");
    EXPECT_EQ(ScreenText(12, 19, 57),
              "C:\\*.* (*.* = alle filer) eller C:\\SPIL\\*.TXT (txt filer)");
    EXPECT_EQ(ScreenText(12, 20, 43), "eller C:\\SPIL\\DOOM.EXE (kun filen DOOM.EXE)");
    EXPECT_EQ(ScreenText(25, 22, 32), "\"FORTSÆT\" = overse denne melding");
    EXPECT_EQ(ScreenAttribute(25, 22), 0x7E);
  });
  script.keys(kRight).check([] {
    EXPECT_EQ(ScreenText(25, 22, 32), "\"ÆNDRE\" = ændre tekst           ");
  });
  script.keys(kRight).check([] {
    EXPECT_EQ(ScreenText(25, 22, 30), "\"AFBRYD\" = afbryd kørsel (ESC)");
  });
  script.enter();
  EXPECT_EQ(CheckFileMask(), 'V');
  EXPECT_EQ(state.Proceed, 0);
  ExpectAllClosed();
}

// ---- RootChoiceDialog (HelpWindow 30,5 - 70,10) ----

struct RootCase {
  Method method;
  std::string keys;
  std::size_t slot;
  const char* value;
  int proceed;
};

TEST_F(PackStartDialogsTest, TheRootChoiceWritesTheArchiversSwitch) {
  const RootCase cases[] = {
      {kZip, kEnter, 4, "-p ", 1},
      {kZip, kDown + kEnter, 4, "-P ", 1},
      {kZip, kUp + kEnter, 4, "-P ", 1},
      {kZip, kDown + kDown + kEnter, 4, "-p ", 1},
      {kZip, "P" + kEnter, 4, "-P ", 1},
      {kZip, kDown + kEsc, 4, "-p ", 0},
      {kArj, kEnter, 3, "-r -e1 ", 1},
      {kArj, kDown + kEnter, 3, "-r ", 1},
      {kRar, kEnter, 6, "-ep1 ", 1},
      {kRar, kUp + kEnter, 6, "", 1},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.method) << " " << c.value);
    SetUp();
    vardeno::Setup().Method = c.method;
    vardeno::Setup().PackSwitches[c.slot] = "old";
    state.Proceed = 1;
    script.keys(c.keys);
    RootChoiceDialog();
    EXPECT_EQ(vardeno::Setup().PackSwitches[c.slot].view(), c.value);
    EXPECT_EQ(state.Proceed, c.proceed);
    EXPECT_TRUE(script.scriptDone());
    ExpectAllClosed();
  }
}

TEST_F(PackStartDialogsTest, TheRootChoiceScreen) {
  script.check([] {
    EXPECT_EQ(ScreenText(30, 5, 1), "╔");
    EXPECT_EQ(ScreenText(70, 10, 1), "╝");
    EXPECT_EQ(ScreenText(32, 7, 35), "► Rod katalog skal ikke pakkes med.");
    EXPECT_EQ(ScreenText(32, 8, 30), "  Rod katalog skal pakkes med.");
    EXPECT_EQ(ScreenAttribute(32, 7), 0x74);
    EXPECT_EQ(ScreenAttribute(34, 7), 0x70);
  });
  script.keys(kDown).check([] {
    EXPECT_EQ(ScreenText(32, 7, 1), " ");
    EXPECT_EQ(ScreenText(32, 8, 1), "►");
  });
  script.enter();
  RootChoiceDialog();
  EXPECT_EQ(tones(), (std::vector<RecordedTone>{{700, 50}}));
  const WindowRecord& w = windows.HelpWindow;
  EXPECT_EQ((std::array<int, 4>{w.Left, w.Top, w.Right, w.Bottom}),
            (std::array<int, 4>{10, 12, 70, 23}));
  // Nothing is kept: the next question starts on the first answer again.
  script.enter();
  RootChoiceDialog();
  EXPECT_EQ(vardeno::Setup().PackSwitches[4].view(), "-p ");
}

// ---- SubdirNotice (HelpWindow 10,11 - 70,23) ----

struct NoticeCase {
  Method method;
  std::string name;
  std::vector<std::pair<int, std::string>> lines;  // interior line, text from column 1
};

std::string Line(int line) { return ScreenText(11, 11 + line, 59); }

TEST_F(PackStartDialogsTest, TheNoticeTellsEachArchiversWay) {
  const NoticeCase cases[] = {
      {kZoo, "Zoo",
       {{3, "           Du har valgt Zoo til, at indpakke"},
        {4, "           Zoo kan IKKE pakke underkataloger!"},
        {6, "         Brug istedet Zip,Arj,Sqz,Rar,Uc2 eller Ha!"},
        {7, "           Hvis underkatalogerne skal pakkes med."}}},
      {kPak, "Pak", {{4, "           Pak kan IKKE pakke underkataloger!"}}},
      {kLha, "Lzh",
       {{3, "           Du har valgt Lha til, at indpakke"},
        {4, "         Lha pakker både rod og underkataloger!"},
        {5, ""},
        {7, "       Hvis du selv vil vælge så brug: Zip,Arj,Rar"}}},
      {kHa, "Ha ",
       {{3, "           Du har valgt Ha  til, at indpakke"},
        {4, "         Ha  pakker både rod og underkataloger!"}}},
      {kDwc, "Dwc",
       {{4, "           Dwc pakker både rod og underkataloger!"},
        {5, "       I en stor bunke dvs katalogerne bliver ikke gemt!"},
        {7, "         Hvis du selv vil vælge så brug: Zip,Arj,Rar"}}},
      {kUc2, "Uc2",
       {{4, "           Uc2 pakker ikke rodkataloget med!"},
        {6, "           Men alle underkatalogerne bliver pakket"},
        {7, "         Hvis du selv vil vælge så brug: Zip,Arj,Rar"}}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    vardeno::Setup().Method = c.method;
    script.check([&] {
      EXPECT_EQ(ScreenText(10, 11, 1), "╔");
      EXPECT_EQ(ScreenText(30, 12, 16), "  VIGTIG BESKED!");
      EXPECT_EQ(ScreenAttribute(32, 12), 0xF4);  // blinking red
      for (const auto& [line, expected] : c.lines) {
        EXPECT_EQ(Line(line).substr(0, expected.size()), expected) << "line " << line;
        EXPECT_EQ(Line(line).find_first_not_of(' ', expected.size()), std::string::npos)
            << "line " << line;
      }
      EXPECT_EQ(ScreenAttribute(22, 14), 0x70);
      EXPECT_EQ(ScreenText(30, 21, 20), "Fortsæt       Afbryd");
      EXPECT_EQ(ScreenAttribute(30, 21), 0x7E);
      EXPECT_EQ(ScreenAttribute(44, 21), 0x70);
    });
    script.enter();
    SubdirNotice(c.name);
    EXPECT_EQ(state.Proceed, 1);
    EXPECT_EQ(tones(), (std::vector<RecordedTone>{{1500, 50}}));
    ExpectAllClosed();
  }
}

TEST_F(PackStartDialogsTest, TheNoticesAnswers) {
  const AnswerCase cases[] = {
      {"Fortsæt", kEnter, 1},
      {"Left goes to Afbryd", kLeft + kEnter, 0},
      {"Right goes to Afbryd", kRight + kEnter, 0},
      {"Left, then Right comes back", kLeft + kRight + kEnter, 1},
      {"Esc cancels", kEsc, 0},
      {"K moves like Left", "K" + kEnter, 0},
      {"Up and Down do nothing", kUp + kDown + kEnter, 1},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    vardeno::Setup().Method = kZoo;
    state.Proceed = 7;
    script.keys(c.keys);
    SubdirNotice("Zoo");
    EXPECT_EQ(state.Proceed, c.proceed);
    EXPECT_TRUE(script.scriptDone());
  }
  SetUp();
  vardeno::Setup().Method = kZoo;
  script.keys(kLeft).check([] {
    EXPECT_EQ(ScreenAttribute(30, 21), 0x70);
    EXPECT_EQ(ScreenAttribute(44, 21), 0x7E);
  });
  script.esc();
  SubdirNotice("Zoo");
}

}  // namespace
}  // namespace vardeno::testing
