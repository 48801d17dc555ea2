#pragma once
// Between the price board and the watch: the watch a board line makes, a
// check's page read into lines exactly as the board reads a shop's rows,
// and prices written or typed in a watch's own style. Plain C++.
#include <optional>
#include <string>
#include <string_view>

#include "browse/page_rows.hpp"
#include "prices/board.hpp"
#include "prices/watch.hpp"

namespace orvanta {

// "USD", "EUR", "GBP".
std::string currency_code(Currency currency);

// The watch that board line makes: a price line of shop page `shop` (1..4),
// read from `page` for the board's `text`. Nothing for a line of no price.
std::optional<std::pair<WatchTarget, WatchPrice>> watch_of_line(const BoardLine& line, int shop, std::string page,
                                                                std::string text);

// What a check read: `rows` of the page that ended at `address`, as the
// board's lines of that one shop; or, where the rows could not be read, why.
PageReading page_reading(const RowsRead& rows, std::string address);

// Why a load failed, from the status text the pane gave it ("Cannot open
// <address>: <why>" gives <why>).
std::string load_failure_reason(std::string_view status_text);

// `cents` written as the watch's own price is ("$113.34", "1.234,56 €").
std::string price_like(std::int64_t cents, const WatchPrice& like);

// A price typed into "Tell me only below …": a whole price in the watch's
// currency ("$112", "112,00 €") or a bare number ("112", "112.5", "1,234.00"
// read as the watch's page writes its prices). Nothing for anything else.
std::optional<WatchPrice> typed_price(std::string_view typed, const WatchPrice& like);

}  // namespace orvanta
