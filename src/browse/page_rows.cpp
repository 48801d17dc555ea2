/*
 * Turns a page's reply into PageRows in one forward pass. parse_page_rows checks the size and the
 * encoding, then a single Reader walks the text with one shared position. The nested object and
 * array readers call back for each member or element, and a false from the innermost one travels
 * straight up to reply(), which then drops the partly filled rows. Nothing is retried after a
 * failure, so the position need not be restored.
 */
#include "browse/page_rows.hpp"

#include <cstdint>
#include <optional>

#include "text/json_string.hpp"
#include "text/utf8.hpp"

namespace orvanta {

namespace {

// Small enough for a 32-bit unsigned, so the cast at the end of count() loses nothing.
constexpr std::uint64_t largest_count = 1'000'000'000;

constexpr std::uint32_t replacement = 0xFFFD;

// Reads exactly the reply's shape, nothing else: any surprise is a refusal.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    std::optional<PageRows> reply() {
        PageRows rows;
        bool have_rows = false, have_more = false, have_matches = false;
        // Keys may come in any order. Each flag both records success and blocks a repeat: a second
        // "rows" skips its own branch and reaches the final false.
        const bool ok = object([&](std::string_view key) {
            if (key == "rows" && !have_rows) return have_rows = row_list(rows.rows);
            if (key == "more" && !have_more) return have_more = count(rows.more);
            if (key == "matches" && !have_matches) return have_matches = count(rows.matches);
            return false;
        });
        space();
        // The position must be at the very end, so anything but white space after the closing
        // brace refuses the reply.
        if (!ok || !have_rows || !have_more || !have_matches || pos_ != s_.size()) return std::nullopt;
        return rows;
    }

private:
    void space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }
    // Skips white space even when the character is not there, but steps over the character only on
    // a match, so a caller can try another one next.
    bool take(char c) {
        space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // {"key": value, ...}; `member` reads the value of each key.
    template <typename Member>
    bool object(Member member) {
        if (!take('{')) return false;
        if (take('}')) return true;
        do {
            std::string key;
            // A comma must be followed by another key, so {"more": 1,} fails here on the closing
            // brace.
            if (!string(key, 32) || !take(':') || !member(key)) return false;
        } while (take(','));
        return take('}');
    }
    template <typename Element>
    bool array(Element element) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            if (!element()) return false;
        } while (take(','));
        return take(']');
    }

    bool row_list(std::vector<PageRow>& rows) {
        return array([&] {
            // Tested before the element is read: the 50th row still fits, and a 51st refuses the
            // reply instead of being cut off.
            if (rows.size() == page_rows_limit) return false;
            PageRow row;
            bool kind = false, text = false, first = false, cells = false;
            const bool ok = object([&](std::string_view key) {
                if (key == "kind" && !kind) {
                    std::string k;
                    if (!string(k, 8)) return false;
                    if (k == "tr")
                        row.kind = PageRow::Kind::table_row;
                    else if (k == "li")
                        row.kind = PageRow::Kind::list_item;
                    else if (k == "card")
                        row.kind = PageRow::Kind::card;
                    else
                        return false;
                    return kind = true;
                }
                if (key == "text" && !text) return text = string(row.text, page_row_text_limit);
                if (key == "first" && !first) return first = count(row.first_match);
                if (key == "cells" && !cells) return cells = cell_list(row.cells);
                return false;
            });
            // All four keys are required of every kind, so a list item or card without cells must
            // still send an empty array.
            if (!ok || !kind || !text || !first || !cells) return false;
            rows.push_back(std::move(row));
            return true;
        });
    }

    bool cell_list(std::vector<PageCell>& cells) {
        return array([&] {
            if (cells.size() == page_row_cells_limit) return false;
            PageCell cell;
            bool text = false, heading = false;
            const bool ok = object([&](std::string_view key) {
                if (key == "text" && !text) return text = string(cell.text, page_row_text_limit);
                if (key == "heading" && !heading) return heading = string(cell.heading, page_row_text_limit);
                return false;
            });
            if (!ok || !text || !heading) return false;
            cells.push_back(std::move(cell));
            return true;
        });
    }

    // A whole number from 0 to largest_count, in plain digits.
    bool count(unsigned& out) {
        space();
        const std::size_t from = pos_;
        std::uint64_t v = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            v = v * 10 + static_cast<std::uint64_t>(s_[pos_++] - '0');
            // Tested after each digit, so v is at most 10^9 before the next multiplication and a
            // long run of digits cannot overflow it.
            if (v > largest_count) return false;
        }
        const std::size_t digits = pos_ - from;
        // No digits covers a minus sign or a quoted number; "0" passes, "07" does not.
        if (digits == 0 || (digits > 1 && s_[from] == '0')) return false;
        if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E')) return false;
        out = static_cast<unsigned>(v);
        return true;
    }

    // A JSON string of at most `limit` bytes once decoded. A NUL the page's
    // text held is U+FFFD here: no C string of the toolkit's ends inside a text.
    bool string(std::string& out, std::size_t limit) {
        space();
        auto text = read_json_string(s_, pos_, limit);
        if (!text) return false;
        out.clear();
        for (const char c : *text) {
            if (c == '\0')
                append_utf8(out, replacement);
            else
                out += c;
        }
        // Measured again because U+FFFD takes three bytes where the NUL took one: 4096 bytes
        // holding one NUL grow to 4098 and are refused.
        return out.size() <= limit;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

RowsRead parse_page_rows(std::string_view reply) {
    // The size is tested first, so an oversized reply is not scanned for its encoding.
    if (reply.size() > page_rows_reply_limit || !is_valid_utf8(reply)) return RowsFailure::refused;
    if (auto rows = Reader(reply).reply()) return std::move(*rows);
    return RowsFailure::refused;
}

}  // namespace orvanta
