// The names of one host directory as DOS sees them: every host name with its DOS name
// (its own when it is a valid 8.3 name, otherwise an alias), in DOS name order.
//
// The aliases follow from the directory's contents alone: host names are taken in byte
// order, a valid name keeps its own DOS name unless an earlier one has it already (names
// that differ only in case), and the others get STEM~N.EXT with the lowest free N. So the
// program and a child program reading the same directory agree on every alias.
//
// Listings are cached per directory and used again while the directory's change times stay
// the same; a directory changed within the last moments is read afresh every time, because
// a change right after the reading could leave its time stamp as it was.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
  std::unordered_map<std::string, std::size_t> byDos_, byHostUpper_, byHost_;
};

// The listing of a host directory, or null with `error` set to the errno value.
std::shared_ptr<const DirectoryListing> ListHostDirectory(const std::string& hostDir, int& error);

// How long after its last change a directory's listing is read afresh at every use.
void SetListingTrustMargin(std::chrono::nanoseconds margin);
inline constexpr std::chrono::seconds kDefaultListingTrustMargin{2};

}  // namespace vardeno
