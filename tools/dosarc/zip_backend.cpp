// ZIP with Info-ZIP: zip makes, unzip reads, unzipsfx is the self-extracting stub.
#include <sys/stat.h>

#include <fstream>

#include "backend.h"

namespace dosarc {

namespace {

constexpr const char* kZip = "/usr/bin/zip";
constexpr const char* kUnzip = "/usr/bin/unzip";
constexpr const char* kUnzipSfx = "/usr/bin/unzipsfx";

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

void AddPassword(std::vector<std::string>& argv, const Request& request) {
  if (request.password) {
    argv.push_back("-P");
    argv.push_back(*request.password);
  }
}

// Why unzip failed, from what it printed.
std::string UnzipFailure(const HostRun& run) {
  // 82: no file could be decrypted.
  if (Contains(run.output, "incorrect password") || run.exitCode == 82) return "wrong password";
  if (Contains(run.output, "unable to get password")) {
    return "the archive is protected by a password, and none was given";
  }
  if (Contains(run.output, "bad CRC")) return "CRC error: the archive is damaged";
  if (Contains(run.output, "End-of-central-directory signature not found") ||
      Contains(run.output, "cannot find zipfile directory")) {
    return "the archive is damaged or cut short";
  }
  return RunFailure(run, "unzip");
}

class ZipBackend : public Backend {
 public:
  std::vector<HostNeed> needs(Operation operation) const override {
    std::vector<HostNeed> out{{kUnzip, "unzip"}};
    if (operation == Operation::Pack || operation == Operation::SelfExtract) {
      out.push_back({kZip, "zip"});
    }
    if (operation == Operation::SelfExtract) out.push_back({kUnzipSfx, "unzip"});
    return out;
  }
  bool canMake() const override { return true; }
  bool canMakeSelfExtractor() const override { return true; }

  ToolResult list(const std::string& archive, const Request&) override {
    HostRun run = RunHostTool({kUnzip, "-v", archive}, "");
    ToolResult r;
    r.output = CleanOutput(run.output);
    r.ok = run.succeeded();
    if (!r.ok) r.error = UnzipFailure(run);
    return r;
  }

  ToolResult test(const std::string& archive, const Request& request) override {
    std::vector<std::string> argv{kUnzip, "-t"};
    AddPassword(argv, request);
    argv.push_back(archive);
    HostRun run = RunHostTool(argv, "");
    ToolResult r;
    r.output = CleanOutput(run.output);
    r.ok = run.succeeded() && Contains(run.output, "No errors detected");
    if (!r.ok) r.error = UnzipFailure(run);
    return r;
  }

  ToolResult names(const std::string& archive, const Request&) override {
    HostRun run = RunHostTool({kUnzip, "-Z1", archive}, "");
    ToolResult r;
    r.ok = run.succeeded();
    if (!r.ok) {
      r.error = UnzipFailure(run);
      return r;
    }
    for (auto& line : Lines(run.output)) {
      if (!line.empty()) r.names.push_back(line);
    }
    return r;
  }

  ToolResult extract(const std::string& archive, const Request& request,
                     const std::string& dir) override {
    std::vector<std::string> argv{kUnzip, "-q", "-o"};  // -o: the work directory is ours
    AddPassword(argv, request);
    argv.insert(argv.end(), {archive, "-d", dir});
    HostRun run = RunHostTool(argv, "");
    ToolResult r;
    r.output = CleanOutput(run.output);
    r.ok = run.succeeded();
    if (!r.ok) r.error = UnzipFailure(run);
    return r;
  }

  ToolResult create(const std::string& archive, const Request& request,
                    const std::vector<SourceFile>& files, const std::string&) override {
    ToolResult r;
    for (const auto& group : GroupByBase(files)) {
      for (const auto& batch : Batches(group.names)) {
        // -nw: names are names, never patterns; -D: no directory entries, as PKZIP.
        std::vector<std::string> argv{kZip, "-q", "-nw", "-D"};
        if (request.level >= 0) argv.push_back("-" + std::to_string(request.level));
        AddPassword(argv, request);
        argv.push_back(archive);
        argv.push_back("--");
        argv.insert(argv.end(), batch.begin(), batch.end());
        HostRun run = RunHostTool(argv, group.base);
        r.output += CleanOutput(run.output);
        if (!run.succeeded()) {
          r.error = RunFailure(run, "zip");
          return r;
        }
      }
    }
    r.ok = true;
    return r;
  }

  ToolResult selfExtractor(const std::string& archive, const Request& request,
                           const std::string& program, const std::string&) override {
    ToolResult r;
    {
      std::ofstream out(program, std::ios::binary);
      std::ifstream stub(kUnzipSfx, std::ios::binary);
      std::ifstream zip(archive, std::ios::binary);
      out << stub.rdbuf() << zip.rdbuf();
      if (!out.flush()) {
        r.error = "cannot write the program";
        return r;
      }
    }
    ::chmod(program.c_str(), 0755);
    // The stub in front moves every offset; zip -A puts them right.
    HostRun run = RunHostTool({kZip, "-A", program}, "");
    if (!run.succeeded()) {
      r.error = RunFailure(run, "zip -A");
      return r;
    }
    const ToolResult before = names(archive, request);
    const ToolResult after = names(program, request);
    r.ok = before.ok && after.ok && before.names == after.names;
    if (!r.ok) r.error = "the program made does not hold the archive's files";
    return r;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeZipBackend() { return std::make_unique<ZipBackend>(); }

}  // namespace dosarc
