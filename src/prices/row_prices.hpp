#pragma once
// The prices of one row a page holds, each with the gold it buys, and the
// row's own text without them: what the board shows of a row, and what a
// watch reads again to find its price. Plain C++.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/page_rows.hpp"
#include "prices/money.hpp"

namespace orvanta {

struct RowPrice {
    std::string written;  // "$113.34", as the page wrote it
    Money money;
    std::optional<std::int64_t> gold;  // what it buys; nothing where that cannot be read
};

struct RowReading {
    // "Amberwatch · Horde · 10 min · in stock": the row's cells (or lines)
    // without their prices, " · " between them, at most 80 characters.
    std::string text;
    std::vector<RowPrice> prices;  // in row order
};

inline constexpr std::size_t row_text_characters = 80;

// Reads a row. The gold a price buys comes from the same text as the price
// (its cell; in a list item or card its line, then the whole text), else
// from its column's heading, else from the row's cells taken together; in
// each, where the first price or amount is an amount, a price buys the last
// amount before it, else the first one after it, and a price with none on
// that side buys the text's amount where it names only one (gold_beside,
// only_gold).
RowReading read_row(const PageRow& row);

// `text` with its spaces collapsed, cut to `characters` characters with
// "…" as the last one where it is longer.
std::string shortened(std::string_view text, std::size_t characters = row_text_characters);

}  // namespace orvanta
