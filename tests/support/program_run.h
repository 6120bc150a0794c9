// Runs the whole program in the test process on a scripted console, with the program
// "installed" in a fresh temporary directory, and reads the screen it leaves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <functional>

#include "platform/scripted_console.h"
#include "model/setup_record.h"

namespace vardeno::testing {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file; writes one.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The screen as the program left it, or as a check sees it.
std::string ScreenRow(int row);                             // UTF-8, 80 glyphs
std::string ScreenText(int column, int row, int length);    // UTF-8
int ScreenAttribute(int column, int row);

struct ProgramRun {
  TempDir home;  // where the program file is
  ScriptedConsole console;
  std::filesystem::path programPath() const { return home / "vardeno"; }
  std::filesystem::path configPath() const { return home / "vardeno.cfg"; }
  // Drive letters mapped to host directories for the run (after the standard table).
  std::vector<std::pair<char, std::filesystem::path>> mappedDrives;
  int run(std::vector<std::string> arguments = {"/s"});
  // Writes a configuration file: the defaults, changed by `edit`.
  void writeConfig(const std::function<void(SetupRecord&)>& edit);
};

}  // namespace vardeno::testing
