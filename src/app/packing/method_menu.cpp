#include "app/files/field_entry.h"
#include "app/files/file_browser.h"
#include "app/help/help_windows.h"
#include "app/operations/archiver_runner.h"
#include "app/packing/pack_menu.h"
#include "app/shell/pull_downs.h"
#include "app/shell/run.h"
#include "model/archiver_table.h"
#include "ui/primitives.h"

namespace vardeno {

using namespace literals;

const PullDownMenu kMethodPullDown{
    .title = " Metode",
    .titleLeft = 15,
    .titleRight = 24,
    .barLetters = "Y",
    .window = &Windows::MethodMenuWindow,
    .left = 16, .top = 3, .right = 27, .bottom = 17,
    .items = "Zip       Arj       Lha       Zoo       Arc       Sqz       Pak       Rar       Dwc       Uc2       Ha",
    .letters = "FNSPRTUMBCL V",
    .slot = kSlotMethod,
    .panels = PanelKind::Other,
    .help = MethodHelp,
};

namespace {

constexpr int kExeRow = 13;

struct SelfExtractor {
  int method;
  std::string_view program;
  std::string_view prefix;
};

// The program that makes an archive self-extracting, and what goes before its name.
constexpr SelfExtractor kSelfExtractorTable[] = {
    {kZip, "zip2exe.exe", ""},
    {kArj, "arj.exe", "y -je1 "},
    {kLha, "lha.exe", "s /rxpdl "},
    {kSqz, "sqz.exe", "s "},
    {kRar, "rar.exe", "s "},
};

const SelfExtractor* SelfExtractorOf(int method) {
  for (const SelfExtractor& s : kSelfExtractorTable) {
    if (s.method == method) return &s;
  }
  return nullptr;
}

bool ExeAvailable(const Run& run) { return SelfExtractorOf(run.setup.Method) != nullptr; }

void DrawRule(Run& run) {
  run.text.textColour(run.setup.Colours[1]);
  WriteAt(run, 1, 12, "──────────"_cp);
}

void DrawExtras(Run& run) {
  const int method = run.setup.Method;
  if (method >= 1 && method <= 11) {
    run.text.textColour(0);
    WriteAt(run, 8, method, "\xFE");
  }
  DrawRule(run);
  run.text.textColour(ExeAvailable(run) ? run.setup.Colours[4] : 8);
  WriteAt(run, 2, kExeRow, run.ArchiveExt);
  run.text.write("->Exe");
}

void MakeSelfExtractor(Run& run) {
  SetupRecord& r = run.setup;
  const auto entry = BrowseOrType(run);
  if (!entry) return;
  if (*entry == Entry::Browse) {
    const Browsed browsed = BrowseFiles(run, " Exe af: ", kBrowsePickFile, BrowseStart::ToPath);
    if (!browsed.picked) return;
    run.TargetFile = BrowsedArchiveName(browsed);
  } else if (!TypeTargetFile(run, run.ArchiveExt.str() + " til Exe: ", r.ToPath, 15, true)) {
    return;
  }
  const SelfExtractor* extractor = SelfExtractorOf(r.Method);
  run.ArchiverExe = extractor->program;
  run.CommandLine = extractor->prefix;
  run.CommandLine.append(run.TargetFile);
  run.CommandLine.append(" ");
  run.CommandLine.append(r.ToPath);
  RunArchiver(run, run.ArchiverExe);
}

}  // namespace

std::uint8_t MethodMenu(Run& run) {
  PullDownHooks hooks;
  hooks.prepare = [&run] { FixPackPaths(run.setup); };
  hooks.drawExtras = [&run] { DrawExtras(run); };
  hooks.eachPass = [&run] { DrawRule(run); };
  hooks.skipped = [&run](int row) { return row == kExeRow && !ExeAvailable(run); };
  hooks.available = [&run](std::uint8_t letter) { return letter != 'V' || ExeAvailable(run); };
  hooks.beforeRefresh = [&run] { LoadArchiverProfile(run); };
  hooks.perform = [&run](std::uint8_t letter) {
    if (letter == 'V') {
      MakeSelfExtractor(run);
    } else {
      const auto row = kMethodPullDown.letters.find(static_cast<char>(letter));
      run.setup.Method = static_cast<std::uint8_t>(row + 1);
      Beep(run, 1000, 50);
      run.Password.clear();
    }
    return ItemOutcome{};
  };
  return RunPullDown(run, kMethodPullDown, hooks);
}

}  // namespace vardeno
