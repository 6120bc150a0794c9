#include "shell/globals.h"

namespace vardeno {

ProgramState state;

void ResetProgramState() {
  state.ConfigFile.close();
  state = ProgramState{};
}

}  // namespace vardeno
