// The archiver taken from the extension of a file picked in the browser.
#pragma once

#include <string_view>

namespace vardeno {

// Sets ArchiveExt from the entry's extension (or "TMP"), Method on a known extension, and
// reloads the archiver profile in every case. The entry ends in the browser's backslash.
struct ProgramState;

void ArchiveKindFromName(ProgramState& state, std::string_view entry);

}  // namespace vardeno
