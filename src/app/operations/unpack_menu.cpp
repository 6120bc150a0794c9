#include "app/operations/unpack_menu.h"

#include "model/archiver_table.h"
#include "app/files/drive_check.h"
#include "app/files/file_browser.h"
#include "app/help/help_windows.h"
#include "model/archive_kind.h"
#include "app/operations/archiver_runner.h"
#include "app/operations/target_file.h"
#include "app/operations/listing_viewer.h"
#include "app/operations/password_entry.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/line_editor.h"
#include "ui/pointer_choice.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

using namespace literals;

namespace {

// The command that lists an archive, by Method.
constexpr std::string_view kListSwitches[12] = {
    "", " -vm ", " l ", " l ", " vf ", " -vm ", " l ", " v ", " l ", " v ", " V ", " l "};

struct UnpackOption {
  std::string_view text;
  std::string_view slot;
};
struct UnpackOptions {
  UnpackOption row2, row3;
};
constexpr UnpackOptions kDirectoryOptions{{"Udpakkes med kataloger", "x "},
                                          {"Udpakkes uden kataloger", "e "}};
constexpr UnpackOptions kZooOptions{{"Spørg før overskrivning"_cp, "xS "},
                                    {"Afbryd hvis filen findes", "e "}};

void SetUnpackProgram() {
  if (Setup().Method == kZip) state.ArchiverExe = "pkunzip.exe";
  if (Setup().Method == kArc) state.ArchiverExe = "pkunpak.exe";
}

void OpenInputRows(int top) {
  WindowRecord& w = windows.InputWindow;
  w.setRect(3, top, 63, top + 2);
  OpenWindow(w);
}

// The name and kind of an archive taken over in the browser.
void TakeArchiveEntry() {
  SetupRecord& r = Setup();
  ShortString<14>& entry = state.BrowseEntry;
  if (entry == ".\\" || entry == "..\\") entry.clear();
  if (!entry.empty()) r.ArchiveName = entry.view().substr(0, entry.view().find('.'));
  ArchiveKindFromName(entry);
  LowerCase(r.ArchiveName);
  if (!r.ArchiveName.empty() && r.ArchiveName.at(r.ArchiveName.size()) == '\\') {
    r.ArchiveName.cutTo(r.ArchiveName.size() - 1);
  }
}

void TypeField(std::string_view prompt, ShortString<80>& field, int top, int column, int max,
               bool checkParts) {
  CursorOn();
  OpenInputRows(top);
  WriteAt(2, 1, prompt);
  text.write(field);
  text.gotoXY(column, 1);
  EditLine(field, max);
  if (checkParts) CheckNameLength(field, column);
  CloseWindow(windows.InputWindow);
}

void From() {
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 0;
    BrowseFiles("Overfør sti til: \"Fra\""_cp, 1);
    if (state.Proceed == 0) return;
    Setup().FromDir = state.BrowsePath;
    LowerCase(Setup().FromDir);
    TakeArchiveEntry();
  } else {
    TypeField("Fra: ", Setup().FromDir, 13, 7, 40, true);
  }
}

void To() {
  SetupRecord& r = Setup();
  if (r.Method == kZoo) {
    UnpackNotice(2);
    CloseWindow(windows.HelpWindow);
    r.ToPath = std::string(1, state.HomeDir.empty() ? 'c' : state.HomeDir.at(1)) + ":\\";
    return;
  }
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 0;
    BrowseFiles("Overfør sti til: \"Til\""_cp, 1);
    if (state.Proceed == 0) return;
    r.ToPath = state.BrowsePath;
    LowerCase(r.ToPath);
  } else {
    TypeField("Til: ", r.ToPath, 15, 7, 40, true);
  }
}

void Name() {
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  state.Password.clear();
  if (choice == 1) {
    state.BrowseStart = 1;
    BrowseFiles(" Overfør: "_cp, 3);
    if (state.Proceed != 0) TakeArchiveEntry();
  } else {
    TypeField("Navn: ", Setup().ArchiveName, 17, 8, 8, false);
  }
}

void ShowFile() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 1;
    BrowseFiles("    Se: ", 3);
    if (state.Proceed == 0) return;
    ArchiveKindFromName(state.BrowseEntry);
    if (state.ArchiveExt == "TMP") {
      ListingViewer();
      return;
    }
    state.TargetFile = BrowsedArchiveName();
  } else {
    TypeTargetFile("Se *." + state.ArchiveExt.str() + ": ", r.FromDir, 12, true);
  }
  if (state.Proceed == 0) return;
  const int method = r.Method >= 1 && r.Method <= 11 ? r.Method : 0;
  state.CommandLine = kListSwitches[method];
  state.CommandLine.append(" ");
  state.CommandLine.append(state.TargetFile);
  SetUnpackProgram();
  RunArchiver(state.ArchiverExe);
}

void Start() {
  SetupRecord& r = Setup();
  if (r.PasswordOn == 1 && MethodIsOneOf({kZip, kArj, kArc, kPak, kRar, kDwc})) PasswordEntry();
  if (state.Proceed != 0 && MethodIsOneOf({kLha, kZoo, kHa})) UnpackOptionsDialog(r.Method);
  if (state.Proceed != 0) {
    WindowRecord& clock = windows.ClockWindow;
    clock.Left = 26;
    clock.Right = 45;
    OpenWindow(clock);
    WriteAt(2, 2, "Ctrl+C  Afbryder");
    if (r.HelpOn == 1) UnpackNotice(1);
    TimedWait(2);
    CloseWindow(windows.HelpWindow);
    CloseWindow(clock);
    clock.Left = 21;
    clock.Right = 40;
  }
  state.NoDriveChange = 1;
  if (state.Proceed != 0) CheckDrive(r.FromDir.empty() ? ' ' : r.FromDir.at(1));
  if (state.Proceed != 0) CheckDrive(r.ToPath.empty() ? ' ' : r.ToPath.at(1));
  state.NoDriveChange = 0;
  if (state.Proceed != 0) RunUnpack();
  r.PackSwitches[kPackPasswordSlot].clear();
  r.UnpackSwitches[kUnpackPasswordSlot].clear();
}

}  // namespace

void FixUnpackPaths() {
  ShortString<80>& from = Setup().FromDir;
  if (from.size() > 3 && from.at(3) == '\\' && from.at(from.size()) != '\\') from.append('\\');
  ShortString<80>& to = Setup().ToPath;
  if (to.empty() || to.at(to.size()) != '\\') to.append('\\');
}

void UnpackOptionsDialog(std::uint8_t method) {
  const UnpackOptions& options = method == kZoo ? kZooOptions : kDirectoryOptions;
  WindowRecord& w = windows.HelpWindow;
  w.Right = 61;
  w.Bottom = 10;
  OpenDialog();
  Beep(700, 50);
  int row = PointerChoice({2, options.row2.text, options.row3.text});
  if (row == 0) {
    state.Proceed = 0;
    row = 2;
  }
  Setup().UnpackSwitches[1] = row == 2 ? options.row2.slot : options.row3.slot;
  CloseDialog();
}

std::uint8_t UnpackMenu() {
  PullDownHooks hooks;
  hooks.prepare = [] {
    SetUnpackProgram();
    FixUnpackPaths();
  };
  hooks.afterKey = [] {
    CursorOff();
    FixUnpackPaths();
    SetUnpackProgram();
  };
  hooks.perform = [](std::uint8_t letter) {
    switch (letter) {
      case 'F': From(); break;
      case 'T': To(); break;
      case 'N': Name(); break;
      case 'B': ShowFile(); break;
      case 'S': Start(); break;
    }
    return ItemOutcome{};
  };
  const std::uint8_t code = PullDownFrame(kUnpackPullDown, hooks);
  windows.InputWindow.Top = 13;
  windows.InputWindow.Bottom = 15;
  // Only the backslash FixUnpackPaths added goes.
  ShortString<80>& from = Setup().FromDir;
  if (from.size() > 3 && from.at(3) == '\\' && from.at(from.size()) == '\\') {
    from.cutTo(from.size() - 1);
  }
  return code;
}

}  // namespace vardeno
