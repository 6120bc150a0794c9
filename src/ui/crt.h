// The screen layer and the console every part of the program writes to and reads from.
#pragma once

#include "platform/console.h"
#include "platform/cp865.h"
#include "platform/text_layer.h"

namespace vardeno {

extern TextLayer text;
extern Console* console;

// Sends the screen to the console (only what changed goes out).
void Present();

}  // namespace vardeno
