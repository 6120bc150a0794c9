// Ending the program from anywhere: the run unwinds to its top, the terminal is restored,
// and what the screen shows at that moment stays visible on the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace vardeno {

struct ProgramExit {
  int exitCode = 0;
};

// An orderly end with the given exit code.
[[noreturn]] void EndProgram(int exitCode);

// The run-time error report: the code and what failed are written on the screen, and the
// program ends with the code as its exit code (never 0).
[[noreturn]] void RunTimeError(int code, std::string_view what);

}  // namespace vardeno
