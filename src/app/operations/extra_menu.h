// The Extra pull-down: CRC test, deleting a file, password protection, the DOS shell.
#pragma once

#include <string_view>

namespace vardeno {

struct Run;

// Asks before a file is deleted; starts on "Afbryd". True for "Fortsæt".
bool DeleteConfirmDialog(Run& run, std::string_view name);

}  // namespace vardeno
