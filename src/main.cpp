#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/main_loop.h"
#include "app/shell/run.h"
#include "platform/drives.h"
#include "platform/own_path.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  using namespace vardeno;
  ProgramSetup setup;
  setup.hostProgramPath = OwnProgramPath(argv[0]);
  for (int i = 1; i < argc; ++i) setup.arguments.emplace_back(argv[i]);
  DriveTable drives = StandardDrives();
  auto terminal = TerminalConsole::open();
  if (!terminal) {
    std::fprintf(stderr, "vardeno: standard input and output must be a terminal\n");
    return 1;
  }
  Run run(*terminal, std::move(drives));
  const int exitCode = RunProgram(run, setup);
  if (terminal->endingSignal() != 0) terminal->endAsSignalled();
  terminal->close(run.text.screen);
  return exitCode;
}
