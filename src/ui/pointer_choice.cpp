#include "ui/pointer_choice.h"

#include "ui/crt.h"
#include "ui/primitives.h"

namespace vardeno {

int PointerChoice(const TwoLines& lines) {
  int row = lines.firstRow;
  for (;;) {
    text.textColour(0);
    WriteAt(4, lines.firstRow, lines.first);
    WriteAt(4, lines.firstRow + 1, lines.second);
    text.textColour(4);
    WriteAt(2, row, "\x10");
    const std::uint8_t key = ReadKey();
    WriteAt(2, row, " ");
    if (key == kScanUp || key == kScanDown) row = row == lines.firstRow ? row + 1 : row - 1;
    if (key == kEsc) return 0;
    if (key == kEnter) return row;
  }
}

}  // namespace vardeno
