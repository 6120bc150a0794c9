// The six pull-downs of the menu bar; each returns the MenuCode that ended it.
#pragma once

#include <cstdint>

namespace vardeno {

std::uint8_t PackMenu();
std::uint8_t UnpackMenu();
std::uint8_t MethodMenu();
std::uint8_t DirectoryMenu();
std::uint8_t ExtraMenu();
std::uint8_t ProgramMenu();

}  // namespace vardeno
