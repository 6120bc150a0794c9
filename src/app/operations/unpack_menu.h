// The Udpak pull-down: which archive, where to, listing, and Start.
#pragma once

#include <cstdint>

namespace vardeno {

// FromDir of the form c:\spil and every ToPath get a trailing backslash.
void FixUnpackPaths();
// With or without directories (Lha, Ha), or how to treat existing files (Zoo).
void UnpackOptionsDialog(std::uint8_t method);

}  // namespace vardeno
