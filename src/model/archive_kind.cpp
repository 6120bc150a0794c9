#include "model/archive_kind.h"

#include "model/archiver_table.h"
#include "model/program_state.h"

namespace vardeno {

void ArchiveKindFromName(ProgramState& state, std::string_view entry) {
  std::string_view name = entry.substr(0, 14);
  ShortString<3>& ext = state.ArchiveExt;
  ext = "   ";
  if (!name.empty()) name.remove_suffix(1);
  // From the right up to the first dot; more than three characters is no kind.
  int position = 3;
  bool tooLong = false;
  for (auto c = name.rbegin(); c != name.rend() && *c != '.'; ++c) {
    if (position == 0) {
      tooLong = true;
      break;
    }
    ext.at(static_cast<std::size_t>(position--)) = *c;
  }
  bool matched = false;
  if (!tooLong) {
    if (ext == " HA") ext = "HA";
    for (int method = 1; method <= 11; ++method) {
      if (ext == ProfileOf(method)->extension) {
        state.setup.Method = static_cast<std::uint8_t>(method);
        matched = true;
        break;
      }
    }
  }
  if (!matched) ext = "TMP";
  LoadArchiverProfile(state);
}

}  // namespace vardeno
