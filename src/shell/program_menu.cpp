#include "shell/program_menu.h"

#include "shell/globals.h"
#include "shell/main_loop.h"
#include "shell/pull_downs.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"
#include "ui/windows.h"

namespace vardeno {

void ApplyColours() {
  const auto& colours = Setup().Colours;
  WindowRecord* pullDowns[] = {&windows.PackMenuWindow,      &windows.UnpackMenuWindow,
                               &windows.MethodMenuWindow,    &windows.DirectoryMenuWindow,
                               &windows.ExtraMenuWindow,     &windows.ProgramMenuWindow};
  for (WindowRecord* w : pullDowns) {
    w->FrameColour = colours[1];
    w->BarBackground = colours[3];
    w->TextColour = colours[4];
  }
  windows.MainWindow.Background = colours[2];
  windows.MenuTitleBox.Background = colours[3];
  windows.MainWindow.TextColour = colours[4];
  windows.MenuBar.Foreground = colours[4];
  windows.MainWindow.FrameColour = colours[7];
}

void ColourEditor() {}
void AboutBox() {}

// Not built yet but for "Afslut (Esc)".
std::uint8_t ProgramMenu() {
  PullDownHooks hooks;
  hooks.perform = [](std::uint8_t letter) {
    ItemOutcome outcome;
    if (letter == 'A') {
      outcome.redraw = false;
      if (ExitDialog() == kQuitCode) outcome.endWith = kQuitCode;
    }
    return outcome;
  };
  return PullDownFrame(kProgramPullDown, hooks);
}

}  // namespace vardeno
