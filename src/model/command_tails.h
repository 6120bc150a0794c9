// The command tails of packing and unpacking, built from the record the one way the panels
// show them and the runner starts the archivers with them. Each step is cut at 140
// characters, as CommandLine holds them.
#pragma once

#include "platform/short_string.h"

namespace vardeno {

struct SetupRecord;

// PackSwitches[1..10], ToPath, ArchiveName, a blank, FromDir, FileMask.
ShortString<140> PackTail(const SetupRecord& record);
// UnpackSwitches[1..6], FromDir, ArchiveName, a blank, ToPath.
ShortString<140> UnpackTail(const SetupRecord& record);

}  // namespace vardeno
