#include "model/archiver_table.h"

#include "model/program_state.h"

namespace vardeno {

namespace {

constexpr std::optional<std::string_view> U = kUntouched;

// One row per archiver; the slot columns read as the profile table does. "" empties a
// slot, U leaves it alone (the password slots and the two unpack slots no profile owns).
const ArchiverProfile kProfiles[11] = {
    //  name   short  ext    program      unpack program
    {"Zip", "Zip", "ZIP", "pkzip.exe", "pkunzip.exe",
     //  1       2    3        4        5        6        7   8   9  10
     {{"-a ", "", "-r ", "-p ", "-en ", "-^ ", "", "", U, ""}},
     {{"", U, U, "-d ", U, "-^ "}}, "Normal"},
    {"Arj", "Arj", "ARJ", "arj.exe", "arj.exe",
     {{"a ", "", "-r -e1 ", "-m1 ", "-va ", "-a1 ", "-b2 ", "-js ", U, ""}},
     {{"x ", U, U, "-jycn ", U, "-e -va "}}, "Normal"},
    {"Lha", "Lzh", "LZH", "lha.exe", "lha.exe",
     {{"a ", "", "", "/lrxpd ", "", "", "", "", U, ""}},
     {{"x ", U, U, "/rxplcdm ", U, ""}}, "Normal"},
    {"Zoo", "Zoo", "ZOO", "Zoo.exe", "Zoo.exe",
     {{"a", "", "h ", "", "", "", "", "", U, ""}},
     {{"xS ", U, U, "", U, ""}}, "Normal"},
    {"Arc", "Arc", "ARC", "pkpak.exe", "pkunpak.exe",
     {{"", "", "", "-a", "", "", "", "", U, " "}},
     {{"-x", U, U, "", U, " "}}, "Normal"},
    {"Sqz", "Sqz", "SQZ", "sqz.exe", "sqz.exe",
     {{"a ", "", "/sp0", "m3 ", "", "", "", "", U, ""}},
     {{"x ", U, U, "/sp0 ", U, ""}}, "Normal"},
    {"Pak", "Pak", "PAK", "pak.exe", "pak.exe",
     {{"a ", "", "", "", "", "/WA", "", "", U, " "}},
     {{"e", U, U, "", U, " "}}, "Normal"},
    {"Rar", "Rar", "RAR", "rar.exe", "rar.exe",
     {{"a ", "", "", "", "-r ", "-ep1 ", "", "", U, ""}},
     {{"x ", U, U, "", U, ""}}, "Normal"},
    {"Dwc", "Dwc", "DWC", "dwc.exe", "dwc.exe",
     {{"ar", "", "", "", "", "", "", "", U, " "}},
     {{"xr", U, U, "", U, " "}}, "Normal"},
    {"Uc2", "Uc2", "UC2", "uc.exe", "uc.exe",
     {{"a ", "", "", "-s ", "", "", "", "", U, ""}},
     {{"e ", U, U, "-s ", U, ""}}, "Normal"},
    {"Ha", "Ha ", "HA", "ha.exe", "ha.exe",
     {{"ar", "", "", "", "1", "", "", " ", U, ""}},
     {{"x ", U, U, "", U, ""}}, ""},
};

}  // namespace

const ArchiverProfile* ProfileOf(int method) {
  return method >= 1 && method <= 11 ? &kProfiles[method - 1] : nullptr;
}

bool MethodIsOneOf(const SetupRecord& record, std::initializer_list<int> methods) {
  for (const int m : methods) {
    if (record.Method == m) return true;
  }
  return false;
}

void LoadArchiverProfile(ProgramState& state) {
  SetupRecord& r = state.setup;
  if (r.Method != kZoo) state.ZooNoticeShown = false;
  state.ArchiverExe.clear();
  r.CompressionLabel = "Normal";
  const ArchiverProfile* profile = ProfileOf(r.Method);
  if (profile == nullptr) return;
  state.ArchiverExe = profile->program;
  for (std::size_t slot = 1; slot <= 10; ++slot) {
    if (const auto& value = profile->pack[slot - 1]) r.PackSwitches[slot] = *value;
  }
  for (std::size_t slot = 1; slot <= 6; ++slot) {
    if (const auto& value = profile->unpack[slot - 1]) r.UnpackSwitches[slot] = *value;
  }
  r.CompressionLabel = profile->compressionLabel;
}

}  // namespace vardeno
