// One archive format carried out by host tools. Every result is checked by what the tools
// leave behind and print, not only by their exit codes.
#pragma once

#include <cstdint>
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

// One member as the archive stores it, read by the stand-in itself or by a lister that
// cannot loop, for the checks made before anything is unpacked.
struct Member {
  enum class Kind { File, Directory, Link, Other };
  std::string name;        // the stored bytes; "/" or "\\" between directories
  Kind kind = Kind::File;
  std::string linkTarget;  // links: "" when the archive's form does not tell
  bool encrypted = false;
};

struct MemberList {
  bool ok = false;
  std::string error;  // one line, when not ok
  std::vector<Member> members;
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
  // Every member as stored, without running the tool that unpacks.
  virtual MemberList members(const std::string& archive, const Request& request) = 0;
  // Why this machine's tool cannot unpack `member` safely, for reasons of that tool alone:
  // "" when it can.
  virtual std::string cannotUnpack(const Member&) const { return {}; }
  // Unpacks everything, with directories, into an empty `dir`.
  virtual ToolResult extract(const std::string& archive, const Request& request,
                             const std::string& dir) = 0;

  // A member name as it can be compared with a listing: lower case (DOS has no case), and
  // for tools that print names with substitutes, in the same form.
  virtual std::string comparable(const std::string& name) const;

  // The name a source file gets in the archive.
  virtual std::string storedName(const SourceFile& file) const { return file.stored; }
  // Changes the stored names of a pack where the tool cannot store them as they are,
  // with a line for the user about it; "" or why the files cannot be packed at all.
  virtual std::string adjustStoredNames(std::vector<SourceFile>&,
                                        std::vector<std::string>&) const {
    return {};
  }
  // Adds `files` to `archive` (a work copy, absent when new); `work` is scratch room.
  virtual ToolResult create(const std::string& archive, const Request& request,
                            const std::vector<SourceFile>& files, const std::string& work);
  // Writes a self-extracting program made from `archive` to `program`; `work` is scratch.
  virtual ToolResult selfExtractor(const std::string& archive, const Request& request,
                                   const std::string& program, const std::string& work);
};

std::unique_ptr<Backend> BackendFor(Format format);

// Helpers shared by the backends.

// Host output as lines a person can read: a carriage return starts the line anew, a
// backspace takes a character back, other C0 controls and DEL are written as Visible
// writes them (tabs stay), and at most `maxLines` lines are kept from the end.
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

// Why these members must not be unpacked here, in one line: a name that leaves the
// destination, a link out of it or one that others would be written through, two members
// of one name, control characters in a name. "" when they may be.
std::string RefusedMembers(const Backend& backend, const std::vector<Member>& members);

// An archive's bytes by offset, for the members() readers; reads only what is asked.
class ArchiveBytes {
 public:
  explicit ArchiveBytes(const std::string& path);
  ~ArchiveBytes();
  ArchiveBytes(const ArchiveBytes&) = delete;
  ArchiveBytes& operator=(const ArchiveBytes&) = delete;
  bool ok() const { return fd_ >= 0; }
  std::uint64_t size() const { return size_; }
  // `n` bytes at `offset`; fewer at the end of the file.
  std::string read(std::uint64_t offset, std::size_t n) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Little-endian numbers in a header; 0 past its end.
std::uint64_t Little(const std::string& bytes, std::size_t at, int width);
std::uint32_t Crc32(const std::string& bytes);

// Splits names into batches whose total length stays well inside the argument limit.
std::vector<std::vector<std::string>> Batches(const std::vector<std::string>& names);

}  // namespace dosarc
