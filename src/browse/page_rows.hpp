#pragma once
// The rows of a page that hold a text, as a pane reads them for the price
// board (BrowserPane::read_rows): plain data, and the check of what a page's
// reading script sends back, which is hostile input. Plain C++.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta {

// One cell of a table row, with the heading of its column (the text of the
// heading row's `th` that spans it, `colspan` counted; "" for none).
struct PageCell {
    std::string text;
    std::string heading;
    bool operator==(const PageCell&) const = default;
};

// The nearest table row (`tr`) around a match, else the nearest list item
// (`li`), else the nearest block of at most 300 characters (a card).
struct PageRow {
    enum class Kind { table_row, list_item, card };
    Kind kind = Kind::card;
    // The row's text as shown: its blocks and cells one line each ("\n"
    // between), the spaces inside a line collapsed. Text not shown is not in it.
    std::string text;
    std::vector<PageCell> cells;  // table rows only, in column order
    // Which match of the page is the row's first one, from 0, in page order:
    // the find's match that shows this row.
    unsigned first_match = 0;
    bool operator==(const PageRow&) const = default;
};

struct PageRows {
    std::vector<PageRow> rows;  // at most page_rows_limit, in page order
    unsigned more = 0;          // rows that matched past those
    unsigned matches = 0;       // the matches in the page, as find() counts them
    bool operator==(const PageRows&) const = default;
};

inline constexpr std::size_t page_rows_limit = 50;
// What a page may send back at most, in bytes; anything longer is refused whole.
inline constexpr std::size_t page_rows_reply_limit = 64 * 1024;
// Past these a reply is refused too: no honest page row comes near them.
inline constexpr std::size_t page_row_text_limit = 4096;  // bytes of one text
inline constexpr std::size_t page_row_cells_limit = 64;

// Why a read gave no rows.
enum class RowsFailure {
    no_page,  // the pane had no page to read, or its page went while it was read
    script,   // the script did not run to its end
    refused,  // the page sent back more than allowed, or not the shape asked for
};

// What a read gives: the rows, or why there are none.
using RowsRead = std::variant<PageRows, RowsFailure>;

// The rows in the reading script's reply, a JSON object
//   {"rows": [{"kind": "tr"|"li"|"card", "text": "...", "first": N,
//              "cells": [{"text": "...", "heading": "..."}, ...]}, ...],
//    "more": N, "matches": N}
// checked as hostile input: a reply longer than page_rows_reply_limit, one
// that is not valid JSON of exactly this shape, with more rows, cells or
// longer texts than the limits above, a number that is not a whole number
// from 0 to 10^9, or bytes that are not valid UTF-8 are refused whole.
// Texts come out as UTF-8; an escaped lone surrogate (a page's text may
// hold one) becomes U+FFFD.
RowsRead parse_page_rows(std::string_view reply);

}  // namespace orvanta
