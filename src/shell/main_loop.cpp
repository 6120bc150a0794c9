#include "shell/main_loop.h"

#include "archivers/archiver_profiles.h"
#include "help/help_windows.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/program_exit.h"
#include "platform/settings_location.h"
#include "shell/globals.h"
#include "shell/main_screen.h"
#include "shell/program_menu.h"
#include "shell/pull_downs.h"
#include "shell/setup_record.h"
#include "shell/startup_picture.h"
#include "ui/crt.h"
#include "ui/pointer_choice.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

using PullDown = std::uint8_t (*)();

// Menu positions in menu-bar order.
constexpr PullDown kPullDowns[6] = {PackMenu,      UnpackMenu, MethodMenu,
                                    DirectoryMenu, ExtraMenu,  ProgramMenu};

// Where a MenuCode leads; -1 keeps the position, -2 ends the loop.
int NextPosition(std::uint8_t code, int position) {
  switch (code) {
    case kQuitCode: return -2;
    case 'E':
    case 'D': return 0;
    case 'R': return 1;
    case 'Y': return 2;
    case 'O': return 3;
    case 'Z': return 5;
    case kKeyLeft: return position == 0 ? 5 : position - 1;
    case kKeyRight: return position == 5 ? 0 : position + 1;
    default: return position;
  }
}

void DrawFixedScreen() {
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.clear();
  // The bottom row first: filling the screen's last cell scrolls, which must happen while
  // the rest of the screen is still blank.
  DrawBar(windows.StatusBar);
  DrawBar(windows.TitleBar);
  DrawBar(windows.MenuBar);
  DateLine();
  OpenWindow(windows.MainWindow);
  DrawPanels();
}

void Shutdown() {
  CloseWindow(windows.MainWindow);
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.textColour(7);
  text.textBackground(0);
  text.clear();
  SaveConfig();
  CursorOn();
  text.write("Start uden opstartsbillede tast: \"vardeno /s\""_cp);
}

void StartUp(const ProgramSetup& setup) {
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.textColour(7);
  text.textBackground(0);
  text.clear();
  CursorOff();
  if (setup.arguments.empty() || setup.arguments[0] != "/s") {
    ShowStartupPicture();
    if (state.Proceed == 0) {
      text.setWindow(1, 1, kScreenColumns, kScreenRows);
      text.textColour(7);
      text.textBackground(0);
      text.clear();
      CursorOn();
      EndProgram(0);
    }
  }
  state.HomeDir = HomeDirFromProgramPath(DosPathOfHost(setup.hostProgramPath));
  state.ConfigHostPath =
      SettingsFilePath(setup.hostProgramPath.substr(0, setup.hostProgramPath.rfind('/')));
  MakeSettingsDirectory(state.ConfigHostPath);
  state.BrowseStart = 0;
  LoadConfig();
  ApplyColours();
  for (auto& item : state.MenuItem.items) item = 1;
  LoadArchiverProfile();
  DrawFixedScreen();
  if (Setup().ProgramDir.empty()) DirectoryHelp(4);
}

}  // namespace

std::string HomeDirFromProgramPath(const std::string& dosProgramPath) {
  std::string dir = dosProgramPath.substr(0, 80);
  const auto slash = dir.rfind('\\');
  if (dir.empty() || slash == std::string::npos) return dir;
  dir.erase(slash);
  return dir + '\\';
}

void MainLoop() {
  int position = 0;
  for (;;) {
    const std::uint8_t code = kPullDowns[position]();
    const int next = NextPosition(code, position);
    if (next == -2) return;
    position = next;
  }
}

std::uint8_t ExitDialog() {
  WindowRecord& w = windows.ChoiceWindow;
  w.setRect(25, 10, 34, 16);
  w.FrameColour = 1;
  OpenWindow(w);
  Beep(200, 50);
  text.textColour(0);
  WriteAt(2, 1, "Afslut");
  const int row = PointerChoice({3, "Ja", "Nej"});
  CloseWindow(w);
  return row == 3 ? kQuitCode : 0;
}

int RunProgram(Console& programConsole, const ProgramSetup& setup) {
  ResetProgramState();
  ResetWindows();
  text.reset();
  text.console = &programConsole;
  console = &programConsole;
  int exitCode = 0;
  try {
    StartUp(setup);
    MainLoop();
    Shutdown();
  } catch (const ProgramExit& exit) {
    exitCode = exit.exitCode;
  }
  state.ConfigFile.close();
  Present();
  return exitCode;
}

}  // namespace vardeno
