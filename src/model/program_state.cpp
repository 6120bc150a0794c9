/*
 * Holds the shared program state; a reset closes the configuration file before replacing
 * everything.
 */
#include "model/program_state.h"

namespace vardeno {

ProgramState state;

void ResetProgramState() {
  state.ConfigFile.close();
  state = ProgramState{};
}

}  // namespace vardeno
