// The file browser: a framed list at the right of the screen in which the user walks the
// directories of the drives and hands back a directory, or a directory and the entry under
// the cursor; and the "Gennemse" / "Indtast" choice put in front of fields that can be
// browsed for or typed in.
#pragma once

#include "platform/short_string.h"

#include <cstdint>
#include <string_view>

namespace vardeno {

enum BrowseMode : std::uint8_t {
  kBrowsePickDirectory = 1,  // the caller takes BrowsePath
  kBrowseLookOnly = 2,       // the caller takes nothing
  kBrowsePickFile = 3,       // the caller takes BrowsePath and BrowseEntry
};

// Blocks until Space (Proceed non-zero), Esc, a path error or a refused drive (Proceed 0).
// Starts where BrowseStart says: 0 the drive chooser, 1 FromDir, 2 ToPath; BrowseStart is 0
// afterwards. BrowsePath is the directory the user was in, BrowseEntry the entry under the
// cursor followed by a backslash. The caption is cut to 25 characters.
void BrowseFiles(std::string_view caption, std::uint8_t mode);

// Proceed 1 and `choice` 1 (Gennemse, browse) or 2 (Indtast, type in); on Esc Proceed 0 and
// `choice` as it was.
void BrowseOrType(std::uint8_t& choice);

// The picked entry as an archiver takes an archive: BrowsePath and the entry's name before
// its first dot, lower-cased (c:\arkiv\ and NY.ZIP\ give c:\arkiv\ny).
ShortString<80> BrowsedArchiveName();

}  // namespace vardeno
