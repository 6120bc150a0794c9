/*
 * Opens the shared input window, proposes `directory` plus the archive name as an editable line,
 * and leaves the edited result in state.TargetFile.
 */
#include "app/operations/target_file.h"

#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/line_editor.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

void TypeTargetFile(std::string_view prompt, const ShortString<80>& directory, int column,
                    bool checkParts) {
  WindowRecord& input = windows.InputWindow;
  CursorOn();
  input.setRect(3, 13, 70, 15);
  OpenWindow(input);
  state.TargetFile = directory;
  state.TargetFile.append(Setup().ArchiveName);
  WriteAt(2, 1, prompt);
  text.write(state.TargetFile);
  text.gotoXY(column, 1);
  EditLine(state.TargetFile, 40);
  if (checkParts) CheckNameLength(state.TargetFile, column);
  CloseWindow(input);
  // The shared record goes back to its narrower width only after the close.
  input.Right = 63;
  CursorOff();
}

}  // namespace vardeno
