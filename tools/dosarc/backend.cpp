/*
 * Gives the format backends their common ground: default refusals for operations a format lacks,
 * cleanup of host tool output, one-line failure reasons, and the grouping of source files for
 * command lines. Raw output is split by Lines inside CleanOutput, while GroupByBase settles the
 * directory a tool starts in and Batches divides names into runs. BackendFor picks the
 * implementation for a format. No state is kept between calls.
 */
#include "backend.h"

#include <map>

namespace dosarc {

ToolResult Backend::create(const std::string&, const Request&, const std::vector<SourceFile>&,
                           const std::string&) {
  return {false, "", "this machine cannot make these archives", {}};
}

ToolResult Backend::selfExtractor(const std::string&, const Request&, const std::string&,
                                  const std::string&) {
  return {false, "", "this machine cannot make self-extracting programs of this kind", {}};
}

std::string Backend::comparable(const std::string& name) const {
  std::string out = name;
  // The detour through unsigned char matters: tolower is undefined for negative values, which
  // bytes above 0x7F become where char is signed.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "", "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string CleanOutput(const std::string& raw, std::size_t maxLines) {
  std::vector<std::string> kept;
  for (const auto& line : Lines(raw)) {
    std::string shown;
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '\r') {
        shown.clear();  // the tool wrote over its own line
      } else if (c == '\b') {
        if (!shown.empty()) shown.pop_back();
      } else if ((u < 0x20 && c != '\t') || u == 0x7F) {
        shown += '^';  // as Visible writes it; other bytes stay, listings are parsed
        shown += u == 0x7F ? '?' : static_cast<char>(u + 0x40);
      } else {
        shown += c;
      }
    }
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) shown.pop_back();
    kept.push_back(shown);
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  std::string out;
  // Trailing empty lines are already gone, so they use up none of maxLines. With 5 lines kept and
  // a limit of 2, output starts at index 3.
  const std::size_t first = kept.size() > maxLines ? kept.size() - maxLines : 0;
  for (std::size_t i = first; i < kept.size(); ++i) out += kept[i] + "\n";
  return out;
}

// The order counts: a stopped run may also carry a nonzero exit code, so the specific causes are
// tested first. The last line serves a run that ended normally but whose result did not hold up.
std::string RunFailure(const HostRun& run, const std::string& tool) {
  if (run.interrupted) return "interrupted";
  if (!run.started) return tool + " could not be started";
  if (run.timedOut) return tool + " took too long and was stopped";
  if (run.stalled) {
    return tool + " showed no sign of work for " +
           std::to_string(HostLimits{}.stall.count()) +
           " seconds (nothing printed, read or written) and was stopped";
  }
  if (run.capped) return tool + " printed too much (a question no one can answer?) and was stopped";
  if (run.exitCode != 0) return tool + " reported an error (exit code " + std::to_string(run.exitCode) + ")";
  return tool + " did not do what it was asked";
}

std::vector<FileGroup> GroupByBase(const std::vector<SourceFile>& files) {
  std::vector<FileGroup> groups;
  std::map<std::string, std::size_t> index;
  for (const auto& f : files) {
    // Needs hostPath to end in stored. "/home/a/docs/x.txt" with "docs/x.txt" gives 18 - 10 = 8,
    // and dropping the slash leaves "/home/a".
    const std::size_t cut = f.hostPath.size() - f.stored.size();
    std::string base = f.hostPath.substr(0, cut > 0 ? cut - 1 : 0);
    if (base.empty()) base = "/";
    auto [it, fresh] = index.emplace(base, groups.size());
    if (fresh) groups.push_back({base, {}});
    groups[it->second].names.push_back(f.stored);
  }
  return groups;
}

std::vector<std::vector<std::string>> Batches(const std::vector<std::string>& names) {
  constexpr std::size_t kBatchBytes = 64 * 1024;
  std::vector<std::vector<std::string>> batches;
  // Starting full makes the first name open a batch, so back() is never called on an empty list.
  std::size_t bytes = kBatchBytes;
  for (const auto& name : names) {
    if (bytes + name.size() + 1 > kBatchBytes) {
      batches.emplace_back();
      bytes = 0;
    }
    batches.back().push_back(name);
    bytes += name.size() + 1;
  }
  return batches;
}

std::unique_ptr<Backend> MakeZipBackend();
std::unique_ptr<Backend> MakeArjBackend();
std::unique_ptr<Backend> MakeLzhBackend();
std::unique_ptr<Backend> MakeArcBackend();
std::unique_ptr<Backend> MakeUnarBackend();

std::unique_ptr<Backend> BackendFor(Format format) {
  switch (format) {
    case Format::Zip: return MakeZipBackend();
    case Format::Arj: return MakeArjBackend();
    case Format::Lzh: return MakeLzhBackend();
    case Format::Arc: return MakeArcBackend();
    case Format::Zoo:
    case Format::Pak:
    case Format::Rar: return MakeUnarBackend();
    // Callers must be ready for null here.
    default: return nullptr;
  }
}

}  // namespace dosarc
