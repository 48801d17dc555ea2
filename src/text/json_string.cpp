#include "text/json_string.hpp"

#include "text/utf8.hpp"

namespace orvanta {

namespace {

// The four hex digits of a \u escape at s[i..i+4).
std::optional<char32_t> hex4(std::string_view s, std::size_t i) {
    if (i + 4 > s.size()) return std::nullopt;
    char32_t v = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char c = s[k];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<char32_t>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return v;
}

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

std::optional<std::string> read_json_string(std::string_view s, std::size_t& i, std::size_t limit) {
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    ++i;
    std::string out;
    while (i < s.size()) {
        // Runs before the closing quote is looked at, so a returned text is never longer than
        // limit, though out itself can overshoot by one character's bytes first.
        if (out.size() > limit) return std::nullopt;
        const char c = s[i];
        if (c == '"') {
            ++i;
            return out;
        }
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;  // JSON escapes these
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        const char e = s[i + 1];
        i += 2;
        // i is already past the escape letter, so continue resumes the main loop at the next
        // character; only u breaks out, to read its digits.
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                continue;
            case 'b':
                out += '\b';
                continue;
            case 'f':
                out += '\f';
                continue;
            case 'n':
                out += '\n';
                continue;
            case 'r':
                out += '\r';
                continue;
            case 't':
                out += '\t';
                continue;
            case 'u':
                break;
            default:
                return std::nullopt;
        }
        const auto unit = hex4(s, i);
        if (!unit) return std::nullopt;
        i += 4;
        char32_t code = *unit;
        if (is_high_surrogate(code) && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            const auto low = hex4(s, i + 2);
            if (!low) return std::nullopt;
            if (is_low_surrogate(*low)) {
                code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                i += 6;
            }
        }
        if (is_high_surrogate(code) || is_low_surrogate(code)) code = 0xFFFD;  // alone
        append_utf8(out, code);
    }
    return std::nullopt;  // never closed
}

std::optional<std::string> text_of_json_string(std::string_view json) {
    std::size_t end = 0;
    auto text = read_json_string(json, end);
    // Anything after the closing quote, even a space, refuses the whole text.
    if (!text || end != json.size()) return std::nullopt;
    return text;
}

}  // namespace orvanta
