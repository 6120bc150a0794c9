#include "shell/startup_picture_art.h"

namespace vardeno {

namespace {

// Crunched at compile time into a buffer large enough for any drawing, then kept at its
// own length.
constexpr auto kCrunched = CrunchScreen<12 * 1024>(kStartupGlyphs, kStartupColours,
                                                   kStartupColourKeys);
static_assert(kCrunched.rows == 25, "the prompt stands on row 25");

constexpr auto kPicture = [] {
  std::array<std::uint8_t, kCrunched.size> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = kCrunched.bytes[i];
  return bytes;
}();

}  // namespace

std::span<const std::uint8_t> StartupPicture() { return kPicture; }

}  // namespace vardeno
