#include "staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "dos_paths.h"
#include "guard.h"

namespace dosarc {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entry of `dir` called `name` without regard to case (the exact spelling first), or "".
std::string FindEntry(const std::string& dir, const std::string& name) {
  struct stat st {};
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  std::string found;
  if (DIR* handle = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(handle)) {
      if (::strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(handle);
  }
  return found;
}

bool IsRealDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Collect(const std::string& root, const std::string& rel, Tree& tree) {
  DIR* handle = ::opendir((rel.empty() ? root : root + "/" + rel).c_str());
  if (handle == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(handle)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  ::closedir(handle);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string sub = rel.empty() ? name : rel + "/" + name;
    struct stat st {};
    if (::lstat((root + "/" + sub).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Collect(root, sub, tree);
    } else if (S_ISREG(st.st_mode)) {
      tree.files.push_back(sub);
    } else {
      tree.others.push_back(sub);
    }
  }
}

std::string MoveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno == EINVAL || errno == ENOSYS) {  // a file system without the flag
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return {};
    }
  }
  return std::strerror(errno);
}

struct Target {
  std::string staged;  // relative path in the work directory
  std::string path;    // host path in the destination
};

}  // namespace

WorkDir::WorkDir(const std::string& parent) {
  GuardWorkDirsIn(parent);
  std::string pattern = (parent == "/" ? "" : parent) + "/" + WorkDirPrefix() + "XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) {
    path_ = pattern;
  } else {
    error_ = errno == EACCES || errno == EROFS || errno == EPERM
                 ? "Cannot write to " + ShownName(parent) + " (the directory is read-only)"
                 : "Cannot write to " + ShownName(parent) + " (" + std::strerror(errno) + ")";
  }
}

WorkDir::~WorkDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Tree ListTree(const std::string& dir) {
  Tree tree;
  Collect(dir, "", tree);
  return tree;
}

Placement PlaceFiles(const std::string& staged, const std::string& destination,
                     bool withDirectories, bool overwrite) {
  Placement result;
  const Tree tree = ListTree(staged);
  for (const auto& other : tree.others) {
    result.notes.push_back("Skipped (not a plain file): " + Visible(other));
  }
  std::vector<Target> targets;
  std::map<std::string, std::string> taken;  // lower-case target -> archive name
  std::vector<std::string> existing;
  for (const auto& rel : tree.files) {
    std::string wanted = withDirectories ? rel : rel.substr(rel.find_last_of('/') + 1);
    const auto [it, fresh] = taken.emplace(Lower(wanted), rel);
    if (!fresh) {
      result.error = "Two files of the archive would both be written as " + Visible(wanted) +
                     ": " + Visible(it->second) + " and " + Visible(rel) +
                     ". Nothing was unpacked.";
      return result;
    }
    // Walk the destination as DOS would see it: names match without regard to case.
    std::string dir = destination == "/" ? "" : destination;
    bool dirExists = true;
    std::size_t start = 0;
    for (std::size_t slash; (slash = wanted.find('/', start)) != std::string::npos;
         start = slash + 1) {
      const std::string part = wanted.substr(start, slash - start);
      const std::string found = dirExists ? FindEntry(dir.empty() ? "/" : dir, part) : "";
      if (found.empty()) {
        dirExists = false;
        dir += "/" + part;
        continue;
      }
      dir += "/" + found;
      if (!IsRealDirectory(dir)) {
        result.error = ShownName(dir) + " is in the way: it is no directory. Nothing was unpacked.";
        return result;
      }
    }
    const std::string name = wanted.substr(start);
    const std::string found = dirExists ? FindEntry(dir.empty() ? "/" : dir, name) : "";
    std::string target = dir + "/" + (found.empty() ? name : found);
    if (!found.empty()) {
      struct stat st {};
      if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result.error = ShownName(target) + " is in the way: it is no file. Nothing was unpacked.";
        return result;
      }
      if (!overwrite) existing.push_back(target);
    }
    targets.push_back({rel, target});
  }
  if (!existing.empty()) {
    result.error = "Exists, not overwritten: " + ShownName(existing.front());
    if (existing.size() > 1) {
      result.error += " (and " + std::to_string(existing.size() - 1) + " more)";
    }
    result.error += ". Nothing was unpacked.";
    return result;
  }
  for (const auto& t : targets) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(t.path).parent_path(), ec);
    const std::string from = staged + "/" + t.staged;
    std::string failure;
    if (overwrite) {
      if (::rename(from.c_str(), t.path.c_str()) != 0) failure = std::strerror(errno);
    } else {
      failure = MoveNoReplace(from, t.path);
    }
    if (!failure.empty()) {
      result.error = "Cannot write " + ShownName(t.path) + " (" + failure + ")";
      return result;
    }
    result.placed.push_back(t.path);
  }
  return result;
}

std::string Commit(const std::string& finished, const std::string& target, bool replace) {
  if (replace) {
    if (::rename(finished.c_str(), target.c_str()) == 0) return {};
    return std::strerror(errno);
  }
  return MoveNoReplace(finished, target);
}

std::string CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return ec.message();
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) ::chmod(to.c_str(), st.st_mode & 07777);
  return {};
}

}  // namespace dosarc
