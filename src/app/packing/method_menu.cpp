#include "model/archiver_table.h"
#include "app/packing/pack_menu.h"
#include "app/files/file_browser.h"
#include "app/operations/archiver_runner.h"
#include "app/operations/target_file.h"
#include "app/shell/pull_downs.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

using namespace literals;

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

bool ExeAvailable() { return SelfExtractorOf(Setup().Method) != nullptr; }

void DrawRule() {
  text.textColour(Setup().Colours[1]);
  WriteAt(1, 12, "──────────"_cp);
}

void DrawExtras() {
  const int method = Setup().Method;
  if (method >= 1 && method <= 11) {
    text.textColour(0);
    WriteAt(8, method, "\xFE");
  }
  DrawRule();
  text.textColour(ExeAvailable() ? Setup().Colours[4] : 8);
  WriteAt(2, kExeRow, state.ArchiveExt);
  text.write("->Exe");
}

void MakeSelfExtractor() {
  SetupRecord& r = Setup();
  std::uint8_t choice = 0;
  BrowseOrType(choice);
  if (state.Proceed == 0) return;
  if (choice == 1) {
    state.BrowseStart = 2;
    BrowseFiles(" Exe af: ", 3);
    if (state.Proceed != 0) {
      state.TargetFile = BrowsedArchiveName();
    }
  } else {
    TypeTargetFile(state.ArchiveExt.str() + " til Exe: ", r.ToPath, 15, true);
  }
  if (state.Proceed == 0) return;
  const SelfExtractor* extractor = SelfExtractorOf(r.Method);
  state.ArchiverExe = extractor->program;
  state.CommandLine = extractor->prefix;
  state.CommandLine.append(state.TargetFile);
  state.CommandLine.append(" ");
  state.CommandLine.append(r.ToPath);
  RunArchiver(state.ArchiverExe);
}

}  // namespace

std::uint8_t MethodMenu() {
  PullDownHooks hooks;
  hooks.prepare = FixPackPaths;
  hooks.drawExtras = DrawExtras;
  hooks.eachPass = DrawRule;
  hooks.skipped = [](int row) { return row == kExeRow && !ExeAvailable(); };
  hooks.available = [](std::uint8_t letter) { return letter != 'V' || ExeAvailable(); };
  hooks.beforeRefresh = LoadArchiverProfile;
  hooks.perform = [](std::uint8_t letter) {
    if (letter == 'V') {
      MakeSelfExtractor();
    } else {
      const auto row = kMethodPullDown.letters.find(static_cast<char>(letter));
      Setup().Method = static_cast<std::uint8_t>(row + 1);
      Beep(1000, 50);
      state.Password.clear();
    }
    return ItemOutcome{};
  };
  return PullDownFrame(kMethodPullDown, hooks);
}

}  // namespace vardeno
