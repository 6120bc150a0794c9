// Asks for the password of the next pack or unpack run and turns it into the archiver's
// password switch.
#pragma once

#include <optional>
#include <string_view>

namespace vardeno {

// The text put before the password for Method, or none for an archiver without passwords.
std::optional<std::string_view> PasswordSwitch(int method);

struct Run;

// Masked entry in InputWindow; an empty password is refused until one is typed or Esc is
// pressed (false). Fills PackSwitches[9] and UnpackSwitches[5].
bool PasswordEntry(Run& run);

}  // namespace vardeno
