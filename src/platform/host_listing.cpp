#include "platform/host_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "platform/dos_names.h"

namespace vardeno {

namespace {

std::string StemKey(const AliasParts& parts) { return parts.stem + '.' + parts.extension; }

}  // namespace

DirectoryListing::DirectoryListing(std::vector<std::pair<std::string, unsigned char>> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  names_.reserve(hostNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size() * 2);
  std::vector<std::size_t> needAlias;
  for (auto& [host, type] : hostNames) {
    std::string dos;
    if (const auto cp = HostNameAsCp865(host); cp && IsDosName(*cp)) {
      std::string upper = DosUpper(*cp);
      if (taken.insert(upper).second) dos = std::move(upper);
    }
    if (dos.empty()) needAlias.push_back(names_.size());
    names_.push_back(ListedName{std::move(host), std::move(dos), type});
  }
  // The next number to try per stem, so that thousands of names of one stem stay linear.
  std::unordered_map<std::string, unsigned> nextNumber;
  for (const std::size_t i : needAlias) {
    const AliasParts parts = AliasPartsOf(names_[i].host);
    unsigned& number = nextNumber.try_emplace(StemKey(parts), 1).first->second;
    std::string alias;
    do {
      alias = AliasName(parts, number++);
    } while (!taken.insert(alias).second);
    names_[i].dos = std::move(alias);
  }
  std::sort(names_.begin(), names_.end(),
            [](const ListedName& a, const ListedName& b) { return a.dos < b.dos; });
  byDos_.reserve(names_.size());
  byHost_.reserve(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    byDos_.emplace(names_[i].dos, i);
    byHost_.emplace(names_[i].host, i);
  }
  // Host names without regard to case; where two differ only in case, the one first in
  // host byte order answers, as it does for the DOS names.
  std::vector<std::size_t> inHostOrder(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) inHostOrder[i] = i;
  std::sort(inHostOrder.begin(), inHostOrder.end(),
            [&](std::size_t a, std::size_t b) { return names_[a].host < names_[b].host; });
  for (const std::size_t i : inHostOrder) {
    if (const auto cp = HostNameAsCp865(names_[i].host)) byHostUpper_.emplace(DosUpper(*cp), i);
  }
}

const ListedName* DirectoryListing::findTyped(std::string_view typed) const {
  const std::string upper = DosUpper(typed);
  if (const auto it = byDos_.find(upper); it != byDos_.end()) return &names_[it->second];
  if (const auto it = byHostUpper_.find(upper); it != byHostUpper_.end()) {
    return &names_[it->second];
  }
  return nullptr;
}

const ListedName* DirectoryListing::findHost(std::string_view host) const {
  const auto it = byHost_.find(std::string(host));
  return it == byHost_.end() ? nullptr : &names_[it->second];
}

namespace {

struct CacheSlot {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  bool trusted = false;
  std::uint64_t lastUse = 0;
  std::shared_ptr<const DirectoryListing> listing;
};

constexpr std::size_t kCacheSlots = 32;

std::unordered_map<std::string, CacheSlot> cache;
std::uint64_t useCounter = 0;
std::chrono::nanoseconds trustMargin = kDefaultListingTrustMargin;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds AsDuration(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

void EvictLeastRecentlyUsed() {
  if (cache.size() < kCacheSlots) return;
  auto oldest = cache.begin();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->second.lastUse < oldest->second.lastUse) oldest = it;
  }
  cache.erase(oldest);
}

}  // namespace

void SetListingTrustMargin(std::chrono::nanoseconds margin) {
  trustMargin = margin;
  cache.clear();
}

std::shared_ptr<const DirectoryListing> ListHostDirectory(const std::string& hostDir,
                                                          int& error) {
  const std::string dir = hostDir.empty() ? "/" : hostDir;
  struct stat before {};
  if (::stat(dir.c_str(), &before) != 0) {
    error = errno;
    return nullptr;
  }
  if (!S_ISDIR(before.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  auto found = cache.find(dir);
  if (found != cache.end()) {
    CacheSlot& slot = found->second;
    if (slot.trusted && slot.device == before.st_dev && slot.inode == before.st_ino &&
        SameTime(slot.modified, before.st_mtim) && SameTime(slot.changed, before.st_ctim)) {
      slot.lastUse = ++useCounter;
      return slot.listing;
    }
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) {
    error = errno;
    return nullptr;
  }
  std::vector<std::pair<std::string, unsigned char>> hostNames;
  errno = 0;
  while (const dirent* e = ::readdir(handle)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") hostNames.emplace_back(std::string(name), e->d_type);
  }
  const int readError = errno;
  ::closedir(handle);
  if (readError != 0) {
    error = readError;
    return nullptr;
  }
  auto listing = std::make_shared<const DirectoryListing>(std::move(hostNames));
  if (found == cache.end()) {
    EvictLeastRecentlyUsed();
    found = cache.emplace(dir, CacheSlot{}).first;
  }
  CacheSlot& slot = found->second;
  slot.device = before.st_dev;
  slot.inode = before.st_ino;
  slot.modified = before.st_mtim;
  slot.changed = before.st_ctim;
  slot.trusted = AsDuration(before.st_ctim) + trustMargin < AsDuration(now) &&
                 AsDuration(before.st_mtim) + trustMargin < AsDuration(now);
  slot.lastUse = ++useCounter;
  slot.listing = listing;
  error = 0;
  return listing;
}

}  // namespace vardeno
