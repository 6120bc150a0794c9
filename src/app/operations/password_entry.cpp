#include "app/operations/password_entry.h"

#include "model/archiver_table.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/line_editor.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

namespace {

struct SwitchPrefix {
  Method method;
  std::string_view prefix;
};

const SwitchPrefix kPasswordSwitches[] = {
    {kZip, " -s"},
    {kArj, " -g?"},
    {kArc, "g"},
    {kPak, "G"},
    {kRar, " -p"},
    {kDwc, "g"},
};

constexpr int kPasswordLength = 25;

}  // namespace

std::optional<std::string_view> PasswordSwitch(int method) {
  for (const SwitchPrefix& entry : kPasswordSwitches) {
    if (entry.method == method) return entry.prefix;
  }
  return std::nullopt;
}

void PasswordEntry() {
  CursorOn();
  state.Password.clear();
  windows.InputWindow.setRect(3, 13, 63, 15);
  OpenWindow(windows.InputWindow);
  for (;;) {
    text.clear();
    WriteAt(2, 1, "Kodeord: ");
    text.gotoXY(11, 1);
    EditLine(state.Password, kPasswordLength, true);
    if (!state.Password.empty() || state.Proceed == 0) break;
    CursorOff();
    Beep(2000, 50);
    WriteAt(2, 1, "Indtast kodeord - Eller tast <Esc> for, at afbryde!");
    TimedWait(2);
    CursorOn();
  }
  CursorOff();
  CloseWindow(windows.InputWindow);

  SetupRecord& r = Setup();
  // Without a switch of its own the bare password would reach the archiver as a file name.
  const auto prefix = PasswordSwitch(r.Method);
  ShortString<40> slot;
  if (prefix) {
    slot = *prefix;
    slot.append(state.Password.view());
    slot.append(' ');
  }
  r.PackSwitches[kPackPasswordSlot] = slot;
  r.UnpackSwitches[kUnpackPasswordSlot] = slot;
}

}  // namespace vardeno
