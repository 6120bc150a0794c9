#include "support/screen_fixture.h"

#include <algorithm>

#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/windows.h"

namespace vardeno::testing {

void ScreenTest::SetUp() {
  script = ScriptedConsole();
  ResetProgramState();
  ResetWindows();
  text.reset();
  console = &script;
  text.console = &script;
  vardeno::Setup().SoundOn = 1;
  vardeno::Setup().HelpOn = 2;
}

void ScreenTest::TearDown() {
  console = nullptr;
  text.console = nullptr;
}

void ScreenTest::OpenAt(WindowRecord& record, int top, int bottom) {
  record.Top = static_cast<std::uint16_t>(top);
  record.Bottom = static_cast<std::uint16_t>(bottom);
  OpenWindow(record);
}

int ScreenTest::count(RecordedTone tone) const {
  return static_cast<int>(std::count(script.tones.begin(), script.tones.end(), tone));
}

int CursorColumn() { return text.screen.cursorColumn; }
int CursorRow() { return text.screen.cursorRow; }

}  // namespace vardeno::testing
