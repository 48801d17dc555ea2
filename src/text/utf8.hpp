#pragma once
// Strict UTF-8, as the list files, download names and page texts need it: no
// overlong forms, no surrogates, nothing past U+10FFFF. Plain C++.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// Length of the valid UTF-8 sequence that starts at s[i] (1 to 4), or 0 when
// none starts there. `i` must be inside `s`.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// True if all of `s` is valid UTF-8.
bool is_valid_utf8(std::string_view s);

// Appends `c` (a code point up to U+10FFFF, no surrogate) to `out` as UTF-8.
void append_utf8(std::string& out, char32_t c);

// U+2400, the visible symbol for a NUL: what a text that can hold none (a
// list entry, a text box's) shows in a NUL's place.
inline constexpr std::string_view nul_symbol = "\xE2\x90\x80";

}  // namespace orvanta
