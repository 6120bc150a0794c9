// The "Gennemse" / "Indtast" choice in front of a field that can be browsed for or typed.
#include "files/file_browser.h"

#include "shell/globals.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

void BrowseOrType(std::uint8_t& choice) {
  WindowRecord& w = windows.ChoiceWindow;
  w.setRect(25, 10, 40, 15);
  w.FrameColour = 4;
  OpenWindow(w);
  Beep(200, 50);
  state.Proceed = 1;
  int row = 2;
  for (;;) {
    text.textColour(0);
    WriteAt(4, 2, "Gennemse");
    WriteAt(4, 3, "Indtast");
    text.textColour(4);
    WriteAt(2, row, "\x10");
    const std::uint8_t key = ReadKey();
    WriteAt(2, row, " ");
    if (key == kScanUp || key == kScanDown) {
      row = row == 2 ? 3 : 2;  // two rows: either way is the other one
    } else if (key == kEsc) {
      CloseWindow(w);
      state.Proceed = 0;
      return;
    } else if (key == kEnter) {
      break;
    }
  }
  w.setRect(14, 8, 29, 15);
  w.FrameColour = 1;
  CloseWindow(w);
  choice = row == 2 ? 1 : 2;
}

}  // namespace vardeno
