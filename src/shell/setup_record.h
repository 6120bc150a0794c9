// All settings and current choices: one 1099-byte record, stored as it is in "vardeno.cfg"
// beside the program or in the user's configuration directory (settings_location.h).
// Every field is a byte or a ShortString, so the struct is the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/short_string.h"

namespace vardeno {

// A fixed array numbered from 1, as the record's slots are.
template <class T, std::size_t N>
struct Slots {
  std::array<T, N> items{};
  T& operator[](std::size_t n) { return items[n - 1]; }
  const T& operator[](std::size_t n) const { return items[n - 1]; }
  static constexpr std::size_t size() { return N; }
};

struct SetupRecord {
  ShortString<25> CompressionLabel;          // offset 0
  Slots<ShortString<40>, 10> PackSwitches;   // 26
  Slots<ShortString<40>, 6> UnpackSwitches;  // 436
  ShortString<80> FromDir;                   // 682
  ShortString<80> FileMask;                  // 763
  ShortString<80> ToPath;                    // 844
  ShortString<80> ProgramDir;                // 925
  ShortString<80> ArchiveName;               // 1006
  std::uint8_t SoundOn;                      // 1087: 1 on, 2 off
  std::uint8_t HelpOn;                       // 1088: 1 on, 2 off
  std::uint8_t Method;                       // 1089: 1..11
  std::uint8_t PasswordOn;                   // 1090: 1 on, 2 off
  Slots<std::uint8_t, 8> Colours;            // 1091..1098
};

inline constexpr std::size_t kSetupRecordSize = 1099;
static_assert(sizeof(SetupRecord) == kSetupRecordSize);
static_assert(alignof(SetupRecord) == 1);

// The slots a password switch goes into; never stored.
inline constexpr std::size_t kPackPasswordSlot = 9;
inline constexpr std::size_t kUnpackPasswordSlot = 5;

void SetDefaults();
// Reads "vardeno.cfg" (at ConfigHostPath, else in HomeDir), or creates it empty and takes
// the defaults. A file too short for one record shows the configuration error and ends
// the program.
void LoadConfig();
// Writes the record back (no password) and closes the file.
void SaveConfig();

}  // namespace vardeno
