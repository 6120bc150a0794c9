// A fixture for testing one dialog or editor on its own: fresh program state and windows, a
// scripted console, sound on and help off, the whole screen as the text window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "support/program_run.h"

namespace vardeno {
struct WindowRecord;
}

namespace vardeno::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens `record` at the rows given (columns stay), as the callers place InputWindow.
  static void OpenAt(WindowRecord& record, int top, int bottom);

  // The tones sounded so far, and how many of one kind.
  const std::vector<RecordedTone>& tones() const { return script.tones; }
  int count(RecordedTone tone) const;

  ScriptedConsole script;
};

// The absolute screen column of the cursor.
int CursorColumn();
int CursorRow();

}  // namespace vardeno::testing
