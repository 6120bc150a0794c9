// The "Gennemse" / "Indtast" choice in front of a field that can be browsed for or typed.
#include "app/files/file_browser.h"

#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/pointer_choice.h"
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
  const int row = PointerChoice({2, "Gennemse", "Indtast"});
  if (row == 0) {
    CloseWindow(w);
    state.Proceed = 0;
    return;
  }
  w.setRect(14, 8, 29, 15);
  w.FrameColour = 1;
  CloseWindow(w);
  choice = row == 2 ? 1 : 2;
}

}  // namespace vardeno
