#pragma once
// A text a page's script handed back as a JSON string, taken whole. The
// engine gives a script's string as a C string, which ends at its first NUL
// and at a lone UTF-16 surrogate; as JSON (JSON.stringify's form) every
// character of it comes back, those two written as escapes. Plain C++.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The text of the JSON string literal `json` (quotes included), in UTF-8:
// each escape undone, a \u pair of surrogates one character, a lone
// surrogate (which UTF-8 cannot hold) U+FFFD, \u0000 a NUL byte. Nothing
// when `json` is not one string literal.
std::optional<std::string> text_of_json_string(std::string_view json);

// The same for the literal that opens at json[pos], inside a longer JSON
// text: on success `pos` stands just past its closing quote. Nothing, with
// `pos` anywhere, for a literal that is not one (a raw control character in
// it included), or that decodes to more than `limit` bytes.
std::optional<std::string> read_json_string(std::string_view json, std::size_t& pos,
                                            std::size_t limit = std::string::npos);

}  // namespace orvanta
