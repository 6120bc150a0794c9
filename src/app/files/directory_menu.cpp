#include <algorithm>
#include <string>

#include "app/files/drive_check.h"
#include "app/files/file_browser.h"
#include "app/help/help_windows.h"
#include "platform/dos_directory.h"
#include "platform/drives.h"
#include "platform/io_result.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/line_editor.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

using namespace literals;

namespace {

// The result line of "Opret kat.", by I/O result: the text before and after the name.
struct CreateResult {
  int code;
  std::string_view before, after;
};
constexpr CreateResult kCreateResults[] = {
    {kIoOk, " ", " er nu oprettet  -  Tryk <Enter>"},
    {kIoPathNotFound, " En af ", " findes ikke   -   Tryk <Enter>"},
    {kIoAccessDenied, " Kataloget ", " findes!   -   Tryk <Enter>"},
};
constexpr CreateResult kCreateFailed{-1, " Fejl ved oprettelse! ", "  -   Tryk <Enter>"};

const CreateResult& ResultFor(int code) {
  for (const CreateResult& r : kCreateResults) {
    if (r.code == code) return r;
  }
  return kCreateFailed;
}

void Browse() {
  state.BrowseStart = 0;
  BrowseFiles("", 2);
}

void CreateDirectory() {
  WindowRecord& input = windows.InputWindow;
  CursorOn();
  input.setRect(3, 12, 70, 14);
  OpenWindow(input);
  // The first three characters of ToPath; a shorter one ("a:") is filled with a backslash.
  std::string start = Setup().ToPath.str().substr(0, 3);
  if (start.size() < 3) start += '\\';
  ShortString<80> name{std::string_view(start)};
  name.append(Setup().ArchiveName);
  WriteAt(2, 1, "Opret Katalog.: ");
  text.write(name);
  text.gotoXY(18, 1);
  EditLine(name, 40);
  CheckNameLength(name, 18);
  CursorOff();
  CloseWindow(input);
  state.NoDriveChange = 1;
  if (state.Proceed != 0) CheckDrive(name.empty() ? ' ' : name.at(1));
  if (state.Proceed != 0) {
    const int code = MakeDirectory(state.drives, name);
    const CreateResult& result = ResultFor(code);
    std::string line(result.before);
    line += name.view();
    line += result.after;
    // The result window grows with the name; a text that does not fit its one row takes a
    // second row, so the whole text stays visible.
    const int right = std::min(static_cast<int>(name.size()) + 43, 76);
    const int width = right - 3 - 1;
    const int rows = (static_cast<int>(line.size()) + width - 1) / width;
    input.setRect(3, 12, right, 12 + rows + 1);
    OpenWindow(input);
    text.write(line);
    if (code != kIoOk && Setup().HelpOn == 1) DirectoryHelp(21);
    TimedWait(6);
    if (Setup().HelpOn == 1) CloseWindow(windows.HelpWindow);
    CloseWindow(input);
    input.Bottom = 14;
  }
  input.Right = 63;
  state.NoDriveChange = 0;
}

void SetProgramDir() {
  ShortString<80>& dir = Setup().ProgramDir;
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 0;
    BrowseFiles("Overfør sti til: \"Prg\""_cp, 1);
    if (state.Proceed != 0) {
      dir = state.BrowsePath.view().substr(0, state.BrowsePath.view().find('.'));
      LowerCase(dir);
    }
    return;
  }
  CursorOn();
  WindowRecord& input = windows.InputWindow;
  input.setRect(3, 13, 70, 15);
  OpenWindow(input);
  WriteAt(2, 1, "Prg.exe Kat.: ");
  text.write(dir);
  text.gotoXY(16, 1);
  EditLine(dir, 40);
  CheckNameLength(dir, 16);
  if (dir.size() > 3 && dir.at(3) == '\\' && dir.at(dir.size()) != '\\') dir.append('\\');
  if (dir.size() == 1) dir.clear();
  input.Right = 63;
  CloseWindow(input);
}

}  // namespace

std::uint8_t DirectoryMenu() {
  PullDownHooks hooks;
  hooks.perform = [](std::uint8_t letter) {
    switch (letter) {
      case 'D': Browse(); break;
      case 'B': CreateDirectory(); break;
      case 'E': SetProgramDir(); break;
    }
    return ItemOutcome{};
  };
  return PullDownFrame(kDirectoryPullDown, hooks);
}

}  // namespace vardeno
