#include "app/help/help_windows.h"

#include "app/help/help_topics.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

namespace {

// Opens HelpWindow at the topic's top row and writes its texts; nothing for a topic the
// book does not have, which shows nothing.
std::optional<HelpEnding> Draw(const HelpBook& book, std::uint8_t number) {
  const std::optional<HelpPage> page = FindHelpTopic(book, number);
  if (!page) return std::nullopt;
  windows.HelpWindow.Top = static_cast<std::uint16_t>(page->topRow);
  OpenWindow(windows.HelpWindow);
  for (const HelpLine& line : page->lines) WriteAt(line.column, line.row, line.text);
  return page->ending;
}

void Finish(HelpEnding ending) {
  switch (ending) {
    case HelpEnding::StaysOpen:
      break;
    case HelpEnding::WaitsForKey:
      WaitKey();
      CloseWindow(windows.HelpWindow);
      break;
    case HelpEnding::TimedWait:
      TimedWait(5);
      break;
  }
}

void Show(const HelpBook& book, std::uint8_t number) {
  if (const auto ending = Draw(book, number)) Finish(*ending);
}

}  // namespace

void PackHelp(std::uint8_t topic) { Show(kPackHelpBook, topic); }
void UnpackHelp(std::uint8_t topic) { Show(kUnpackHelpBook, topic); }
void MethodHelp(std::uint8_t topic) { Show(kMethodHelpBook, topic); }
void ExtraHelp(std::uint8_t topic) { Show(kExtraHelpBook, topic); }
void ProgramMenuHelp(std::uint8_t topic) { Show(kProgramMenuHelpBook, topic); }
void DirectoryHelp(std::uint8_t topic) { Show(kDirectoryHelpBook, topic); }

void UnpackNotice(std::uint8_t topic) {
  const auto ending = Draw(kUnpackNoticeBook, topic);
  if (!ending) return;
  if (topic == 2) {
    // The drive the files will land on: the program's own, after "pakket ud på drev:".
    text.textColour(4);
    text.gotoXY(45, 4);
    if (!state.HomeDir.empty()) text.write(static_cast<std::uint8_t>(state.HomeDir.at(1)));
    text.write(':');
  }
  Finish(*ending);
}

}  // namespace vardeno
