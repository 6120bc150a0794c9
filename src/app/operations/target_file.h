// Typing the archive a listing, test, deletion or conversion works on.
#pragma once

#include <string_view>

#include "platform/short_string.h"

namespace vardeno {

// In InputWindow widened to column 70: `prompt`, then TargetFile proposed as `directory`
// followed by ArchiveName and edited from `column` (at most 40 characters), with the
// long-part check when `checkParts`. Proceed tells whether the user went on.
void TypeTargetFile(std::string_view prompt, const ShortString<80>& directory, int column,
                    bool checkParts);

}  // namespace vardeno
