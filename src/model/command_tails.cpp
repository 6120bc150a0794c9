#include "model/command_tails.h"

#include "model/setup_record.h"

namespace vardeno {

ShortString<140> PackTail(const SetupRecord& r) {
  ShortString<140> line;
  for (std::size_t slot = 1; slot <= r.PackSwitches.size(); ++slot) line.append(r.PackSwitches[slot]);
  line.append(r.ToPath);
  line.append(r.ArchiveName);
  line.append(" ");
  line.append(r.FromDir);
  line.append(r.FileMask);
  return line;
}

ShortString<140> UnpackTail(const SetupRecord& r) {
  ShortString<140> line;
  for (std::size_t slot = 1; slot <= r.UnpackSwitches.size(); ++slot) {
    line.append(r.UnpackSwitches[slot]);
  }
  line.append(r.FromDir);
  line.append(r.ArchiveName);
  line.append(" ");
  line.append(r.ToPath);
  return line;
}

}  // namespace vardeno
