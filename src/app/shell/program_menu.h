// The program's own pull-down (help, sound, colours, about, exit) and the colour bytes.
#pragma once

namespace vardeno {

// Copies the eight colour bytes of the record into the window and bar records.
void ApplyColours();
void ColourEditor();
void AboutBox();

}  // namespace vardeno
