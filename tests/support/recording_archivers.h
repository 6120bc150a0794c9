// Stand-ins that record how they were run: each writes its name and arguments, one per
// line, to a file, so a test sees exactly the words a command tail became.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace vardeno::testing {

class RecordingArchivers {
 public:
  // Installs every archiver name in `directory`.
  explicit RecordingArchivers(const std::filesystem::path& directory);
  ~RecordingArchivers();
  // The runs so far: program name, then its arguments.
  std::vector<std::vector<std::string>> runs() const;

 private:
  std::filesystem::path record_;
};

}  // namespace vardeno::testing
