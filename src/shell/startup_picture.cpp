#include "shell/startup_picture.h"

#include "shell/globals.h"

namespace vardeno {

// Not built yet: the program starts as with "/s".
void Uncrunch(const std::uint8_t*, std::uint8_t*, std::size_t) {}

void ShowStartupPicture() { state.Proceed = 1; }

}  // namespace vardeno
