#include "lists/entry_text.hpp"

#include <algorithm>
#include <vector>

#include "lists/list_order.hpp"
#include "text/utf8.hpp"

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

namespace {

// The code point of the valid sequence `s[i..i+n)`, n >= 1.
char32_t code_point(std::string_view s, std::size_t i, std::size_t n) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (n == 1) return b(0);
    char32_t c = b(0) & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (b(k) & 0x3F);
    return c;
}

bool is_line_break(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Unicode's White_Space.
bool is_white_space(char32_t c) {
    return c == ' ' || c == '\t' || is_line_break(c) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::optional<std::string> entry_from_page_text(std::string_view selected) {
    struct Char {
        std::size_t at, size;  // size 0: a byte that is not UTF-8
        char32_t c;
    };
    std::vector<Char> chars;
    for (std::size_t i = 0; i < selected.size();) {
        const std::size_t n = utf8_sequence_length(selected, i);
        chars.push_back({i, n, n == 0 ? char32_t{0xFFFD} : code_point(selected, i, n)});
        i += std::max<std::size_t>(n, 1);
    }
    std::size_t first = 0, last = chars.size();
    while (first < last && is_white_space(chars[first].c)) ++first;
    while (last > first && is_white_space(chars[last - 1].c)) --last;
    std::string entry;
    std::size_t count = 0;
    for (std::size_t k = first; k < last; ++k) {
        const Char& ch = chars[k];
        if (ch.c == '\r' && k + 1 < last && chars[k + 1].c == '\n') continue;  // CR LF: one break
        if (++count > max_page_text_chars) return std::nullopt;
        if (is_line_break(ch.c) || ch.c == '\t')
            entry += ' ';
        else if (ch.size == 0)
            entry += "\xEF\xBF\xBD";  // U+FFFD: a list holds only UTF-8
        else if (ch.c == 0)
            entry += nul_symbol;  // as the list reader reads a NUL: an entry holds none
        else
            entry.append(selected, ch.at, ch.size);
    }
    return entry;
}

std::string_view trimmed(std::string_view text) {
    // From both ends only: an entry read from a file may be millions of
    // characters long. A byte that is not UTF-8 is no white space.
    std::size_t first = 0;
    while (first < text.size()) {
        const std::size_t n = utf8_sequence_length(text, first);
        if (n == 0 || !is_white_space(code_point(text, first, n))) break;
        first += n;
    }
    std::size_t end = text.size();
    while (end > first) {
        std::size_t start = end - 1;  // back to the first byte of the last character
        while (start > first && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const std::size_t n = utf8_sequence_length(text, start);
        if (n != end - start || !is_white_space(code_point(text, start, n))) break;
        end = start;
    }
    return text.substr(first, end - first);
}

PageTextAdd take_page_text(std::string_view selected, const std::vector<std::string>& entries) {
    auto entry = entry_from_page_text(selected);
    if (!entry) return {PageTextAdd::Outcome::too_long, {}};
    if (entry->empty()) return {PageTextAdd::Outcome::no_text, {}};
    for (const std::string& e : entries)
        if (compare_list_texts(trimmed(e), *entry) == 0)
            return {PageTextAdd::Outcome::already_there, std::move(*entry)};
    return {PageTextAdd::Outcome::add, std::move(*entry)};
}

namespace {
// The explicit marks of writing direction (ALM, LRM, RLM, the embeddings,
// overrides and isolates): invisible, and in a line of the program's own
// they would turn what follows the page's text round.
bool is_direction_mark(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// `text` (UTF-8) without them.
std::string without_direction_marks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::max<std::size_t>(utf8_sequence_length(text, i), 1);
        if (n == 1 || !is_direction_mark(code_point(text, i, n))) out.append(text, i, n);
        i += n;
    }
    return out;
}
}  // namespace

std::optional<std::string> page_text_status(const PageTextAdd& result, std::string_view heading) {
    constexpr std::size_t shown_chars = 80;  // the rest of the line must still fit
    const std::string quoted =
        "\u201C" + bounded_text(without_direction_marks(result.entry), shown_chars) + "\u201D";
    switch (result.outcome) {
        case PageTextAdd::Outcome::add:
            return "Added " + quoted + " to " + std::string(heading);
        case PageTextAdd::Outcome::already_there:
            return quoted + " is already in " + std::string(heading);
        case PageTextAdd::Outcome::too_long:
        case PageTextAdd::Outcome::no_text:
            break;
    }
    return std::nullopt;
}

}  // namespace orvanta
