#include "operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "backend.h"
#include "format_sniff.h"
#include "staging.h"

namespace dosarc {

namespace {

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

int Failed(const std::string& why) {
  Say("Error: " + why + (why.ends_with(".") ? "" : "."));
  std::fflush(stdout);
  return 1;
}

// The last lines a failing tool printed, so the user sees its own words.
void ShowTail(const ToolResult& r) {
  std::string tail = CleanOutput(r.output, 12);
  if (!tail.empty()) std::printf("%s", tail.c_str());
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// "an ARJ archive": the article as the format's name is spoken, letter by letter or not.
std::string Kind(Format format) {
  const bool an = format == Format::Arc || format == Format::Arj || format == Format::Lzh;
  return std::string(an ? "an " : "a ") + InfoOf(format).name + " archive";
}

// Opens the archive a read operation names: it must be there and be what its name says.
HostFile ReadableArchive(const Request& request) {
  HostFile archive = ResolveExisting(request.archive);
  if (!archive.error.empty()) return archive;
  struct stat st {};
  if (::stat(archive.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !LooksLike(request.format, archive.path)) {
    return {"", ShownName(archive.path) + " is not " + Kind(request.format)};
  }
  return archive;
}

// Every member the archive names is in the work directory (names compared as DOS does).
std::string CheckUnpacked(const Backend& backend, const std::vector<std::string>& names,
                          const std::string& dir) {
  std::set<std::string> present;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    present.insert(backend.comparable(it->path().lexically_relative(dir).string()));  // links unresolved
  }
  for (std::string name : names) {
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (!name.empty() && present.count(backend.comparable(name)) == 0) {
      return Visible(name) + " was not unpacked";
    }
  }
  return {};
}

// The host tools name the archive by its host path; the user knows it by its DOS name.
void ShowOutput(std::string output, const std::string& hostPath) {
  const std::string shown = ShownName(hostPath);
  for (std::size_t at = 0; (at = output.find(hostPath, at)) != std::string::npos;
       at += shown.size()) {
    output.replace(at, hostPath.size(), shown);
  }
  std::printf("%s", output.c_str());
}

int List(Backend& backend, const Request& request) {
  const HostFile archive = ReadableArchive(request);
  if (!archive.error.empty()) return Failed(archive.error);
  const ToolResult r = backend.list(archive.path, request);
  ShowOutput(r.output, archive.path);
  return r.ok ? 0 : Failed(r.error);
}

int Test(Backend& backend, const Request& request) {
  const HostFile archive = ReadableArchive(request);
  if (!archive.error.empty()) return Failed(archive.error);
  Say("Testing " + ShownName(archive.path));
  const ToolResult r = backend.test(archive.path, request);
  ShowOutput(r.output, archive.path);
  if (!r.ok) return Failed(r.error);
  Say("No errors found in " + ShownName(archive.path) + ".");
  return 0;
}

// Reads the members and refuses an archive that must not be unpacked here, before any
// tool unpacks it; "" when it may be.
std::string Vetted(Backend& backend, const std::string& archive, const Request& request) {
  const MemberList list = backend.members(archive, request);
  if (!list.ok) return list.error;
  return RefusedMembers(backend, list.members);
}

int Unpack(Backend& backend, const Request& request) {
  const HostFile archive = ReadableArchive(request);
  if (!archive.error.empty()) return Failed(archive.error);
  const HostFile dest = ResolveDirectory(request.destination);
  if (!dest.error.empty()) return Failed(dest.error);
  if (std::string refused = Vetted(backend, archive.path, request); !refused.empty()) {
    return Failed(refused + ". Nothing was unpacked");
  }
  WorkDir work(dest.path);
  if (!work.ok()) return Failed(work.error());
  const ToolResult r = backend.extract(archive.path, request, work.path());
  if (!r.ok) {
    ShowTail(r);
    return Failed(r.error + ". Nothing was unpacked");
  }
  const ToolResult listed = backend.names(archive.path, request);
  if (!listed.ok) return Failed(listed.error + ". Nothing was unpacked");
  if (std::string missing = CheckUnpacked(backend, listed.names, work.path()); !missing.empty()) {
    return Failed(missing + ". Nothing was unpacked");
  }
  if (Interrupted()) return Failed("interrupted. Nothing was unpacked");
  const Placement placed = PlaceFiles(work.path(), dest.path, request.withDirectories,
                                      request.overwrite);
  for (const auto& note : placed.notes) Say(note);
  for (const auto& path : placed.placed) Say("  Extracting: " + ShownName(path));
  if (!placed.error.empty()) return Failed(placed.error);
  if (placed.placed.empty()) return Failed("the archive holds no files");
  Say(std::to_string(placed.placed.size()) + " file(s) unpacked to " + ShownName(dest.path) + ".");
  return 0;
}

int Pack(Backend& backend, const Request& request) {
  const HostFile target = ResolveNew(request.archive);
  if (!target.error.empty()) return Failed(target.error);
  const bool existed = Exists(target.path);
  if (existed && !LooksLike(request.format, target.path)) {
    return Failed(ShownName(target.path) + " exists and is not " + Kind(request.format) +
                  "; it was left as it was");
  }
  Selection selection = SelectSources(request, {target.path});
  if (!selection.error.empty()) return Failed(selection.error);
  std::vector<std::string> notes;
  if (std::string failure = backend.adjustStoredNames(selection.files, notes); !failure.empty()) {
    return Failed(failure + ". The archive was not made");
  }
  for (const auto& note : notes) Say(note);
  std::map<std::string, std::string> stored;  // lower-case stored name -> host path
  for (const auto& f : selection.files) {
    const auto [it, fresh] = stored.emplace(Lower(backend.storedName(f)), f.hostPath);
    if (!fresh) {
      return Failed("two files would be stored under one name, " + Visible(backend.storedName(f)) +
                    ": " + ShownName(it->second) + " and " + ShownName(f.hostPath) +
                    " (keep the paths, or pack them apart)");
    }
  }
  WorkDir work(ParentOf(target.path));
  if (!work.ok()) return Failed(work.error());
  const std::string building = work.path() + "/work" + InfoOf(request.format).extension;
  if (existed) {
    if (std::string failure = CopyFile(target.path, building); !failure.empty()) {
      return Failed("cannot copy " + ShownName(target.path) + " (" + failure + ")");
    }
  }
  const ToolResult made = backend.create(building, request, selection.files, work.path());
  if (!made.ok) {
    ShowTail(made);
    return Failed(made.error + ". The archive was not made");
  }
  // By the names the archive itself holds: a tool's listing may show some in its own way.
  const MemberList listed = backend.members(building, request);
  std::set<std::string> inside;
  for (const auto& m : listed.members) inside.insert(Lower(m.name));
  for (const auto& f : selection.files) {
    if (!listed.ok || inside.count(Lower(backend.storedName(f))) == 0) {
      ShowTail(made);
      return Failed(ShownName(f.hostPath) + " did not get into the archive. The archive was not made");
    }
  }
  const ToolResult tested = backend.test(building, request);
  if (!tested.ok) {
    ShowTail(tested);
    return Failed("the archive made fails its test (" + tested.error + "); it was not kept");
  }
  if (std::string failure = Commit(building, target.path, existed); !failure.empty()) {
    return Failed("cannot write " + ShownName(target.path) + " (" + failure + ")");
  }
  for (const auto& f : selection.files) Say("  Adding: " + ShownName(f.hostPath));
  Say(std::to_string(selection.files.size()) + " file(s) packed into " +
      ShownName(target.path) + ".");
  return 0;
}

int SelfExtract(Backend& backend, const Request& request) {
  const HostFile archive = ReadableArchive(request);
  if (!archive.error.empty()) return Failed(archive.error);
  HostFile dest{ParentOf(archive.path), ""};
  if (!request.destination.empty()) dest = ResolveDirectory(request.destination);
  if (!dest.error.empty()) return Failed(dest.error);
  std::string name = archive.path.substr(archive.path.find_last_of('/') + 1);
  name = Lower(name.substr(0, name.find('.'))) + ".exe";
  const std::string target = (dest.path == "/" ? "" : dest.path) + "/" + name;
  if (Exists(target)) return Failed(ShownName(target) + " exists; it was not overwritten");
  if (std::string refused = Vetted(backend, archive.path, request); !refused.empty()) {
    return Failed(refused + ". No program was made");
  }
  WorkDir work(dest.path);
  if (!work.ok()) return Failed(work.error());
  const std::string program = work.path() + "/work.exe";
  const ToolResult r = backend.selfExtractor(archive.path, request, program, work.path());
  if (!r.ok) {
    ShowTail(r);
    return Failed(r.error);
  }
  if (std::string failure = Commit(program, target, false); !failure.empty()) {
    return Failed("cannot write " + ShownName(target) + " (" + failure + ")");
  }
  Say("Self-extracting program made: " + ShownName(target));
  return 0;
}

}  // namespace

int CarryOut(const Request& request) {
  const std::string format = InfoOf(request.format).name;
  std::unique_ptr<Backend> backend = BackendFor(request.format);
  if (!backend) {
    return Failed("this machine has no archiver that can make or read " + format + " archives");
  }
  if (request.operation == Operation::Pack && !backend->canMake()) {
    Say(format + ": this machine can read, list and test " + format +
        " archives, but cannot make them.");
    return 1;
  }
  if (request.operation == Operation::SelfExtract && !backend->canMakeSelfExtractor()) {
    Say(format + ": this machine cannot make self-extracting " + format + " programs.");
    return 1;
  }
  for (const auto& need : backend->needs(request.operation)) {
    if (!HostToolPresent(need.path)) {
      return Failed(format + " needs " + need.path + " (Debian package " + need.package +
                    "), which this machine lacks");
    }
  }
  for (const auto& note : request.notes) Say(note);
  int code = 1;
  switch (request.operation) {
    case Operation::List: code = List(*backend, request); break;
    case Operation::Test: code = Test(*backend, request); break;
    case Operation::Unpack: code = Unpack(*backend, request); break;
    case Operation::Pack: code = Pack(*backend, request); break;
    case Operation::SelfExtract: code = SelfExtract(*backend, request); break;
  }
  std::fflush(stdout);
  return code;
}

}  // namespace dosarc
