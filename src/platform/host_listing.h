// The names of one host directory as DOS sees them: every host name with its DOS name
// (its own when it is a valid 8.3 name, otherwise an alias), in DOS name order.
//
// The aliases follow from the directory's contents alone: host names are taken in byte
// order, a valid name keeps its own DOS name unless an earlier one has it already (names
// that differ only in case), and the others get STEM~N.EXT with the lowest free N. So the
// program and a child program reading the same directory agree on every alias.
//
// Listings are cached per directory and used again while the directory's change times stay
// the same. A directory changed within the last moments (less than its file system's time
// stamp tick ago) could change again without its time stamps showing it; its listing is
// used again only for a short grace, so such a change shows at most that much later.
// The program's own changes (dos_directory.h) forget the listing of the directory at once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace vardeno {

struct ListedName {
  std::string host;         // the host's name, bytes as they are
  std::string dos;          // CP865, upper case, 8.3
  unsigned char hostType;   // dirent d_type; DT_UNKNOWN when the host does not tell
};

class DirectoryListing {
 public:
  // From the host names of one directory ("." and ".." left out), in any order.
  explicit DirectoryListing(std::vector<std::pair<std::string, unsigned char>> hostNames);

  // In DOS name order.
  const std::vector<ListedName>& names() const { return names_; }

  // A typed name part (CP865, any case): its DOS name, or else a host name that matches it
  // without regard to case (so a long host name can be typed in full). Null when none does.
  const ListedName* findTyped(std::string_view cp865) const;
  // The entry of an exact host name.
  const ListedName* findHost(std::string_view host) const;

 private:
  std::vector<ListedName> names_;
  std::vector<std::uint32_t> byHost_;  // indexes into names_, in host byte order
  // Upper-case CP865 forms of host names shown under an alias, with their index.
  std::vector<std::pair<std::string, std::uint32_t>> byTypedForm_;
};

// The listing of a host directory, or null with `error` set to the errno value.
std::shared_ptr<const DirectoryListing> ListHostDirectory(const std::string& hostDir, int& error);

// After a change to a directory, or after a child program ran.
void ForgetHostDirectory(const std::string& hostDir);
void ForgetHostDirectories();

// Around a change that leaves a directory's names as they were (a file made and removed
// again): a listing that was current before it is kept under the new time stamps.
struct ListingStamp {
  bool current = false;
};
ListingStamp StampBeforeChange(const std::string& hostDir);
void KeepAfterChange(const std::string& hostDir, const ListingStamp& stamp);

inline constexpr std::chrono::milliseconds kListingGrace{50};
// For tests: how long a directory must have stood still before its listing is kept
// (nullopt: what its file system's time stamps need). kKeepUntilForgotten keeps every
// listing, whatever the time stamps say, until the program forgets it.
void SetListingTrustMargin(std::optional<std::chrono::nanoseconds> margin);
inline constexpr std::chrono::nanoseconds kKeepUntilForgotten = std::chrono::nanoseconds::min();

}  // namespace vardeno
