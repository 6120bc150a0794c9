// Any bytes as "vardeno.cfg": loading must never crash or read out of range.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/drives.h"
#include "platform/program_exit.h"
#include "platform/scripted_console.h"
#include "model/program_state.h"
#include "app/shell/main_screen.h"
#include "model/setup_record.h"
#include "model/archiver_table.h"
#include "ui/crt.h"
#include "ui/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vardeno;
  static const std::string dir = [] {
    char pattern[] = "/tmp/vardeno-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  std::FILE* f = std::fopen((dir + "/vardeno.cfg").c_str(), "wb");
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ScriptedConsole keys;
  ResetProgramState();
  ResetWindows();
  text.reset();
  text.console = &keys;
  console = &keys;
  state.drives.map('D', dir);
  state.HomeDir = "D:\\";
  try {
    LoadConfig();
    LoadArchiverProfile();
    OpenWindow(windows.MainWindow);
    DrawPanels();
    RefreshPanels(PanelKind::Pack);
    RefreshPanels(PanelKind::Unpack);
    CloseWindow(windows.MainWindow);
  } catch (const ProgramExit&) {
  }
  state.ConfigFile.close();
  return 0;
}
