#include "app/packing/compression_menus.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/archiver_table.h"
#include "app/help/help_windows.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

namespace {

constexpr int kItemColumn = 5, kPointerColumn = 3;
constexpr int kBlack = 0, kRed = 4, kDarkGrey = 8;
constexpr char kPointer = 16;
constexpr char kMark = static_cast<char>(254);
constexpr bool kOffered = true, kGrey = false;

// Where an archiver keeps its compression switch.
struct ArchiverSlot {
  std::uint8_t method;  // 0: an unused column
  std::size_t slot;
};

struct LevelLine {
  int line;
  std::string_view item;
  bool offered;
  std::string_view label;                    // CompressionLabel
  std::array<std::string_view, 4> switches;  // one per archiver column of the menu
};

struct LevelMenu {
  int startLine;
  std::array<ArchiverSlot, 4> archivers;
  std::span<const LevelLine> lines;
  bool stramtHelp;  // the Uc2 menu explains line 5 when help is on
};

const LevelLine kFiveLevels[] = {
    // line item            offered    label              Zip[5]  Arj[4]  Sqz[4] Rar[4]
    {2, "Maximum",       kOffered, "Maximum",       {"-ex ", "-jm ", "m4 ", "-m5 "}},
    {3, "Normal",        kOffered, "Normal",        {"-en ", "-m1 ", "m3 ", "-m3 "}},
    {4, "Hurtig",        kOffered, "Hurtig",        {"-ef ", "-m3 ", "m2 ", "-m2 "}},
    {5, "Extra hurtigt", kOffered, "Extra Hurtigt", {"-es ", "-m4 ", "m1 ", "-m1 "}},
    {6, "Ingen kompr.",  kOffered, "Ingen kompr.",  {"-eO ", "-m0 ", "m0 ", "-m0 "}},
};

const LevelLine kNormalOrNone[] = {
    // line item            offered    label              Lha[3]  Zoo[3]  Dwc[3]
    {2, "Maximum",       kGrey,    {},              {}},
    {3, "Normal",        kOffered, "Normal",        {"",     "h ",   ""}},
    {4, "Hurtig",        kGrey,    {},              {}},
    {5, "Extra hurtigt", kGrey,    {},              {}},
    {6, "Ingen kompr.",  kOffered, "Ingen kompr.",  {"/z ",  "f ",   "s"}},
};

const LevelLine kMaximumOrNormal[] = {
    // line item            offered    label              Arc[1]  Pak[4]
    {2, "Maximum",       kOffered, "Maximum",       {"-oc ", "/c "}},
    {3, "Normal",        kOffered, "Normal",        {"-nt ", "/s "}},
    {4, "Hurtig",        kGrey,    {},              {}},
    {5, "Extra hurtigt", kGrey,    {},              {}},
    {6, "Ingen kompr.",  kGrey,    {},              {}},
};

const LevelLine kUcLevels[] = {
    // line item                offered    label                  Uc2[3]
    {2, "Maximum",           kOffered, "Maximum         ", {"-tst "}},
    {3, "Normal",            kOffered, "Normal          ", {"-tn "}},
    {4, "Hurtig",            kOffered, "Hurtig          ", {"-tf "}},
    {5, "Stramt/MultiMedia", kOffered, "Stramt/MultiMed.", {"-tt "}},
};

const LevelMenu kFiveLevelsMenu{
    2, {{{kZip, 5}, {kArj, 4}, {kSqz, 4}, {kRar, 4}}}, kFiveLevels, false};
const LevelMenu kNormalOrNoneMenu{3, {{{kLha, 3}, {kZoo, 3}, {kDwc, 3}, {}}}, kNormalOrNone, false};
const LevelMenu kMaximumOrNormalMenu{2, {{{kArc, 1}, {kPak, 4}, {}, {}}}, kMaximumOrNormal, false};
const LevelMenu kUcMenu{2, {{{kUc2, 3}, {}, {}, {}}}, kUcLevels, true};

constexpr int kStramtLine = 5;
constexpr std::uint8_t kStramtHelpTopic = 6, kHaHelpTopic = 7;

// `HaMethodFlags`: a flag is on while its slot holds its digit.
struct HaFlag {
  int line;
  std::string_view item;  // the trailing blanks put the mark in one column
  std::size_t slot;
  std::string_view digit;
};

const HaFlag kHaMethodFlags[] = {
    // line item             slot  digit
    {2, "Normal HSC   ",  6,    "2"},
    {3, "Normal ASC   ",  5,    "1"},
    {4, "Ingen kompr. ",  4,    "0"},
};
constexpr int kHaEndLine = 5;
constexpr std::string_view kHaEndItem = "Slut";
constexpr std::size_t kAscFlag = 1;  // the flag switched on when none is

// An extended key is read whole and arrives as its scan code, so that a help window shown
// after the key read waits for a key of its own instead of taking the scan code.
std::uint8_t ReadChoiceKey() {
  const std::uint8_t key = ReadKey();
  return key == 0 ? ReadKey() : key;
}

void DrawPointer(int line) {
  text.textColour(kRed);
  WriteAt(kPointerColumn, line, std::string_view(&kPointer, 1));
}

void ErasePointer(int line) { WriteAt(kPointerColumn, line, " "); }

// The next offered line after `index`, downwards or upwards, wrapping.
std::size_t NextOffered(std::span<const LevelLine> lines, std::size_t index, bool down) {
  const std::size_t n = lines.size();
  do {
    index = (index + (down ? 1 : n - 1)) % n;
  } while (!lines[index].offered);
  return index;
}

void RunLevelMenu(const LevelMenu& menu) {
  ChoiceBeep();
  for (const LevelLine& l : menu.lines) {
    text.textColour(l.offered ? windows.PickWindow.TextColour : kDarkGrey);
    WriteAt(kItemColumn, l.line, l.item);
  }
  std::size_t index = 0;
  while (menu.lines[index].line != menu.startLine) ++index;
  for (;;) {
    const int line = menu.lines[index].line;
    DrawPointer(line);
    const std::uint8_t key = ReadChoiceKey();
    if (menu.stramtHelp && line == kStramtLine && Setup().HelpOn == 1) {
      PackHelp(kStramtHelpTopic);
    }
    ErasePointer(line);
    if (key == kScanUp) index = NextOffered(menu.lines, index, false);
    if (key == kScanDown) index = NextOffered(menu.lines, index, true);
    if (key == kEsc) return;
    if (key == kEnter) break;
  }
  const LevelLine& chosen = menu.lines[index];
  for (std::size_t column = 0; column < menu.archivers.size(); ++column) {
    const ArchiverSlot& a = menu.archivers[column];
    if (a.method == 0 || a.method != Setup().Method) continue;
    Setup().CompressionLabel = chosen.label;
    Setup().PackSwitches[a.slot] = chosen.switches[column];
  }
}

bool FlagOn(const HaFlag& flag) { return Setup().PackSwitches[flag.slot] == flag.digit; }

void DrawHaLines() {
  text.textColour(kBlack);
  for (const HaFlag& flag : kHaMethodFlags) {
    WriteAt(kItemColumn, flag.line, flag.item);
    text.write(static_cast<std::uint8_t>(FlagOn(flag) ? kMark : ' '));
  }
  WriteAt(kItemColumn, kHaEndLine, kHaEndItem);
}

}  // namespace

void ChoiceBeep() {
  Beep(500, 20);
  Beep(800, 20);
}

void FiveLevelsMenu() { RunLevelMenu(kFiveLevelsMenu); }
void NormalOrNoneMenu() { RunLevelMenu(kNormalOrNoneMenu); }
void MaximumOrNormalMenu() { RunLevelMenu(kMaximumOrNormalMenu); }
void UcMenu() { RunLevelMenu(kUcMenu); }

void HaMethodsMenu() {
  ChoiceBeep();
  if (Setup().HelpOn == 1) PackHelp(kHaHelpTopic);
  const int first = kHaMethodFlags[0].line;
  int line = first;
  for (;;) {
    DrawHaLines();
    std::uint8_t key = 0;
    do {
      DrawPointer(line);
      key = ReadChoiceKey();
      ErasePointer(line);
      if (key == kScanUp) line = line == first ? kHaEndLine : line - 1;
      if (key == kScanDown) line = line == kHaEndLine ? first : line + 1;
      if (key == kEsc) return;
    } while (key != kEnter);
    if (line == kHaEndLine) break;
    SetupRecord& r = Setup();
    const HaFlag& flag = kHaMethodFlags[line - first];
    r.PackSwitches[flag.slot] = FlagOn(flag) ? std::string_view() : flag.digit;
    r.CompressionLabel.clear();
  }
  bool any = false;
  for (const HaFlag& flag : kHaMethodFlags) any = any || FlagOn(flag);
  if (!any) Setup().PackSwitches[kHaMethodFlags[kAscFlag].slot] = kHaMethodFlags[kAscFlag].digit;
}

void CompressionMenu() {
  switch (Setup().Method) {
    case kZip: case kArj: case kSqz: case kRar: FiveLevelsMenu(); break;
    case kLha: case kZoo: case kDwc: NormalOrNoneMenu(); break;
    case kArc: case kPak: MaximumOrNormalMenu(); break;
    case kUc2: UcMenu(); break;
    case kHa: HaMethodsMenu(); break;
    default: break;
  }
}

}  // namespace vardeno
