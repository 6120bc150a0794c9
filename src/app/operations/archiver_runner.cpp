#include "app/operations/archiver_runner.h"

#include <string>

#include "app/shell/run.h"
#include "model/archiver_table.h"
#include "model/command_tails.h"
#include "platform/child_process.h"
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

void ReportFailedStart(Run& run, int code) {
  TextLayer& text = run.text;
  text.writeLine();
  text.write("Dos fejl nr: " + std::to_string(code) + " = ");
  const std::vector<std::string_view> lines = DosErrorText(code);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.writeLine();
    text.write(lines[i]);
  }
  text.writeLine();
  Beep(run, 500, 100);
  Beep(run, 1000, 100);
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

bool RunArchiver(Run& run, std::string_view exeName) {
  TextLayer& text = run.text;
  const std::string program =
      (run.setup.ProgramDir.str() + std::string(exeName.substr(0, kExeNameLimit)))
          .substr(0, kProgramPathLimit);
  text.textBackground(0);
  text.textColour(9);
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.clear();
  const int code = RunChildProgram(run.drives, program,
                                   run.CommandLine.view().substr(0, kCommandTailLimit), text,
                                   run.console);
  if (code != 0) {
    ReportFailedStart(run, code);
  } else {
    Beep(run, 600, 100);
  }
  WriteAt(run, 28, 25, kPrompt);
  return WaitKey(run);
}

void RunPack(Run& run) {
  SetupRecord& r = run.setup;
  if (r.Method == kDwc) r.FileMask = "/s";
  if (r.Method == kArj && r.FileMask == "*.*") r.FileMask.clear();
  run.CommandLine = PackTail(r);
  RunArchiver(run, run.ArchiverExe);
  if (r.Method == kArj && r.FileMask.empty()) r.FileMask = "*.*";
  if (r.Method == kDwc && r.FileMask == "/s") r.FileMask = "*.*";
}

void RunUnpack(Run& run) {
  SetupRecord& r = run.setup;
  const ShortString<80> toPath = r.ToPath;
  const ShortString<80> archiveName = r.ArchiveName;
  if (r.Method == kLha) r.ToPath.cutTo(3);
  if (r.Method == kZoo) r.ToPath.clear();
  if (r.Method == kDwc) r.ArchiveName.append(".dwc/s");
  if (r.Method == kUc2) r.ToPath = "#" + r.ToPath.str();
  run.CommandLine = UnpackTail(r);
  RunArchiver(run, run.ArchiverExe);
  r.ArchiveName = archiveName;
  r.ToPath = toPath;
}

}  // namespace vardeno
