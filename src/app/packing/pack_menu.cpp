#include "app/packing/pack_menu.h"

#include "model/archiver_table.h"
#include "app/packing/compression_menus.h"
#include "app/packing/pack_start_dialogs.h"
#include "app/files/drive_check.h"
#include "app/files/file_browser.h"
#include "app/operations/archiver_runner.h"
#include "app/operations/password_entry.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/line_editor.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

using namespace literals;

namespace {

constexpr std::uint8_t kBrowse = 1;

// A path like c:\spil gets its backslash; "a:", "c:\" and relative paths stay as they are.
void AppendBackslash(ShortString<80>& path) {
  if (path.size() > 3 && path.at(3) == '\\' && path.at(path.size()) != '\\') path.append('\\');
}

void OpenInputRows(int top) {
  windows.InputWindow.Top = static_cast<std::uint16_t>(top);
  windows.InputWindow.Bottom = static_cast<std::uint16_t>(top + 2);
  OpenWindow(windows.InputWindow);
}

// Types a path into `field` after `prompt`, with the long-part check.
void TypePath(std::string_view prompt, ShortString<80>& field, int rowTop) {
  CursorOn();
  OpenInputRows(rowTop);
  WriteAt(2, 1, prompt);
  text.write(field);
  text.gotoXY(7, 1);
  EditLine(field, 40);
  CheckNameLength(field, 7);
  CloseWindow(windows.InputWindow);
}

void From() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == kBrowse) {
    BrowseFiles("Overfør sti til: \"Fra\""_cp, 1);
    if (state.Proceed != 0) {
      r.FromDir = state.BrowsePath;
      LowerCase(r.FromDir);
    }
  } else {
    TypePath("Fra: ", r.FromDir, 13);
  }
  if (state.Proceed == 0) return;
  CursorOn();
  OpenInputRows(13);
  WriteAt(2, 1, "Filer (*.* = Alle): ");
  text.write(r.FileMask);
  text.gotoXY(22, 1);
  EditLine(r.FileMask, 27);
  if (r.FileMask.empty()) r.FileMask = "*.*";
  CloseWindow(windows.InputWindow);
}

void To() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == kBrowse) {
    BrowseFiles("Overfør sti til: \"Til\""_cp, 1);
    if (state.Proceed != 0) {
      r.ToPath = state.BrowsePath;
      LowerCase(r.ToPath);
    }
  } else {
    TypePath("Til: ", r.ToPath, 15);
  }
}

void Name() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  state.Password.clear();
  if (choice == kBrowse) {
    state.BrowseStart = 1;
    BrowseFiles(" Overfør: "_cp, 3);
    if (state.Proceed == 0) return;
    ShortString<14>& entry = state.BrowseEntry;
    if (entry == ".\\" || entry == "..\\") entry.clear();
    if (!entry.empty()) {
      r.ArchiveName.clear();
      for (const char c : entry.view().substr(0, 8)) {
        if (c == '.') break;
        r.ArchiveName.append(c);
      }
    }
    LowerCase(r.ArchiveName);
    if (!r.ArchiveName.empty() && r.ArchiveName.at(r.ArchiveName.size()) == '\\') {
      r.ArchiveName.cutTo(r.ArchiveName.size() - 1);
    }
  } else {
    CursorOn();
    OpenInputRows(17);
    WriteAt(2, 1, "Navn: ");
    text.write(r.ArchiveName);
    text.gotoXY(8, 1);
    EditLine(r.ArchiveName, 8);
    CloseWindow(windows.InputWindow);
  }
}

void Compression() {
  WindowRecord& w = windows.PickWindow;
  switch (Setup().Method) {
    case kUc2: w.setRect(20, 9, 45, 16); break;
    case kHa: w.setRect(20, 10, 41, 17); break;
    default: w.setRect(20, 9, 41, 17); break;
  }
  OpenWindow(w);
  CompressionMenu();
  CloseWindow(w);
}

void Start(const std::function<void()>& reopen) {
  SetupRecord& r = Setup();
  do {
    reopen();
  } while (CheckFileMask() != 'V');
  if (state.Proceed != 0) {
    if (MethodIsOneOf({kZip, kArj, kRar})) {
      RootChoiceDialog();
    } else {
      SubdirNotice(state.ArchiveExt);
    }
  }
  if (r.PasswordOn == 1 && state.Proceed != 0 && MethodIsOneOf({kZip, kArj, kArc, kPak, kRar, kDwc})) {
    PasswordEntry();
  }
  if (state.Proceed != 0) {
    OpenWindow(windows.ClockWindow);
    WriteAt(2, 2, "Ctrl+C  Afbryder");
    TimedWait(2);
    CloseWindow(windows.ClockWindow);
  }
  state.NoDriveChange = 1;
  if (state.Proceed != 0) CheckDrive(r.FromDir.empty() ? ' ' : r.FromDir.at(1));
  if (state.Proceed != 0) CheckDrive(r.ToPath.empty() ? ' ' : r.ToPath.at(1));
  state.NoDriveChange = 0;
  if (state.Proceed != 0) RunPack();
  r.PackSwitches[kPackPasswordSlot].clear();
  r.UnpackSwitches[kUnpackPasswordSlot].clear();
}

}  // namespace

void FixPackPaths() {
  AppendBackslash(Setup().ToPath);
  AppendBackslash(Setup().FromDir);
}

void UpdateVolumeSwitch() {
  SetupRecord& r = Setup();
  const bool diskette = !r.ToPath.empty() && r.ToPath.at(1) == 'a';
  if (r.Method == kZip) r.PackSwitches[2] = diskette ? "-&v " : "";
  if (r.Method == kRar) r.PackSwitches[2] = diskette ? "-v " : "";
}

std::uint8_t PackMenu() {
  PullDownHooks hooks;
  hooks.prepare = [] {
    if (Setup().Method == kZip) state.ArchiverExe = "pkzip.exe";
    if (Setup().Method == kArc) state.ArchiverExe = "pkpak.exe";
    FixPackPaths();
    UpdateVolumeSwitch();
  };
  hooks.afterKey = [] {
    CursorOff();
    FixPackPaths();
  };
  hooks.beforeRefresh = UpdateVolumeSwitch;
  hooks.perform = [](std::uint8_t letter) {
    switch (letter) {
      case 'F': From(); break;
      case 'T': To(); break;
      case 'N': Name(); break;
      case 'C': Compression(); break;
      case 'S':
        Start([] {
          // The panels are redrawn under the pull-down before every mask check.
          ClosePullDown(kPackPullDown);
          RefreshPanels(PanelKind::Pack);
          OpenPullDown(kPackPullDown, 5);
        });
        break;
    }
    return ItemOutcome{};
  };
  const std::uint8_t code = PullDownFrame(kPackPullDown, hooks);
  ShortString<80>& to = Setup().ToPath;
  // Only the backslash FixPackPaths added goes; a full-length path keeps its last character.
  if (to.size() > 3 && to.at(3) == '\\' && to.at(to.size()) == '\\') to.cutTo(to.size() - 1);
  return code;
}

}  // namespace vardeno
