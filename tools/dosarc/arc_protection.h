// ARC's protection, which PAK shares: each entry's data XORed with the upper-case password,
// begun anew for each entry. arc 5.21 applies it twice to some stored entries, so that
// nothing reads them back; the stand-ins pack without it and protect the entries here.
#pragma once

#include <set>
#include <string>

namespace dosarc {

// XORs, in place, the data of the entries of `archive` named in `names` (every entry when
// `all`) with the upper case of `password`; "" or why not. Every name must be found.
std::string ProtectArcEntries(const std::string& archive, const std::set<std::string>& names,
                              const std::string& password, bool all = false);

}  // namespace dosarc
