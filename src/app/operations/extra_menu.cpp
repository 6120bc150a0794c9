#include "app/operations/extra_menu.h"

#include "model/archiver_table.h"
#include "app/files/file_browser.h"
#include "model/archive_kind.h"
#include "app/operations/archiver_runner.h"
#include "app/operations/target_file.h"
#include "platform/child_process.h"
#include "platform/dos_directory.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

using namespace literals;

namespace {

// The command that tests an archive's CRCs, by Method.
constexpr std::string_view kTestSwitches[12] = {
    "", " -t", " t ", " t ", " VC", " -t", " t ", " T ", " t ", " t ", " T ", " t "};

void DrawPasswordMarker() {
  text.textColour(windows.ExtraMenuWindow.TextColour);
  WriteAt(10, 3, Setup().PasswordOn == 1 ? " ?" : " -");
}

void DrawSeparator() {
  text.textColour(Setup().Colours[1]);
  WriteAt(1, 4, "────────────"_cp);
}

void CrcTest() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 1;
    BrowseFiles("Crc test: ", 3);
    if (state.Proceed == 0) return;
    state.TargetFile = BrowsedArchiveName();
    ArchiveKindFromName(state.BrowseEntry);
  } else {
    TypeTargetFile(std::string("Test crc på *."_cp) + state.ArchiveExt.str() + ": ", r.FromDir, 21, true);
  }
  if (state.Proceed == 0) return;
  const int method = r.Method >= 1 && r.Method <= 11 ? r.Method : 0;
  if (method == kZip) state.ArchiverExe = "pkunzip.exe";
  if (method == kArc) state.ArchiverExe = "pkunpak.exe";
  state.CommandLine = kTestSwitches[method];
  state.CommandLine.append(" ");
  state.CommandLine.append(state.TargetFile);
  RunArchiver(state.ArchiverExe);
}

void Message(std::string_view message) {
  OpenWindow(windows.InputWindow);
  text.write(message);
  TimedWait(3);
  CloseWindow(windows.InputWindow);
}

void DeleteFile() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  ShortString<80> shownName;
  bool whole = true;  // the name holds all of the file's path
  if (choice == 1) {
    state.BrowseStart = 2;
    BrowseFiles("  Slet: ", 3);
    if (state.Proceed == 0) return;
    const std::string_view entry = state.BrowseEntry.view();
    shownName = entry.substr(0, entry.empty() ? 0 : entry.size() - 1);
    // A path cut short at 80 characters would name another file than the one shown.
    whole = state.BrowsePath.size() + shownName.size() <= 80;
    state.TargetFile = state.BrowsePath;
    state.TargetFile.append(shownName);
    LowerCase(state.TargetFile);
  } else {
    TypeTargetFile("Slet: ", r.ToPath, 8, false);
    shownName = state.TargetFile;
  }
  if (state.Proceed == 0) return;
  windows.InputWindow.Right = 40;
  // The file must be a file (never a directory) and open for reading and writing.
  const HostPath host = ResolveDosPath(state.drives, state.TargetFile);
  std::uint8_t attributes = 0;
  DosFile probe;
  if (!whole || host.ioResult != kIoOk || GetFileAttributes(state.drives, state.TargetFile, attributes) != kIoOk ||
      (attributes & kAttrDirectory) != 0 || probe.openExisting(host.path) != kIoOk) {
    Message("        Filen er ikke fundet!");
  } else {
    probe.close();
    DeleteConfirmDialog(shownName);
    if (state.Proceed != 0) {
      Message(EraseFile(state.drives, state.TargetFile) == kIoOk ? "        Filen er nu slettet!"
                                            : "        Filen kunne ikke slettes!");
    }
  }
  windows.InputWindow.Right = 63;
}

void TogglePassword() {
  SetupRecord& r = Setup();
  if (r.PasswordOn == 1) {
    r.PasswordOn = 2;
    state.Password.clear();
  } else {
    r.PasswordOn = 1;
  }
  if (r.PasswordOn == 1 && r.SoundOn == 1) {
    Beep(500, 20);
    Beep(800, 20);
  }
}

void DosShell() {
  text.textBackground(0);
  text.textColour(15);
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.clear();
  text.writeLine();
  text.writeLine();
  text.writeLine("Skriv EXIT for, at vende tilbage til Vardeno....");
  CursorOn();
  RunShell(state.drives, text, *console);
  CursorOff();
}

}  // namespace

void DeleteConfirmDialog(std::string_view name) {
  name = name.substr(0, 80);
  Beep(1500, 50);
  Beep(1000, 50);
  WindowRecord& w = windows.HelpWindow;
  w.Top = 15;
  OpenWindow(w);
  text.textColour(132);
  WriteAt(20, 1, "  SLETNING AF FIL");
  text.textColour(0);
  WriteAt(20, 3, "Du er ved, at slette:");
  text.textColour(4);
  WriteAt(24, 4, name);
  bool proceed = false;
  for (bool done = false; !done;) {
    text.textColour(0);
    WriteAt(20, 6, "Fortsæt         Afbryd"_cp);
    text.textColour(14);
    if (proceed) {
      WriteAt(20, 6, "Fortsæt"_cp);
    } else {
      WriteAt(36, 6, "Afbryd");
    }
    switch (ReadKey()) {
      case kScanLeft:
      case kScanRight: proceed = !proceed; break;
      case kEsc:
        proceed = false;
        done = true;
        break;
      case kEnter: done = true; break;
      default: break;
    }
  }
  CloseWindow(w);
  state.Proceed = proceed ? 1 : 0;
}

std::uint8_t ExtraMenu() {
  PullDownHooks hooks;
  hooks.drawExtras = DrawPasswordMarker;
  hooks.eachPass = DrawSeparator;
  hooks.perform = [](std::uint8_t letter) {
    switch (letter) {
      case 'C': CrcTest(); break;
      case 'V': DeleteFile(); break;
      case 'N': TogglePassword(); break;
      case 'H': DosShell(); break;
    }
    return ItemOutcome{};
  };
  return PullDownFrame(kExtraPullDown, hooks);
}

}  // namespace vardeno
