// The Extra pull-down: CRC test, deleting a file, password protection, the DOS shell.
#pragma once

#include <string_view>

namespace vardeno {

// Asks before a file is deleted; starts on "Afbryd". Proceed 1 for "Fortsæt", else 0.
void DeleteConfirmDialog(std::string_view name);

}  // namespace vardeno
