#pragma once
// How much of an entry the list box shows: a row lays out only a bounded
// prefix, so that an entry of millions of characters costs no more to show
// than a line; its tooltip shows more, still bounded. The list itself, and
// SAVE, keep the whole entry.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

inline constexpr std::size_t row_text_chars = 500;  // far more than the widest list box shows
inline constexpr std::size_t tooltip_text_chars = 4000;

// `text` (valid UTF-8) cut to at most `max_chars` characters, with "…" after
// it when anything was cut.
std::string bounded_text(std::string_view text, std::size_t max_chars);

// True if bounded_text would cut `text`.
bool is_cut(std::string_view text, std::size_t max_chars);

// A text selected in a page and sent to a list becomes at most this many
// characters; a longer selection is refused rather than filling a row.
inline constexpr std::size_t max_page_text_chars = 4000;

// The entry for a text selected in a page: white space around it trimmed,
// each line break inside it (CR LF, LF, CR, VT, FF, NEL, U+2028, U+2029) and
// each tab (between a table's cells) one space, a byte that is not UTF-8
// U+FFFD, a NUL U+2400 (as a list file's NUL reads). Nothing when that is
// over max_page_text_chars characters.
std::optional<std::string> entry_from_page_text(std::string_view selected);

// `text` (UTF-8) without Unicode white space at either end.
std::string_view trimmed(std::string_view text);

// What "Add to ..." makes of a page's text for a list holding `entries`.
struct PageTextAdd {
    enum class Outcome {
        add,            // `entry` goes into the list
        already_there,  // the list holds `entry` already (the same once both are trimmed, as the list compares)
        too_long,       // over max_page_text_chars characters
        no_text,        // nothing but white space
    } outcome;
    std::string entry;
};
PageTextAdd take_page_text(std::string_view selected, const std::vector<std::string>& entries);

// The status bar's line after "Add to `heading`": "Added “Gold Ore” to My
// Wish List", or "“Gold Ore” is already in My Wish List"; a long entry is
// shortened there, with "…", and shown without its marks of writing
// direction, which would turn the rest of the line round. Nothing for the
// outcomes a message box tells.
std::optional<std::string> page_text_status(const PageTextAdd& result, std::string_view heading);

}  // namespace orvanta
