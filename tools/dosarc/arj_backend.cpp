// ARJ with the open-source ARJ port, which takes the DOS switches as they are.
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "backend.h"
#include "staging.h"

namespace dosarc {

namespace {

constexpr const char* kArj = "/usr/bin/arj";

// Never "-g?": the host arj would wait for a password forever.
void AddPassword(std::vector<std::string>& argv, const Request& request) {
  if (request.password) argv.push_back("-g" + *request.password);
}

// ARJ's exit codes: 0 ok, 1 warning, 2 fatal, 3 CRC or password, 6 cannot open, 9 no archive.
std::string ArjFailure(const HostRun& run, const Request& request) {
  if (run.started && !run.stopped()) {
    switch (run.exitCode) {
      case 3:
        return request.password ? "CRC error or wrong password" : "CRC error: the archive is damaged";
      case 6: return "the archive cannot be opened";
      case 9: return "not an ARJ archive, or damaged";
      case 1:
        if (run.output.find("password encrypted") != std::string::npos) {
          return "the archive is protected by a password, and none was given";
        }
        break;
      default: break;
    }
  }
  return RunFailure(run, "arj");
}

bool LoopsHostArj(const std::string& name) {
  return name.starts_with(".") && !name.starts_with("./") && !name.starts_with("../");
}

// The directory a source file's stored name is relative to.
std::string BaseOf(const SourceFile& f) {
  const std::size_t cut = f.hostPath.size() - f.stored.size();
  return cut > 1 ? f.hostPath.substr(0, cut - 1) : "/";
}

ToolResult Checked(const HostRun& run, const Request& request) {
  ToolResult r;
  r.output = CleanOutput(run.output);
  r.ok = run.succeeded();
  if (!r.ok) r.error = ArjFailure(run, request);
  return r;
}

struct Listed {
  std::string name;
  long long size = 0;
};

// The members as the headers name them. A header: 0x60 0xEA, the size of the basic
// header, the basic header (its first byte the size of the fixed part, then the name and
// a comment, each ended by a NUL), its CRC-32, extended headers (a size, data and a CRC,
// until a size of 0), then the packed data. The first header is the archive's own.
MemberList ReadArjMembers(const std::string& archive) {
  constexpr int kUnixHost = 2;
  constexpr int kGarbled = 0x01;
  MemberList list;
  ArchiveBytes bytes(archive);
  if (!bytes.ok()) {
    list.error = "the archive cannot be opened";
    return list;
  }
  std::uint64_t at = 0;
  for (bool first = true;; first = false) {
    const std::string id = bytes.read(at, 4);
    if (id.size() < 4 || id[0] != '\x60' || id[1] != '\xEA') {
      list.error = "not an ARJ archive, or damaged";
      return list;
    }
    const std::size_t size = Little(id, 2, 2);
    if (size == 0) break;  // the end
    const std::string header = bytes.read(at + 4, size + 4);
    if (size > 2600 || header.size() < size + 4 || size < 30 ||
        Crc32(header.substr(0, size)) != Little(header, size, 4)) {
      list.error = "not an ARJ archive, or damaged";
      return list;
    }
    at += 4 + size + 4;
    for (std::size_t ext; (ext = Little(bytes.read(at, 2), 0, 2)) != 0;) at += 2 + ext + 4;
    at += 2;
    if (first) continue;
    const std::size_t fixed = static_cast<unsigned char>(header[0]);
    const int host = static_cast<unsigned char>(header[3]);
    const int flags = static_cast<unsigned char>(header[4]);
    const int type = static_cast<unsigned char>(header[6]);
    const std::uint64_t packed = Little(header, 12, 4);
    const unsigned mode = static_cast<unsigned>(Little(header, 26, 2));
    at += packed;
    if (fixed >= size) continue;
    Member m;
    m.name = header.substr(fixed, header.find('\0', fixed) - fixed);
    m.encrypted = (flags & kGarbled) != 0;
    if (type == 3) {
      m.kind = Member::Kind::Directory;
    } else if (host == kUnixHost && (mode & 0xF000) == 0xA000) {
      m.kind = Member::Kind::Link;  // the target is in a header this reader leaves alone
    } else if (type == 4 || type == 5) {
      m.kind = Member::Kind::Other;  // volume and chapter labels
    }
    list.members.push_back(m);
  }
  list.ok = true;
  return list;
}

class ArjBackend : public Backend {
 public:
  std::vector<HostNeed> needs(Operation) const override { return {{kArj, "arj"}}; }
  bool canMake() const override { return true; }
  bool canMakeSelfExtractor() const override { return true; }

  ToolResult list(const std::string& archive, const Request& request) override {
    return Checked(RunHostTool({kArj, "v", "-y", archive}, ""), request);
  }

  ToolResult test(const std::string& archive, const Request& request) override {
    if (ToolResult early = PasswordCheck(archive, request); !early.ok) return early;
    std::vector<std::string> argv{kArj, "t", "-y", "-i"};
    AddPassword(argv, request);
    argv.push_back(archive);
    return Checked(RunHostTool(argv, ""), request);
  }

  ToolResult names(const std::string& archive, const Request& request) override {
    std::vector<Listed> members;
    ToolResult r = Listing(archive, request, members);
    for (const auto& m : members) r.names.push_back(m.name);
    return r;
  }

  MemberList members(const std::string& archive, const Request&) override {
    return ReadArjMembers(archive);
  }

  // The host arj loops for ever over a name that begins with a dot but not "./" (".x",
  // "..\x"), on unpacking as on packing.
  std::string cannotUnpack(const Member& member) const override {
    if (LoopsHostArj(member.name)) {
      return "this machine's arj cannot unpack " + Visible(member.name) +
             " (a name beginning with a dot)";
    }
    return {};
  }

  ToolResult extract(const std::string& archive, const Request& request,
                     const std::string& dir) override {
    if (ToolResult early = PasswordCheck(archive, request); !early.ok) return early;
    std::vector<std::string> argv{kArj, "x", "-y", "-i"};
    AddPassword(argv, request);
    argv.insert(argv.end(), {archive, dir + "/"});
    return Checked(RunHostTool(argv, ""), request);
  }

  // A stored name beginning with a dot would make the host arj loop (see cannotUnpack):
  // the files beside it are then stored from the directory above, under their directory's
  // name, so that the tree stays together and every name can be unpacked.
  std::string adjustStoredNames(std::vector<SourceFile>& files,
                                std::vector<std::string>& notes) const override {
    std::set<std::string> moved;
    for (auto& f : files) {
      const std::string base = BaseOf(f);
      if (!LoopsHostArj(f.stored) && moved.count(base) == 0) continue;
      if (base == "/") {
        return ShownName(f.hostPath) + " cannot be stored in an ARJ archive on this machine "
               "(a name beginning with a dot, in the root directory)";
      }
      if (moved.insert(base).second) {
        notes.push_back("Names beginning with a dot cannot be stored at the top of an ARJ "
                        "archive on this machine: the files of " + ShownName(base) +
                        " are stored under " + Visible(base.substr(base.find_last_of('/') + 1)) +
                        "/.");
      }
    }
    for (auto& f : files) {
      const std::string base = BaseOf(f);
      if (moved.count(base) != 0) f.stored = base.substr(base.find_last_of('/') + 1) + "/" + f.stored;
    }
    return {};
  }

  ToolResult create(const std::string& archive, const Request& request,
                    const std::vector<SourceFile>& files, const std::string&) override {
    ToolResult r;
    for (const auto& group : GroupByBase(files)) {
      for (const auto& batch : Batches(group.names)) {
        std::vector<std::string> argv{kArj, "a", "-y", "-i"};
        if (!request.method.empty()) argv.push_back(request.method);
        if (request.includeHidden) argv.push_back("-a1");
        AddPassword(argv, request);
        argv.push_back(archive);
        argv.push_back("--");
        argv.insert(argv.end(), batch.begin(), batch.end());
        HostRun run = RunHostTool(argv, group.base);
        r.output += CleanOutput(run.output);
        if (!run.succeeded()) {
          r.error = ArjFailure(run, request);
          return r;
        }
      }
    }
    r.ok = true;
    return r;
  }

  // The host arj turns an archive into a program in place, and only with -je (its -je1
  // makes programs that fail).
  ToolResult selfExtractor(const std::string& archive, const Request& request,
                           const std::string& program, const std::string& work) override {
    ToolResult r;
    const std::string copy = work + "/work.arj";
    if (std::string failure = CopyFile(archive, copy); !failure.empty()) {
      r.error = "cannot copy the archive (" + failure + ")";
      return r;
    }
    HostRun run = RunHostTool({kArj, "y", "-y", "-je", copy}, work);
    r.output = CleanOutput(run.output);
    std::string head(4, '\0');
    std::ifstream(copy, std::ios::binary).read(head.data(), 4);
    if (!run.succeeded() || head != "\x7F" "ELF") {
      r.error = run.exitCode == 7 ? "this machine's arj cannot make a program of an archive "
                                    "protected by a password"
                                  : ArjFailure(run, request);
      return r;
    }
    const ToolResult before = names(archive, request);
    const ToolResult after = names(copy, request);
    if (!before.ok || !after.ok || before.names != after.names) {
      r.error = "the program made does not hold the archive's files";
      return r;
    }
    if (std::string failure = Commit(copy, program, true); !failure.empty()) {
      r.error = failure;
      return r;
    }
    r.ok = true;
    return r;
  }
 private:
  // "arj v" names every member in full on a line "001) name"; the next line begins with
  // the version, the host and the original size.
  ToolResult Listing(const std::string& archive, const Request& request,
                     std::vector<Listed>& members) {
    HostRun run = RunHostTool({kArj, "v", "-y", archive}, "");
    ToolResult r = Checked(run, request);
    if (!r.ok) return r;
    const auto lines = Lines(run.output);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const auto at = line.find(") ");
      if (at == std::string::npos || at == 0) continue;
      bool digits = true;
      for (std::size_t k = 0; k < at; ++k) {
        digits = digits && std::isdigit(static_cast<unsigned char>(line[k]));
      }
      if (!digits) continue;
      Listed m{line.substr(at + 2), 0};
      if (i + 1 < lines.size()) {
        std::istringstream next(lines[i + 1]);
        std::string version, host;
        next >> version >> host >> m.size;
      }
      members.push_back(m);
    }
    return r;
  }

  // The host arj pauses two seconds for every file a wrong password fails, so the password
  // is tried on one file first.
  ToolResult PasswordCheck(const std::string& archive, const Request& request) {
    ToolResult r;
    r.ok = true;
    if (!request.password) return r;
    std::vector<Listed> members;
    if (!Listing(archive, request, members).ok) return r;  // the full run will tell
    for (const auto& m : members) {
      if (m.size <= 0 || m.name.find_first_of("*?") != std::string::npos) continue;
      std::vector<std::string> argv{kArj, "t", "-y", "-i"};
      AddPassword(argv, request);
      argv.insert(argv.end(), {archive, m.name});
      return Checked(RunHostTool(argv, ""), request);
    }
    return r;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeArjBackend() { return std::make_unique<ArjBackend>(); }

}  // namespace dosarc
