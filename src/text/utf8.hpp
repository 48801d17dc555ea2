#pragma once
// Strict UTF-8, as both the list files and download names need it: no
// overlong forms, no surrogates, nothing past U+10FFFF. Plain C++.
#include <cstddef>
#include <string_view>

namespace orvanta {

// Length of the valid UTF-8 sequence that starts at s[i] (1 to 4), or 0 when
// none starts there. `i` must be inside `s`.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// True if all of `s` is valid UTF-8.
bool is_valid_utf8(std::string_view s);

}  // namespace orvanta
