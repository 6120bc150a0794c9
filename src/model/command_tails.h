// The command tails of packing and unpacking, built from the record: as the panels show
// them, and as the runner starts the archivers with them (each archiver's ways with the
// mask, the destination and the name, from its row). Each step is cut at 140 characters, as
// CommandLine holds them.
#pragma once

#include "platform/short_string.h"

namespace vardeno {

struct SetupRecord;

enum class TailFor { Panel, Run };

// PackSwitches[1..10], ToPath, ArchiveName, a blank, FromDir, FileMask.
ShortString<140> PackTail(const SetupRecord& record, TailFor use);
// UnpackSwitches[1..6], FromDir, ArchiveName, a blank, ToPath.
ShortString<140> UnpackTail(const SetupRecord& record, TailFor use);

// FileMask as a pack run of the record's archiver leaves it.
ShortString<80> MaskAfterPackRun(const SetupRecord& record);

}  // namespace vardeno
