/*
 * Splits a list into single printed lines, then turns line heights into page breaks; both are
 * plain calculations that keep no state between calls.
 */
#include "lists/list_printing.hpp"

namespace orvanta {

namespace {
// CR LF, a lone LF and a lone CR each end a printed line.
void append_split_at_line_breaks(std::vector<std::string>& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF, so "a\r\nb" gives two lines, not three.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Runs even with nothing left, so an empty entry still takes a line.
    out.emplace_back(text.substr(start));
}
}  // namespace

std::vector<std::string> list_print_lines(std::string_view heading, const std::vector<std::string>& entries) {
    std::vector<std::string> lines{std::string(heading)};
    const std::size_t first = !entries.empty() && entries.front().empty() ? 1 : 0;
    for (std::size_t i = first; i < entries.size(); ++i) append_split_at_line_breaks(lines, entries[i]);
    return lines;
}

std::vector<std::size_t> page_starts(const std::vector<double>& line_heights, double page_height) {
    std::vector<std::size_t> starts{0};
    double used = 0;
    for (std::size_t i = 0; i < line_heights.size(); ++i) {
        // An empty page takes any line, so no index starts two pages. Heights 4, 4, 4 on a page of
        // 10 give starts 0 and 2.
        if (used > 0 && used + line_heights[i] > page_height) {
            starts.push_back(i);
            used = 0;
        }
        used += line_heights[i];
    }
    return starts;
}

}  // namespace orvanta
