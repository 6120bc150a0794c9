#include "support/program_run.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "platform/cp865.h"
#include "platform/drives.h"
#include "model/program_state.h"
#include "app/shell/main_loop.h"
#include "ui/crt.h"

namespace vardeno::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vardeno-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ScreenText(int column, int row, int length) {
  std::string cp;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    cp += static_cast<char>(text.screen.page.character(c, row));
  }
  return Cp865ToUtf8(cp);
}

std::string ScreenRow(int row) { return ScreenText(1, row, kScreenColumns); }

int ScreenAttribute(int column, int row) { return text.screen.page.attribute(column, row); }

int ProgramRun::run(std::vector<std::string> arguments) {
  ProgramSetup setup;
  setup.drives = StandardDrives();
  for (const auto& [letter, root] : mappedDrives) setup.drives.map(letter, root.string());
  setup.arguments = std::move(arguments);
  setup.hostProgramPath = programPath().string();
  return RunProgram(console, setup);
}

}  // namespace vardeno::testing

namespace vardeno::testing {

void ProgramRun::writeConfig(const std::function<void(SetupRecord&)>& edit) {
  ResetProgramState();
  SetDefaults();
  edit(Setup());
  const SetupRecord& r = Setup();
  WriteFile(configPath(), std::string(reinterpret_cast<const char*>(&r), sizeof r));
}

}  // namespace vardeno::testing
