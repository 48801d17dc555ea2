#include "lists/entry_text.hpp"

namespace orvanta {

namespace {
// Byte length of the first `max_chars` characters, or npos if there are no more.
std::size_t prefix_bytes(std::string_view text, std::size_t max_chars) {
    if (text.size() <= max_chars) return std::string_view::npos;  // a character is at least a byte
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == max_chars) return i;
        ++chars;
    }
    return std::string_view::npos;
}
}  // namespace

std::string bounded_text(std::string_view text, std::size_t max_chars) {
    const std::size_t cut = prefix_bytes(text, max_chars);
    if (cut == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, cut));
    out += "\xE2\x80\xA6";  // …
    return out;
}

bool is_cut(std::string_view text, std::size_t max_chars) {
    return prefix_bytes(text, max_chars) != std::string_view::npos;
}

}  // namespace orvanta
