#include "support/recording_archivers.h"

#include <stdlib.h>

#include <fstream>

namespace vardeno::testing {

namespace {
const char* const kNames[] = {"pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe", "Zoo.exe",
                              "pkpak.exe", "pkunpak.exe", "sqz.exe", "pak.exe", "rar.exe",
                              "dwc.exe",   "uc.exe",      "ha.exe",  "zip2exe.exe"};
}

RecordingArchivers::RecordingArchivers(const std::filesystem::path& directory)
    : record_(directory / "runs.txt") {
  std::filesystem::create_directories(directory);
  for (const char* name : kNames) {
    const auto path = directory / name;
    std::ofstream(path) << "#!/bin/sh\n{ printf -- '-- %s\\n' \"$(basename \"$0\")\"; "
                            "printf '%s\\n' \"$@\"; } >> \"$VARDENO_RECORD\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  ::setenv("VARDENO_RECORD", record_.c_str(), 1);
}

RecordingArchivers::~RecordingArchivers() { ::unsetenv("VARDENO_RECORD"); }

std::vector<std::vector<std::string>> RecordingArchivers::runs() const {
  std::vector<std::vector<std::string>> runs;
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("-- ", 0) == 0) {
      runs.push_back({line.substr(3)});
    } else if (!runs.empty()) {
      runs.back().push_back(line);
    }
  }
  return runs;
}

RecordedProgram::RecordedProgram() : archivers(program.home / "prg") {
  std::filesystem::create_directory(diskA);
  program.mappedDrives = {{'C', program.home.path()}, {'A', diskA}};
}

void RecordedProgram::configure(const std::function<void(SetupRecord&)>& edit) {
  program.writeConfig([&](SetupRecord& r) {
    r.ProgramDir = "c:\\prg\\";
    if (edit) edit(r);
  });
}

std::vector<std::string> RecordedProgram::lastRun() const {
  const auto runs = archivers.runs();
  return runs.empty() ? std::vector<std::string>{} : runs.back();
}

}  // namespace vardeno::testing
