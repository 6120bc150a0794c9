// What every pull-down of the menu bar does alike: the lit title, the framed list with its
// bar on the remembered item, the help beside it, the clock while a key is awaited, and a
// key that moves the bar, performs an item or ends the pull-down with its MenuCode.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "model/program_state.h"
#include "app/shell/main_screen.h"
#include "ui/windows.h"

namespace vardeno {

struct PullDownDefinition {
  std::string_view title;  // written into MenuTitleBox
  int titleLeft, titleRight;
  WindowRecord Windows::*window;
  MenuSlot slot;
  PanelKind panels;
  void (*help)(std::uint8_t topic);
  // The item letter of each row, ' ' for a row without item (skipped by Up and Down).
  std::string_view letters;
};

// How a pull-down goes on after an item.
struct ItemOutcome {
  bool redraw = true;
  std::optional<std::uint8_t> endWith;  // ends the pull-down with this MenuCode, no redraw
};

// What a pull-down adds to the frame. Every hook may be left empty.
struct PullDownHooks {
  // Before the panels are refreshed at opening.
  std::function<void()> prepare;
  // After the window is open, at opening and at every redraw (markers, the current mark).
  std::function<void()> drawExtras;
  // At the start of every pass of the key loop (separator lines).
  std::function<void()> eachPass;
  // A row that Up and Down pass over besides the rows without item.
  std::function<bool(int row)> skipped;
  // False when a letter is to be ignored now (the bar stays, nothing runs).
  std::function<bool(std::uint8_t letter)> available;
  // Performs the item. By default the pull-down then redraws and goes on.
  std::function<ItemOutcome(std::uint8_t letter)> perform;
  // After every key, once its item (if any) has run and before the redraw.
  std::function<void()> afterKey;
  // In the redraw after an item, with the windows closed, before the panels are refreshed.
  std::function<void()> beforeRefresh;
};

std::uint8_t PullDownFrame(const PullDownDefinition& definition, const PullDownHooks& hooks);

// The lit title and the pull-down's window with the bar on `item`, and closing both; for
// items that redraw under their own pull-down.
void OpenPullDown(const PullDownDefinition& definition, int item);
void ClosePullDown(const PullDownDefinition& definition);

// The pull-downs' definitions, by menu position order.
extern const PullDownDefinition kPackPullDown, kUnpackPullDown, kMethodPullDown,
    kDirectoryPullDown, kExtraPullDown, kProgramPullDown;

}  // namespace vardeno
