// The program's global state, in one plain structure so that a run can start afresh
// (tests run the whole program several times in one process).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos_file.h"
#include "shell/setup_record.h"
#include "shell/short_string.h"

namespace vardeno {

// `MenuItem` slots: the remembered item of each pull-down.
enum MenuSlot : std::size_t {
  kSlotPack = 1,
  kSlotUnpack = 2,
  kSlotDirectory = 3,
  kSlotExtra = 4,
  kSlotProgram = 5,
  kSlotMethod = 6,
};

struct ProgramState {
  SetupRecord setup{};
  DosFile ConfigFile;

  ShortString<80> HomeDir;
  // The configuration file as the host names it (beside the program, or the user's own:
  // platform/settings_location.h). The DOS form may use aliases that a change next to it
  // can shift, so the file is opened by this one.
  std::string ConfigHostPath;
  ShortString<40> ArchiverExe;
  ShortString<140> CommandLine;
  ShortString<3> ArchiveExt;
  ShortString<80> TargetFile;
  ShortString<25> Password;

  Slots<std::uint16_t, 6> MenuItem{};
  std::uint8_t Proceed = 1;

  ShortString<80> BrowsePath;
  ShortString<14> BrowseEntry;
  std::uint8_t BrowseStart = 0;
  std::uint8_t NoDriveChange = 0;
  ShortString<6> ProbeName;
};

// The one instance; `ResetProgramState` gives a fresh one.
extern ProgramState state;
void ResetProgramState();

// The record, as every part of the program reads and writes it.
inline SetupRecord& Setup() { return state.setup; }

}  // namespace vardeno
