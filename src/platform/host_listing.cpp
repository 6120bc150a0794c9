#include "platform/host_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos_names.h"

namespace vardeno {

namespace {

std::string StemKey(const AliasParts& parts) { return parts.stem + '.' + parts.extension; }

}  // namespace

DirectoryListing::DirectoryListing(std::vector<std::pair<std::string, unsigned char>> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  const std::size_t count = hostNames.size();
  // By host order first: the DOS names, and for names shown under an alias their own name
  // in upper case, so that they can be typed in full.
  std::vector<std::string> dos(count), typedForms(count);
  std::unordered_set<std::string_view> taken;
  taken.reserve(count * 2);
  std::vector<std::size_t> needAlias;
  for (std::size_t i = 0; i < count; ++i) {
    if (auto cp = HostNameAsCp865(hostNames[i].first)) {
      std::string upper = DosUpper(*cp);
      if (!IsDosName(upper)) {
        typedForms[i] = std::move(upper);
      } else if (!taken.contains(upper)) {
        dos[i] = std::move(upper);
        taken.insert(dos[i]);
        continue;
      }
    }
    needAlias.push_back(i);
  }
  // The next number to try per stem, so that thousands of names of one stem stay linear.
  std::unordered_map<std::string, unsigned> nextNumber;
  for (const std::size_t i : needAlias) {
    const AliasParts parts = AliasPartsOf(hostNames[i].first);
    unsigned& number = nextNumber.try_emplace(StemKey(parts), 1).first->second;
    do {
      dos[i] = AliasName(parts, number++);
    } while (taken.contains(dos[i]));
    taken.insert(dos[i]);
  }
  taken.clear();
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return dos[a] < dos[b]; });
  std::vector<std::uint32_t> position(count);
  names_.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t i = order[k];
    position[i] = static_cast<std::uint32_t>(k);
    names_.push_back(
        ListedName{std::move(hostNames[i].first), std::move(dos[i]), hostNames[i].second});
  }
  byHost_ = std::move(position);
  for (std::size_t i = 0; i < count; ++i) {
    if (!typedForms[i].empty()) byTypedForm_.emplace_back(std::move(typedForms[i]), byHost_[i]);
  }
  // Stable: of two names that differ only in case, the first in host order answers.
  std::stable_sort(byTypedForm_.begin(), byTypedForm_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const ListedName* DirectoryListing::findTyped(std::string_view typed) const {
  const std::string upper = DosUpper(typed);
  const auto it =
      std::lower_bound(names_.begin(), names_.end(), upper,
                       [](const ListedName& n, const std::string& u) { return n.dos < u; });
  if (it != names_.end() && it->dos == upper) return &*it;
  const auto form = std::lower_bound(byTypedForm_.begin(), byTypedForm_.end(), upper,
                                     [](const std::pair<std::string, std::uint32_t>& f,
                                        const std::string& u) { return f.first < u; });
  if (form != byTypedForm_.end() && form->first == upper) return &names_[form->second];
  return nullptr;
}

const ListedName* DirectoryListing::findHost(std::string_view host) const {
  const auto it =
      std::lower_bound(byHost_.begin(), byHost_.end(), host,
                       [&](std::uint32_t i, std::string_view h) { return names_[i].host < h; });
  if (it != byHost_.end() && names_[*it].host == host) return &names_[*it];
  return nullptr;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

struct CacheSlot {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  bool trusted = false;             // the directory had stood still for the margin
  SteadyClock::time_point readAt;
  std::uint64_t lastUse = 0;
  std::shared_ptr<const DirectoryListing> listing;
};

constexpr std::size_t kCacheSlots = 32;
// How long a directory must have stood still before its listing is kept: longer than the
// file system's time stamp tick, so that no later change can carry the same time stamps.
constexpr std::chrono::milliseconds kFineMargin{100};  // nanosecond time stamps
constexpr std::chrono::seconds kCoarseMargin{2};        // whole seconds (FAT, ext3)

// What the process knows of host directories, shared by every run in it (src/README.md,
// "State outside the run"): each listing is checked against its directory before use.
std::unordered_map<std::string, CacheSlot> cache;
std::uint64_t useCounter = 0;
std::optional<std::chrono::nanoseconds> marginOverride;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::chrono::nanoseconds AsDuration(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

std::chrono::nanoseconds MarginFor(const struct stat& st) {
  if (marginOverride) return *marginOverride;
  const bool wholeSeconds = st.st_ctim.tv_nsec == 0 && st.st_mtim.tv_nsec == 0;
  return wholeSeconds ? std::chrono::nanoseconds(kCoarseMargin) : kFineMargin;
}

bool Matches(const CacheSlot& slot, const struct stat& st) {
  return slot.device == st.st_dev && slot.inode == st.st_ino &&
         SameTime(slot.modified, st.st_mtim) && SameTime(slot.changed, st.st_ctim);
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

void SetListingTrustMargin(std::optional<std::chrono::nanoseconds> margin) {
  marginOverride = margin;
  cache.clear();
}

void ForgetHostDirectory(const std::string& hostDir) {
  cache.erase(hostDir.empty() ? "/" : hostDir);
}

void ForgetHostDirectories() { cache.clear(); }

ListingStamp StampBeforeChange(const std::string& hostDir) {
  const auto found = cache.find(hostDir.empty() ? "/" : hostDir);
  struct stat st {};
  if (found == cache.end() || ::stat(found->first.c_str(), &st) != 0) return {};
  const CacheSlot& slot = found->second;
  return {Matches(slot, st) && (slot.trusted || SteadyClock::now() - slot.readAt < kListingGrace)};
}

void KeepAfterChange(const std::string& hostDir, const ListingStamp& stamp) {
  const std::string dir = hostDir.empty() ? "/" : hostDir;
  const auto found = cache.find(dir);
  struct stat st {};
  if (!stamp.current || found == cache.end() || ::stat(dir.c_str(), &st) != 0) {
    cache.erase(dir);
    return;
  }
  // Fresh time stamps: kept for the grace only, like any listing of a directory just changed.
  CacheSlot& slot = found->second;
  slot.device = st.st_dev;
  slot.inode = st.st_ino;
  slot.modified = st.st_mtim;
  slot.changed = st.st_ctim;
  slot.trusted = false;
  slot.readAt = SteadyClock::now();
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
  const SteadyClock::time_point started = SteadyClock::now();
  auto found = cache.find(dir);
  if (found != cache.end()) {
    CacheSlot& slot = found->second;
    const bool blindly = marginOverride == kKeepUntilForgotten;
    if (blindly ||
        (Matches(slot, before) && (slot.trusted || started - slot.readAt < kListingGrace))) {
      slot.lastUse = ++useCounter;
      error = 0;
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
  const auto margin = MarginFor(before);
  slot.trusted = margin == kKeepUntilForgotten ||
                 (AsDuration(before.st_ctim) + margin < AsDuration(now) &&
                  AsDuration(before.st_mtim) + margin < AsDuration(now));
  slot.readAt = started;
  slot.lastUse = ++useCounter;
  slot.listing = listing;
  error = 0;
  return listing;
}

}  // namespace vardeno
