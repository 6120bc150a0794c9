// ARJ with the open-source ARJ port, which takes the DOS switches as they are.
#include <cctype>
#include <fstream>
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

ToolResult Checked(const HostRun& run, const Request& request) {
  ToolResult r;
  r.output = CleanOutput(run.output);
  r.ok = run.succeeded();
  if (!r.ok) r.error = ArjFailure(run, request);
  return r;
}

struct Member {
  std::string name;
  long long size = 0;
};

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
    std::vector<Member> members;
    ToolResult r = Members(archive, request, members);
    for (const auto& m : members) r.names.push_back(m.name);
    return r;
  }

  ToolResult extract(const std::string& archive, const Request& request,
                     const std::string& dir) override {
    if (ToolResult early = PasswordCheck(archive, request); !early.ok) return early;
    std::vector<std::string> argv{kArj, "x", "-y", "-i"};
    AddPassword(argv, request);
    argv.insert(argv.end(), {archive, dir + "/"});
    return Checked(RunHostTool(argv, ""), request);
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
  ToolResult Members(const std::string& archive, const Request& request,
                     std::vector<Member>& members) {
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
      Member m{line.substr(at + 2), 0};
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
    std::vector<Member> members;
    if (!Members(archive, request, members).ok) return r;  // the full run will tell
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
