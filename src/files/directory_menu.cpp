#include "shell/pull_downs.h"
#include "ui/pull_down_frame.h"

namespace vardeno {

// The items are not built yet: each only redraws the pull-down.
std::uint8_t DirectoryMenu() { return PullDownFrame(kDirectoryPullDown, {}); }

}  // namespace vardeno
