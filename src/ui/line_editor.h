// The one-line editor every typed input goes through, and the check that refuses path parts
// longer than DOS allows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

namespace vardeno {

// Edits the text in place at the cursor until Enter (Proceed 1) or Esc (Proceed 0, the text
// as it was). Always inserts, clicks on every key, and lower-cases the text on the way out.
// The caller's variable holds the current text after every key. `masked` shows an asterisk
// for every character. `chars` has room for `capacity` characters.
void EditLine(char* chars, std::uint8_t& length, std::size_t capacity, int maxLength,
              bool masked);

template <std::size_t N>
void EditLine(ShortString<N>& text, int maxLength, bool masked = false) {
  text.clampLength();
  EditLine(text.chars.data(), text.length, N, maxLength, masked);
}

// After EditLine on a typed path, with the column the editor started at: a part of more than
// eight characters between backslashes is marked on row 1, the text is cut before it, and
// Proceed becomes 0. A valid text is left alone.
void CheckNameLength(const char* chars, std::uint8_t& length, int startColumn);

template <std::size_t N>
void CheckNameLength(ShortString<N>& text, int startColumn) {
  text.clampLength();
  CheckNameLength(text.chars.data(), text.length, startColumn);
}

}  // namespace vardeno
