#include "ui/pull_down_frame.h"

#include "app/help/help_windows.h"
#include "app/shell/main_loop.h"
#include "ui/crt.h"
#include "ui/primitives.h"

namespace vardeno {

using namespace literals;

//                                  title          title box  window                         slot            panels            help             letters
const PullDownDefinition kPackPullDown{" Indpak",     0,  9, &Windows::PackMenuWindow,      kSlotPack,      PanelKind::Pack,   PackHelp,        "FTNCS"};
const PullDownDefinition kUnpackPullDown{" Udpak",    8, 16, &Windows::UnpackMenuWindow,    kSlotUnpack,    PanelKind::Unpack, UnpackHelp,      "FTNBS"};
const PullDownDefinition kMethodPullDown{" Metode",  15, 24, &Windows::MethodMenuWindow,    kSlotMethod,    PanelKind::Other,  MethodHelp,      "FNSPRTUMBCL V"};
const PullDownDefinition kDirectoryPullDown{" Katalog", 23, 33, &Windows::DirectoryMenuWindow, kSlotDirectory, PanelKind::Other, DirectoryHelp, "DBE"};
const PullDownDefinition kExtraPullDown{" Extra",    32, 40, &Windows::ExtraMenuWindow,     kSlotExtra,     PanelKind::Other,  ExtraHelp,       "CVN H"};
const PullDownDefinition kProgramPullDown{" Vardeno", 39, 49, &Windows::ProgramMenuWindow,  kSlotProgram,   PanelKind::Other,  ProgramMenuHelp, "VPCO A"};

namespace {

void OpenTitleAndWindow(const PullDownDefinition& d) {
  WindowRecord& title = windows.MenuTitleBox;
  title.Left = static_cast<std::uint16_t>(d.titleLeft);
  title.Right = static_cast<std::uint16_t>(d.titleRight);
  OpenWindow(title);
  text.textColour(7);
  WriteAt(1, 1, d.title);
  OpenWindow(windows.*d.window);
}

class Frame {
 public:
  Frame(const PullDownDefinition& d, const PullDownHooks& h)
      : d_(d), h_(h), window_(windows.*d.window) {}

  std::uint8_t run() {
    if (h_.prepare) h_.prepare();
    RefreshPanels(d_.panels);
    item_ = state.MenuItem[d_.slot];
    if (item_ < 1 || item_ > rows()) item_ = 1;
    open();
    std::uint8_t key = 0;
    for (bool ended = false; !ended;) {
      if (h_.eachPass) h_.eachPass();
      state.Proceed = 1;
      const bool help = Setup().HelpOn == 1;
      if (help) d_.help(static_cast<std::uint8_t>(item_));
      ClockWait();
      key = ReadKeyCode();
      if (help) CloseWindow(windows.HelpWindow);
      UnhighlightRow(window_, item_);
      bool isItem = false;
      if (const int row = rowOfLetter(key); row != 0) {
        if (!h_.available || h_.available(key)) {
          item_ = row;
          isItem = true;
        }
      } else if (key == kKeyDown) {
        item_ = step(+1);
      } else if (key == kKeyUp) {
        item_ = step(-1);
      } else if (key == kEnter) {
        const std::uint8_t letter = static_cast<std::uint8_t>(d_.letters[item_ - 1]);
        if (!h_.available || h_.available(letter)) {
          key = letter;
          isItem = true;
        }
      } else {
        ended = true;
      }
      HighlightRow(window_, item_);
      if (key == kKeyF2) ShowLongCommandLine();
      ItemOutcome outcome;
      if (isItem && h_.perform) outcome = h_.perform(key);
      if (key == kEsc) key = ExitDialog();
      if (h_.afterKey) h_.afterKey();
      CursorOff();
      if (outcome.endWith) {
        key = *outcome.endWith;
        break;
      }
      if (isItem && outcome.redraw) redraw();
    }
    close();
    state.MenuItem[d_.slot] = static_cast<std::uint16_t>(item_);
    return key;
  }

 private:
  int rows() const { return static_cast<int>(d_.letters.size()); }

  int rowOfLetter(std::uint8_t key) const {
    if (key == ' ') return 0;
    const auto at = d_.letters.find(static_cast<char>(key));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  }

  bool passedOver(int row) const {
    return d_.letters[row - 1] == ' ' || (h_.skipped && h_.skipped(row));
  }

  int step(int direction) const {
    int row = item_;
    do {
      row += direction;
      if (row > rows()) row = 1;
      if (row < 1) row = rows();
    } while (passedOver(row) && row != item_);
    return row;
  }

  void open() {
    OpenTitleAndWindow(d_);
    if (h_.drawExtras) h_.drawExtras();
    HighlightRow(window_, item_);
  }

  void close() { ClosePullDown(d_); }

  void redraw() {
    close();
    if (h_.beforeRefresh) h_.beforeRefresh();
    RefreshPanels(d_.panels);
    open();
  }

  const PullDownDefinition& d_;
  const PullDownHooks& h_;
  WindowRecord& window_;
  int item_ = 1;
};

}  // namespace

void OpenPullDown(const PullDownDefinition& definition, int item) {
  OpenTitleAndWindow(definition);
  HighlightRow(windows.*definition.window, item);
}

void ClosePullDown(const PullDownDefinition& definition) {
  CloseWindow(windows.*definition.window);
  CloseWindow(windows.MenuTitleBox);
}

std::uint8_t PullDownFrame(const PullDownDefinition& definition, const PullDownHooks& hooks) {
  return Frame(definition, hooks).run();
}

}  // namespace vardeno
