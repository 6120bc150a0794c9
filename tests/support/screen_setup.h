// A fresh screen layer, window set and program state on a scripted console, for tests
// that call the program's pieces directly.
#pragma once

#include "platform/scripted_console.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/windows.h"

namespace vardeno::testing {

struct ScreenSetup {
  ScriptedConsole keys;
  ScreenSetup() {
    ResetProgramState();
    ResetWindows();
    text.reset();
    text.console = &keys;
    console = &keys;
  }
  ~ScreenSetup() {
    text.console = nullptr;
    console = nullptr;
  }
};

}  // namespace vardeno::testing
