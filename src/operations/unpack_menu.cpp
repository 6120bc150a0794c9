#include "shell/main_loop.h"
#include "shell/pull_downs.h"
#include "ui/primitives.h"

namespace vardeno {

// Not built yet: a bare key read; Esc asks the exit question.
std::uint8_t UnpackMenu() {
  const std::uint8_t key = ReadKeyCode();
  return key == kEsc ? ExitDialog() : key;
}

}  // namespace vardeno
