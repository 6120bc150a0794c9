// The eleven archivers: program name, default switch slots and compression label.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vardeno {

enum Method : std::uint8_t {
  kZip = 1, kArj, kLha, kZoo, kArc, kSqz, kPak, kRar, kDwc, kUc2, kHa,
};

// A slot the profile does not write.
inline constexpr std::optional<std::string_view> kUntouched = std::nullopt;

struct ArchiverProfile {
  std::string_view name;       // in the Metode pull-down
  std::string_view shortName;  // ArchiveExt in the status panel
  std::string_view extension;  // as recognised in file names
  std::string_view program;    // ArchiverExe
  std::string_view unpackProgram;
  std::array<std::optional<std::string_view>, 10> pack;   // PackSwitches[1..10]
  std::array<std::optional<std::string_view>, 6> unpack;  // UnpackSwitches[1..6]
  std::string_view compressionLabel;
};

// The profile of a Method 1..11, or null.
const ArchiverProfile* ProfileOf(int method);

struct ProgramState;
struct SetupRecord;

// True when the record's Method is one of these.
bool MethodIsOneOf(const SetupRecord& record, std::initializer_list<int> methods);

// Copies the profile of the record's Method into ArchiverExe and the record's slots.
void LoadArchiverProfile(ProgramState& state);

}  // namespace vardeno
