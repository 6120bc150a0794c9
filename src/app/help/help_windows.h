// The numbered help texts shown beside the highlighted item, and the notices shown
// whatever HelpOn says. Each routine draws its topic into HelpWindow; a number it does not
// list shows nothing.
#pragma once

#include <cstdint>

namespace vardeno {

void PackHelp(std::uint8_t topic);
void UnpackHelp(std::uint8_t topic);
void MethodHelp(std::uint8_t topic);
void ExtraHelp(std::uint8_t topic);
void ProgramMenuHelp(std::uint8_t topic);
void DirectoryHelp(std::uint8_t topic);
void UnpackNotice(std::uint8_t topic);

}  // namespace vardeno
