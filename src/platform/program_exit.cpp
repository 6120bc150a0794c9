#include "platform/program_exit.h"

#include <string>

#include "platform/cp865.h"

namespace vardeno {

void EndProgram(int exitCode) { throw ProgramExit{exitCode, {}}; }

void RunTimeError(int code, std::string_view what) {
  throw ProgramExit{code == 0 ? 1 : code,
                    Utf8ToCp865("Runtime error " + std::to_string(code) + ": " + std::string(what))};
}

}  // namespace vardeno
