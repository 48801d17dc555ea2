#pragma once
// The price board's lines: one per price read from the four shops' rows,
// cheapest per 1,000 g first within one currency, the cheapest of each
// amount marked; a line for each shop that has nothing to show; the
// cheapest way to buy the amount wanted; and the board as text for a
// spreadsheet. Plain C++: the board widget shows these lines as they are.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browse/page_rows.hpp"
#include "prices/money.hpp"

namespace orvanta {

// What the board knows of one shop's page.
struct ShopRows {
    enum class State {
        loading,     // loading, or being read
        failed,      // the page did not load
        unreadable,  // the page loaded but its rows could not be read (RowsFailure)
        read,
    };
    std::string caption;  // the tab's
    State state = State::loading;
    PageRows rows;  // when read
};

inline constexpr std::array<const char*, 6> board_headings = {"Shop", "Row", "Amount", "Price", "Per 1,000 g", "Best"};

struct BoardLine {
    enum class Kind {
        mix,       // the cheapest way to buy the amount wanted at one shop, in one currency
        price,     // one price of a row
        no_price,  // a row from which no price could be read
        state,     // "loading…", "page not loaded", "page not read", "not on this page"
        more,      // "12 more rows matched": rows past the 50 read
    };
    Kind kind = Kind::price;
    int shop = 0;              // index into the shops given
    int row = -1;              // index into that shop's rows; -1 where the line is of no row
    unsigned first_match = 0;  // the row's, for showing it (PageRow::first_match)

    // The six columns, as shown.
    std::string shop_text, row_text, amount, price, per_1000, best;

    // What the texts were made from, for a watch and for the tests.
    std::optional<Currency> currency;  // price and mix lines
    std::int64_t minor = 0;            // the price (the mix's total)
    std::optional<std::int64_t> gold;  // what it buys
    std::optional<std::int64_t> per_1000_minor;
    std::vector<std::pair<std::int64_t, std::int64_t>> mix;  // mix lines: (package gold, how many)
};

// The board for these shops (in tab order) and, where one is wanted, the
// amount of gold the buyer wants. In this order:
// - mix lines, one per shop and currency (of the rows of that shop, the one
//   whose packages buy `wanted` cheapest), dollars, euros, pounds, each
//   currency cheapest first;
// - price lines with an amount, dollars, euros, pounds, each cheapest per
//   1,000 g first (ties in tab and page order), then those whose amount
//   could not be read, in tab and page order;
// - rows with no price, in tab and page order;
// - one line per shop that has no rows to show ("loading…", "page not
//   loaded", "page not read", "not on this page"), in tab order;
// - each shop's "N more rows matched", in tab order: the last line of its shop.
// "cheapest" marks, in each currency, the lowest price of each amount (every
// one where several share it), and the lowest total among the mix lines.
std::vector<BoardLine> board_lines(const std::vector<ShopRows>& shops, std::optional<std::int64_t> wanted = {});

// The board as tab-separated text, the headings first, a line end after
// each line: what a spreadsheet takes as it is. Tabs and line ends inside a
// text become spaces.
std::string board_copy_text(const std::vector<BoardLine>& lines);

}  // namespace orvanta
