#include "platform/program_exit.h"

#include <string>

#include "platform/cp865.h"
#include "ui/crt.h"

namespace vardeno {

void EndProgram(int exitCode) { throw ProgramExit{exitCode}; }

void EndBySignal(int signal) { throw ProgramExit{128 + signal, signal}; }

void RunTimeError(int code, std::string_view what) {
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.textColour(7);
  text.textBackground(0);
  text.clear();
  text.cursorVisible(true);
  text.writeLine(Utf8ToCp865("Runtime error " + std::to_string(code) + ": " + std::string(what)));
  throw ProgramExit{code == 0 ? 1 : code};
}

}  // namespace vardeno
