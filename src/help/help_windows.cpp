#include "help/help_windows.h"

#include <string_view>

#include "shell/globals.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

struct HelpLine {
  int column, row;
  std::string_view text;
};

enum class Ending { StaysOpen, WaitsForKey, TimedWait };

struct Topic {
  std::uint8_t number;
  int topRow;
  Ending ending;
  std::initializer_list<HelpLine> lines;
};

void Show(const Topic& topic) {
  windows.HelpWindow.Top = static_cast<std::uint16_t>(topic.topRow);
  OpenWindow(windows.HelpWindow);
  for (const HelpLine& line : topic.lines) WriteAt(line.column, line.row, line.text);
  if (topic.ending == Ending::WaitsForKey) {
    WaitKey();
    CloseWindow(windows.HelpWindow);
  }
}

const Topic kDirectoryTopics[] = {
    {4, 12, Ending::WaitsForKey,
     {{2, 1, "  Vælg <KATALOG> <PRG.EXE> FØR DU BEGYNDER, AT PAKKE"_cp},
      {4, 3, "Skriv hele stien til, hvor Zip,Arj o.s.v ligger"_cp},
      {4, 4, "Det er vigtigt da VARDENO ellers ikke kan finde dem,"_cp},
      {4, 5, "hvis man starter programmet op et i et andet katalog."_cp},
      {4, 7, "For eksempel hvis zip,arj osv ligger i C:\\UTIL"_cp},
      {4, 8, "Så skriver man:     c:\\util"_cp},
      {4, 10, "                                       Tryk på en tast"_cp}}},
};

template <std::size_t N>
void ShowFrom(const Topic (&topics)[N], std::uint8_t number) {
  for (const Topic& topic : topics) {
    if (topic.number == number) return Show(topic);
  }
}

}  // namespace

// Only the start-up notice is here so far; the other topics come with the help texts.
void PackHelp(std::uint8_t) {}
void UnpackHelp(std::uint8_t) {}
void MethodHelp(std::uint8_t) {}
void ExtraHelp(std::uint8_t) {}
void ProgramMenuHelp(std::uint8_t) {}
void DirectoryHelp(std::uint8_t topic) { ShowFrom(kDirectoryTopics, topic); }
void UnpackNotice(std::uint8_t) {}

}  // namespace vardeno
