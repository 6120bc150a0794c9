#include "app/operations/archiver_runner.h"

#include <string>

#include "model/archiver_table.h"
#include "platform/child_process.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"

namespace vardeno {

using namespace literals;

namespace {

// What DOS's loader took of the program path and of the command tail.
constexpr std::size_t kProgramPathLimit = 79;
constexpr std::size_t kCommandTailLimit = 126;
constexpr std::size_t kExeNameLimit = 40;

struct DosErrorEntry {
  int code;
  std::string_view lines;  // "\n" between the lines
};

// clang-format off
constexpr DosErrorEntry kDosErrorTexts[] = {
    {2,  "Filen er ikke fundet\n"
         "\n"
         "Check menuen <KATALOG> <PRG.EXE>, her skal\n"
         "hele stien til, hvor pakkeprogrammerne er stå"_cp},
    {3,  "Stien er ikke fundet\n"
         "\n"
         "Check, at den rigtige pakker er valgt i <METODE>\n"
         "Eller:\n"
         "Check menuen <KATALOG> <PRG.EXE>, her skal\n"
         "hele stien til, hvor pakkeprogrammerne er stå"_cp},
    {5,  "Adgang nægtet"_cp},
    {6,  "Forkert \"handle\""_cp},
    {8,  "Ikke nok hukommelse"_cp},
    {10, "Forkert \"environment\""_cp},
    {11, "Forkert format"_cp},
    {18, "ikke flere filer"_cp},
};
// clang-format on

constexpr std::string_view kPrompt = "Tryk på <Enter> for, at vende tilbage til Vardeno!"_cp;

void ReportFailedStart(int code) {
  text.writeLine();
  text.write("Dos fejl nr: " + std::to_string(code) + " = ");
  const std::vector<std::string_view> lines = DosErrorText(code);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.writeLine();
    text.write(lines[i]);
  }
  text.writeLine();
  Beep(500, 100);
  Beep(1000, 100);
}

}  // namespace

std::vector<std::string_view> DosErrorText(int code) {
  std::vector<std::string_view> lines;
  for (const DosErrorEntry& entry : kDosErrorTexts) {
    if (entry.code != code) continue;
    std::string_view rest = entry.lines;
    for (;;) {
      const std::size_t end = rest.find('\n');
      lines.push_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return lines;
}

void RunArchiver(std::string_view exeName) {
  const std::string program =
      (Setup().ProgramDir.str() + std::string(exeName.substr(0, kExeNameLimit)))
          .substr(0, kProgramPathLimit);
  text.textBackground(0);
  text.textColour(9);
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.clear();
  const int code =
      RunChildProgram(state.drives, program, state.CommandLine.view().substr(0, kCommandTailLimit), text, *console);
  if (code != 0) {
    ReportFailedStart(code);
  } else {
    Beep(600, 100);
  }
  WriteAt(28, 25, kPrompt);
  WaitKey();
}

void RunPack() {
  SetupRecord& r = Setup();
  if (r.Method == kDwc) r.FileMask = "/s";
  if (r.Method == kArj && r.FileMask == "*.*") r.FileMask.clear();
  ShortString<140>& line = state.CommandLine;
  line.clear();
  for (std::size_t slot = 1; slot <= 10; ++slot) line.append(r.PackSwitches[slot]);
  line.append(r.ToPath);
  line.append(r.ArchiveName);
  line.append(" ");
  line.append(r.FromDir);
  line.append(r.FileMask);
  RunArchiver(state.ArchiverExe);
  if (r.Method == kArj && r.FileMask.empty()) r.FileMask = "*.*";
  if (r.Method == kDwc && r.FileMask == "/s") r.FileMask = "*.*";
}

void RunUnpack() {
  SetupRecord& r = Setup();
  const ShortString<80> toPath = r.ToPath;
  const ShortString<80> archiveName = r.ArchiveName;
  if (r.Method == kLha) r.ToPath.cutTo(3);
  if (r.Method == kZoo) r.ToPath.clear();
  if (r.Method == kDwc) r.ArchiveName.append(".dwc/s");
  if (r.Method == kUc2) r.ToPath = "#" + r.ToPath.str();
  ShortString<140>& line = state.CommandLine;
  line.clear();
  for (std::size_t slot = 1; slot <= 6; ++slot) line.append(r.UnpackSwitches[slot]);
  line.append(r.FromDir);
  line.append(r.ArchiveName);
  line.append(" ");
  line.append(r.ToPath);
  RunArchiver(state.ArchiverExe);
  r.ArchiveName = archiveName;
  r.ToPath = toPath;
}

}  // namespace vardeno
