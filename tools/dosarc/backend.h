// One archive format carried out by host tools. Every result is checked by what the tools
// leave behind and print, not only by their exit codes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dos_paths.h"
#include "host_tool.h"
#include "request.h"

namespace dosarc {

struct ToolResult {
  bool ok = false;
  std::string output;  // what to show the user (cleaned host output)
  std::string error;   // why it failed, one line
  std::vector<std::string> names;  // list of members, when asked for
};

struct HostNeed {
  const char* path;
  const char* package;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The host programs an operation needs; the first one missing is reported.
  virtual std::vector<HostNeed> needs(Operation operation) const = 0;
  virtual bool canMake() const { return false; }
  virtual bool canMakeSelfExtractor() const { return false; }

  virtual ToolResult list(const std::string& archive, const Request& request) = 0;
  virtual ToolResult test(const std::string& archive, const Request& request) = 0;
  // Every member's stored name, directories included, in `names`.
  virtual ToolResult names(const std::string& archive, const Request& request) = 0;
  // Unpacks everything, with directories, into an empty `dir`.
  virtual ToolResult extract(const std::string& archive, const Request& request,
                             const std::string& dir) = 0;

  // A member name as it can be compared with a listing: lower case (DOS has no case), and
  // for tools that print names with substitutes, in the same form.
  virtual std::string comparable(const std::string& name) const;

  // The name a source file gets in the archive.
  virtual std::string storedName(const SourceFile& file) const { return file.stored; }
  // Adds `files` to `archive` (a work copy, absent when new); `work` is scratch room.
  virtual ToolResult create(const std::string& archive, const Request& request,
                            const std::vector<SourceFile>& files, const std::string& work);
  // Writes a self-extracting program made from `archive` to `program`; `work` is scratch.
  virtual ToolResult selfExtractor(const std::string& archive, const Request& request,
                                   const std::string& program, const std::string& work);
};

std::unique_ptr<Backend> BackendFor(Format format);

// Helpers shared by the backends.

// Host output as lines a person can read: a carriage return starts the line anew, other
// control characters go, and at most `maxLines` lines are kept from the end.
std::string CleanOutput(const std::string& raw, std::size_t maxLines = 400);
std::vector<std::string> Lines(const std::string& text);

// A failed or doubtful tool run, in one line: timed out, killed, missing, exit code.
std::string RunFailure(const HostRun& run, const std::string& tool);

// The files grouped by the directory their stored names are relative to, so that a tool
// started there with the stored names stores exactly those names.
struct FileGroup {
  std::string base;
  std::vector<std::string> names;
};
std::vector<FileGroup> GroupByBase(const std::vector<SourceFile>& files);

// Splits names into batches whose total length stays well inside the argument limit.
std::vector<std::vector<std::string>> Batches(const std::vector<std::string>& names);

}  // namespace dosarc
