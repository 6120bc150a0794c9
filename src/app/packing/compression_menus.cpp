#include "app/packing/compression_menus.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/help/help_windows.h"
#include "app/shell/run.h"
#include "model/archiver_table.h"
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
std::uint8_t ReadChoiceKey(Run& run) {
  const std::uint8_t key = ReadKey(run);
  return key == 0 ? ReadKey(run) : key;
}

void DrawPointer(Run& run, int line) {
  run.text.textColour(kRed);
  WriteAt(run, kPointerColumn, line, std::string_view(&kPointer, 1));
}

void ErasePointer(Run& run, int line) { WriteAt(run, kPointerColumn, line, " "); }

// The next offered line after `index`, downwards or upwards, wrapping.
std::size_t NextOffered(std::span<const LevelLine> lines, std::size_t index, bool down) {
  const std::size_t n = lines.size();
  do {
    index = (index + (down ? 1 : n - 1)) % n;
  } while (!lines[index].offered);
  return index;
}

void RunLevelMenu(Run& run, const LevelMenu& menu) {
  ChoiceBeep(run);
  for (const LevelLine& l : menu.lines) {
    run.text.textColour(l.offered ? run.windows.PickWindow.TextColour : kDarkGrey);
    WriteAt(run, kItemColumn, l.line, l.item);
  }
  std::size_t index = 0;
  while (menu.lines[index].line != menu.startLine) ++index;
  for (;;) {
    const int line = menu.lines[index].line;
    DrawPointer(run, line);
    const std::uint8_t key = ReadChoiceKey(run);
    if (menu.stramtHelp && line == kStramtLine && run.setup.HelpOn == 1) {
      PackHelp(run, kStramtHelpTopic);
    }
    ErasePointer(run, line);
    if (key == kScanUp) index = NextOffered(menu.lines, index, false);
    if (key == kScanDown) index = NextOffered(menu.lines, index, true);
    if (key == kEsc) return;
    if (key == kEnter) break;
  }
  const LevelLine& chosen = menu.lines[index];
  for (std::size_t column = 0; column < menu.archivers.size(); ++column) {
    const ArchiverSlot& a = menu.archivers[column];
    if (a.method == 0 || a.method != run.setup.Method) continue;
    run.setup.CompressionLabel = chosen.label;
    run.setup.PackSwitches[a.slot] = chosen.switches[column];
  }
}

bool FlagOn(const SetupRecord& r, const HaFlag& flag) {
  return r.PackSwitches[flag.slot] == flag.digit;
}

void DrawHaLines(Run& run) {
  run.text.textColour(kBlack);
  for (const HaFlag& flag : kHaMethodFlags) {
    WriteAt(run, kItemColumn, flag.line, flag.item);
    run.text.write(static_cast<std::uint8_t>(FlagOn(run.setup, flag) ? kMark : ' '));
  }
  WriteAt(run, kItemColumn, kHaEndLine, kHaEndItem);
}

}  // namespace

void ChoiceBeep(Run& run) {
  Beep(run, 500, 20);
  Beep(run, 800, 20);
}

void FiveLevelsMenu(Run& run) { RunLevelMenu(run, kFiveLevelsMenu); }
void NormalOrNoneMenu(Run& run) { RunLevelMenu(run, kNormalOrNoneMenu); }
void MaximumOrNormalMenu(Run& run) { RunLevelMenu(run, kMaximumOrNormalMenu); }
void UcMenu(Run& run) { RunLevelMenu(run, kUcMenu); }

void HaMethodsMenu(Run& run) {
  ChoiceBeep(run);
  if (run.setup.HelpOn == 1) PackHelp(run, kHaHelpTopic);
  const int first = kHaMethodFlags[0].line;
  int line = first;
  for (;;) {
    DrawHaLines(run);
    std::uint8_t key = 0;
    do {
      DrawPointer(run, line);
      key = ReadChoiceKey(run);
      ErasePointer(run, line);
      if (key == kScanUp) line = line == first ? kHaEndLine : line - 1;
      if (key == kScanDown) line = line == kHaEndLine ? first : line + 1;
      if (key == kEsc) return;
    } while (key != kEnter);
    if (line == kHaEndLine) break;
    SetupRecord& r = run.setup;
    const HaFlag& flag = kHaMethodFlags[line - first];
    r.PackSwitches[flag.slot] = FlagOn(r, flag) ? std::string_view() : flag.digit;
    r.CompressionLabel.clear();
  }
  SetupRecord& r = run.setup;
  bool any = false;
  for (const HaFlag& flag : kHaMethodFlags) any = any || FlagOn(r, flag);
  if (!any) r.PackSwitches[kHaMethodFlags[kAscFlag].slot] = kHaMethodFlags[kAscFlag].digit;
}

void CompressionMenu(Run& run) {
  switch (run.setup.Method) {
    case kZip: case kArj: case kSqz: case kRar: FiveLevelsMenu(run); break;
    case kLha: case kZoo: case kDwc: NormalOrNoneMenu(run); break;
    case kArc: case kPak: MaximumOrNormalMenu(run); break;
    case kUc2: UcMenu(run); break;
    case kHa: HaMethodsMenu(run); break;
    default: break;
  }
}

}  // namespace vardeno
