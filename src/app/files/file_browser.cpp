#include "app/files/file_browser.h"

#include <array>
#include <string>

#include "app/files/drive_check.h"
#include "platform/dos_directory.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

// Rows of the browser window: entries stand on rows 3 to 11, nine to a page.
constexpr int kTopRow = 3;
constexpr int kPageEnd = 12;
constexpr std::size_t kChainSlots = 40;

struct PageEntry {
  ShortString<14> name;  // the entry's name followed by a backslash
  bool plain = false;    // Enter lists the directory again instead of entering it
};

// What the key loop leads to.
enum class Next { Reopen, NextPage, Restart, Finished };

class Browser {
 public:
  Browser(std::string_view caption, std::uint8_t mode) : caption_(caption), mode_(mode) {}
  void Run();

 private:
  bool Open();
  void StartFrom(const ShortString<80>& start);
  Next ServeWindow();
  void ListPage();
  void ListEntry();
  Next KeyLoop();
  Next Enter();
  Next ChangeDrive(std::uint8_t letter);
  void GoToRoot();
  void GoUp();
  void Descend(const ShortString<14>& name);
  void RestartListing();
  void ResetRows();
  void EmptyChain();
  std::string ChainPath() const;
  std::string RootTail() const;
  void Search() { search_.FindFirst(state.drives, state.BrowsePath.str() + "*.*", kAttrAnyFile); }
  void DrawPathLine();
  void DrawHints();
  void ShowPathError();

  ShortString<25> caption_;
  std::uint8_t mode_;
  Slots<ShortString<14>, kChainSlots> chain_;
  std::size_t chainDepth_ = 2;  // the slot the next descent fills; slot 1 stays empty
  std::array<PageEntry, kPageEnd + 1> page_{};  // by row
  int writeRow_ = kTopRow, cursorRow_ = kTopRow, entryCount_ = kTopRow;
  DirectorySearch search_;
};

void ShowBrowserHelp() {
  WindowRecord& w = windows.HelpWindow;
  w.Top = 12;
  w.Left = 4;
  w.Right = 48;
  OpenWindow(w);
  w.Left = 10;
  w.Right = 70;
  WriteAt(2, 1, "Eksempel (Katalog?):");
  WriteAt(2, 3, "<SPACE>     : Overfør sti/filnavn"_cp);
  WriteAt(2, 4, "<ENTER>     : Skift katalog");
  WriteAt(2, 5, "\"a\"-\"g\"     : Skift drev");
  WriteAt(2, 6, "\".\"         : Tilbage til roden");
  WriteAt(2, 7, "\"..\"        : Et Katalog tilbage");
  WriteAt(2, 8, "\"\x18 \x19\"       : En op, en ned");
  WriteAt(2, 9, "\"PgDn,PgUp\" : En side ned, gå til start"_cp);
}

bool IsDriveKey(std::uint8_t key) {
  return (key >= 'A' && key <= 'G') || (key >= 'a' && key <= 'g');
}

void Browser::Run() {
  state.Proceed = 1;
  EmptyChain();
  page_ = {};
  state.BrowsePath.clear();
  if (!Open()) return;
  for (bool finished = false; !finished;) {
    WindowRecord& w = windows.PickWindow;
    w.setRect(50, 5, 75, 21);
    OpenWindow(w);
    ResetRows();
    page_ = {};
    Search();
    if (!search_.HasEntry()) {
      ShowPathError();
      finished = true;
    } else {
      DrawBox(3, 2, 18, 9);
      finished = ServeWindow() == Next::Finished;
    }
    CloseWindow(w);
  }
  windows.PickWindow.setRect(20, 10, 38, 17);
}

bool Browser::Open() {
  if (state.BrowseStart == 1) {
    StartFrom(Setup().FromDir);
  } else if (state.BrowseStart == 2) {
    StartFrom(Setup().ToPath);
  } else {
    ChooseDrive();
  }
  state.BrowseStart = 0;
  if (state.Proceed == 0) return false;
  const std::string before = state.BrowsePath.str();
  CheckDrive(state.BrowsePath.empty() ? '\0' : state.BrowsePath.at(1));
  if (state.Proceed == 0) return false;
  if (state.BrowsePath.view() != before) EmptyChain();
  return true;
}

// The start path's directories after its first three characters go into the chain, one
// name with its backslash per slot.
void Browser::StartFrom(const ShortString<80>& start) {
  state.BrowsePath = start.view().substr(0, 3);
  for (std::size_t i = 4; i <= start.size(); ++i) {
    chain_[chainDepth_].append(start.at(i));
    if (start.at(i) == '\\' && chainDepth_ < kChainSlots) ++chainDepth_;
  }
  state.BrowsePath.append(ChainPath());
}

Next Browser::ServeWindow() {
  for (;;) {
    if (!search_.HasEntry()) return Next::Reopen;  // the outer loop shows the path error
    ListPage();
    const Next next = KeyLoop();
    if (next == Next::NextPage) {
      ResetRows();
      page_ = {};
      text.textColour(0);
      text.clear();
      DrawBox(3, 2, 18, 9);
    } else if (next == Next::Restart) {
      RestartListing();
    } else {
      return next;
    }
  }
}

void Browser::ListPage() {
  do {
    ListEntry();
    search_.FindNext();
    ++writeRow_;
  } while (writeRow_ < kPageEnd && search_.HasEntry());
}

void Browser::ListEntry() {
  text.textColour(0);
  DrawPathLine();
  const std::string& name = search_.Current().Name;
  // The entry's own path, from BrowsePath as the user sees it.
  std::string path = state.BrowsePath.str();
  if (path.size() < 3 || path[2] != '\\') {
    if (!path.empty()) path.pop_back();
  }
  while (!path.empty() && (path.back() == '*' || path.back() == '.')) path.pop_back();
  path += name == ".." ? "." : name;
  std::uint8_t attr = 0;
  PageEntry& entry = page_[static_cast<std::size_t>(writeRow_)];
  if (GetFileAttributes(state.drives, path, attr) != 0) {
    entry.plain = true;
    text.textColour(8);
  } else {
    entry.plain = (attr & kAttrArchive) != 0;
    if (attr & kAttrDirectory) {
      text.textColour(4);
      if (name == "." || name == "..") {
        WriteAt(14, writeRow_, "<OpKat>");
      } else {
        WriteAt(16, writeRow_, "<Kat>");
      }
    } else {
      text.textColour(0);
    }
  }
  ++entryCount_;
  WriteAt(7, writeRow_, name);
  entry.name = name;
  entry.name.append('\\');
}

Next Browser::KeyLoop() {
  for (;;) {
    text.textColour(0);
    DrawHints();
    text.textColour(1);
    WriteAt(21, cursorRow_, "|");
    const bool atEnd = !search_.HasEntry() && cursorRow_ == entryCount_ - 1;
    WriteAt(4, cursorRow_, atEnd ? "\x18\x10" : "\x19\x10");
    if (atEnd) Beep(1500, 50);
    if (Setup().HelpOn == 1) ShowBrowserHelp();
    state.BrowseEntry = page_[static_cast<std::size_t>(cursorRow_)].name;
    const std::uint8_t key = ReadKey();
    if (Setup().HelpOn == 1) CloseWindow(windows.HelpWindow);
    WriteAt(4, cursorRow_, "  ");
    WriteAt(21, cursorRow_, " ");
    switch (key) {
      case kScanUp:
        if (--cursorRow_ == 2) return Enter();
        break;
      case kScanDown:
        if (++cursorRow_ == entryCount_) {
          if (search_.HasEntry()) return Enter();
          --cursorRow_;
        }
        break;
      case kScanPgUp:
        cursorRow_ = 2;
        return Enter();
      case kScanPgDn:
        cursorRow_ = entryCount_;
        if (search_.HasEntry()) return Enter();
        --cursorRow_;
        break;
      case ' ':
        return Next::Finished;
      case kEsc:
        state.Proceed = 0;
        return Next::Finished;
      case kEnter:
        return Enter();
      default:
        if (IsDriveKey(key)) return ChangeDrive(key);
        break;
    }
  }
}

Next Browser::Enter() {
  const PageEntry& entry = page_[static_cast<std::size_t>(cursorRow_)];
  if (entry.plain) return Next::Reopen;
  if (cursorRow_ == entryCount_) return Next::NextPage;
  if (cursorRow_ == 2) return Next::Restart;
  if (cursorRow_ == 3 && entry.name == ".\\") {
    GoToRoot();
  } else if (cursorRow_ == 4 && entry.name == "..\\") {
    GoUp();
  } else {
    Descend(entry.name);
  }
  return Next::Restart;
}

Next Browser::ChangeDrive(std::uint8_t letter) {
  state.BrowsePath = std::string(1, static_cast<char>(letter)) + RootTail();
  EmptyChain();
  CheckDrive(static_cast<char>(letter));
  if (state.Proceed == 0) return Next::Finished;
  RestartListing();
  return Next::Reopen;
}

void Browser::GoToRoot() {
  const char drive = state.BrowsePath.empty() ? 'c' : state.BrowsePath.at(1);
  state.BrowsePath = std::string(1, drive) + RootTail();
  EmptyChain();
}

void Browser::GoUp() {
  std::size_t firstEmpty = 2;
  while (firstEmpty <= kChainSlots && !chain_[firstEmpty].empty()) ++firstEmpty;
  if (firstEmpty > 2) chain_[firstEmpty - 1].clear();
  if (chainDepth_ > 1) --chainDepth_;
  state.BrowsePath = state.BrowsePath.view().substr(0, 3);
  state.BrowsePath.append(ChainPath());
}

// A descent that would need a 41st slot is not made; the directory is listed again.
void Browser::Descend(const ShortString<14>& name) {
  if (chainDepth_ > kChainSlots) return;
  state.BrowsePath.append(name.view());
  chain_[chainDepth_] = name;
  ++chainDepth_;
}

void Browser::RestartListing() {
  ResetRows();
  page_ = {};
  text.textColour(0);
  text.clear();
  WriteAt(10, 5, "VENT!");
  DrawBox(3, 2, 18, 9);
  Present();  // a slow drive keeps "VENT!" on the screen while it is searched
  Search();
  WriteAt(10, 5, "     ");
}

void Browser::ResetRows() { writeRow_ = cursorRow_ = entryCount_ = kTopRow; }

void Browser::EmptyChain() {
  for (auto& slot : chain_.items) slot.clear();
  chainDepth_ = 2;
}

std::string Browser::ChainPath() const {
  std::string path;
  for (const auto& slot : chain_.items) path += slot.view();
  return path;
}

// ":\" of a drive's root, as FromDir writes it.
std::string Browser::RootTail() const {
  const ShortString<80>& from = Setup().FromDir;
  return from.size() >= 3 ? from.str().substr(1, 2) : ":\\";
}

void Browser::DrawPathLine() {
  LowerCase(state.BrowsePath);
  const std::string_view path = state.BrowsePath.view();
  if (path.size() > 22) {
    WriteAt(2, 1,
            std::string(path.substr(0, 2)) + "\\.." + std::string(path.substr(path.size() - 18)));
  } else {
    WriteAt(2, 1, path);
  }
}

void Browser::DrawHints() {
  if (mode_ == kBrowsePickDirectory) {
    WriteAt(2, 13, caption_.view());
  } else if (mode_ == kBrowsePickFile) {
    WriteAt(2, 13, std::string(23, ' '));
    std::string_view name = page_[static_cast<std::size_t>(cursorRow_)].name.view();
    if (!name.empty()) name.remove_suffix(1);
    WriteAt(2, 13, caption_.str() + std::string(name));
  }
  if (mode_ == kBrowsePickDirectory || mode_ == kBrowsePickFile) {
    WriteAt(2, 14, "     tast <SPACE>");
  }
  WriteAt(2, 15, "Skift drev tast: A - G");
}

void Browser::ShowPathError() {
  cursorRow_ = 0;
  Beep(1500, 50);
  text.textColour(0);
  DrawPathLine();
  WriteAt(2, 3, "\x18");
  WriteAt(2, 4, "Stien er ikke fundet!");
  text.textColour(4 + 128);
  WriteAt(5, 7, "      FEJL");
  text.textColour(0);
  WriteAt(5, 15, " Tryk på en tast!"_cp);
  WaitKey();
  state.Proceed = 0;
}

}  // namespace

void BrowseFiles(std::string_view caption, std::uint8_t mode) { Browser(caption, mode).Run(); }

ShortString<80> BrowsedArchiveName() {
  ShortString<80> name = state.BrowsePath;
  const std::string_view entry = state.BrowseEntry.view();
  name.append(entry.substr(0, entry.find('.')));
  LowerCase(name);
  return name;
}

}  // namespace vardeno
