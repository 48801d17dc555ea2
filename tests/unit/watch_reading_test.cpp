/*
 * Covers the step between a page's rows and the watching of one price: a board line becomes a
 * target with its first price, the rows of a later load become a reading in which the price is
 * found again, and typed amounts become prices. The first test runs this path from end to end with
 * Watching; the others take the conversions one by one.
 */
#include "prices/watch_reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <vector>

using namespace orvanta;

namespace orvanta {
// Found by argument-dependent lookup, so it has to be in the namespace of WatchPrice; failed
// comparisons then print cents and text.
void PrintTo(const WatchPrice& p, std::ostream* out) { *out << p.cents << " \"" << p.text << "\""; }
}  // namespace orvanta

namespace {

const std::string page = "http://shop.test/wow-us";

// A shop's table: realm, side, 5,000 g and 10,000 g columns.
PageRows shop_rows(const std::string& price_10k) {
    // One price varies and the other three stay fixed, so a lookup that hit the wrong row or
    // column would bring up another amount.
    PageRows rows;
    // Both tuples need one type for the list, hence the std::string around the last price.
    for (const auto& [realm, p5, p10] :
         {std::tuple{"Amberwatch", "$57.50", price_10k}, std::tuple{"Kazzak", "$40.00", std::string("$79.00")}}) {
        PageRow row;
        row.kind = PageRow::Kind::table_row;
        row.text = std::string(realm) + "\nHorde\n" + p5 + "\n" + p10;
        row.cells = {{realm, "Realm"}, {"Horde", "Side"}, {p5, "5,000 gold"}, {p10, "10,000 gold"}};
        rows.rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(WatchReading, AWatchMadeFromABoardLineFindsItsPriceAgainOnTheSamePage) {
    ShopRows shop;
    shop.caption = "SwagVault";
    shop.state = ShopRows::State::read;
    shop.rows = shop_rows("$113.34");
    const auto lines = board_lines({shop});
    const auto line = std::find_if(lines.begin(), lines.end(), [](const BoardLine& l) {
        return l.kind == BoardLine::Kind::price && l.row_text.starts_with("Amberwatch") && l.amount == "10,000 g";
    });
    ASSERT_NE(line, lines.end());
    const auto made = watch_of_line(*line, 1, page, "Horde");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->first.currency, "USD");
    EXPECT_EQ(made->first.amount, "10,000 g");
    EXPECT_EQ(made->second, (WatchPrice{11334, "$113.34"}));
    EXPECT_EQ(made->first.page, page);
    EXPECT_EQ(made->first.text, "Horde");

    Watching watching({"SwagVault", "EGRICH", "MySuperSales", "BroGame"});
    const auto id = watching.add(made->first, made->second, {}, 0);
    const auto start = watching.check_now({});
    const auto step = watching.page_read(start.load->check, page_reading(shop_rows("$109.99"), page), {}, 60);
    ASSERT_EQ(step.notices.size(), 1u);
    // (10999 - 11334) / 11334 is -2.96 per cent, rounded to one decimal.
    EXPECT_EQ(step.notices[0].body, "$109.99, was $113.34 (\u22123.0 %)");
    EXPECT_EQ(watching.find(id)->last.cents, 10999);

    // Lines of no price make no watch.
    BoardLine state;
    state.kind = BoardLine::Kind::state;
    EXPECT_FALSE(watch_of_line(state, 1, page, "Horde"));
}

// Having no rows is not a failure by itself: the empty page counts as loaded, with no lines, while
// each failure here comes with a reason.
TEST(WatchReading, RowsThatCouldNotBeReadAreAFailedCheck) {
    for (const auto failure : {RowsFailure::no_page, RowsFailure::script, RowsFailure::refused}) {
        const PageReading r = page_reading(failure, page);
        EXPECT_FALSE(r.loaded);
        EXPECT_FALSE(r.reason.empty());
    }
    const PageReading empty = page_reading(PageRows{}, page);
    EXPECT_TRUE(empty.loaded);
    EXPECT_TRUE(empty.lines.empty());
}

// The address, whose own colons must not end the cut early, is dropped when a reason follows it;
// without one the message stays whole.
TEST(WatchReading, LoadFailureReasons) {
    EXPECT_EQ(load_failure_reason("Cannot open http://127.0.0.1:9/p: Could not connect: Connection refused"),
              "Could not connect: Connection refused");
    EXPECT_EQ(load_failure_reason("Cannot open http://a.test/"), "Cannot open http://a.test/");
    EXPECT_EQ(load_failure_reason("The page stopped working"), "The page stopped working");
}

// A bare number takes the sign, decimals and separators of the watch's price, while a number typed
// with its currency keeps its text as typed. In "112 113" the digits join to 112113, which is
// 11211300 cents.
TEST(WatchReading, PricesInTheWatchsOwnStyle) {
    const WatchPrice dollars{11334, "$113.34"}, euros{10499, "104,99 \u20ac"};
    EXPECT_EQ(price_like(11200, dollars), "$112.00");
    EXPECT_EQ(price_like(123456, euros), "1.234,56 \u20ac");
    const struct {
        const char* typed;
        const WatchPrice& like;
        std::optional<WatchPrice> price;
    } cases[] = {
        {"112", dollars, WatchPrice{11200, "$112.00"}},
        {" 112.5 ", dollars, WatchPrice{11250, "$112.50"}},
        {"$112", dollars, WatchPrice{11200, "$112"}},
        {"1,234.00", dollars, WatchPrice{123400, "$1,234.00"}},
        {"100", euros, WatchPrice{10000, "100,00 \u20ac"}},
        {"99,50", euros, WatchPrice{9950, "99,50 \u20ac"}},
        {"99,50 \u20ac", euros, WatchPrice{9950, "99,50 \u20ac"}},
        {"99.50 EUR", euros, WatchPrice{9950, "99.50 EUR"}},
        {"\u20ac99", dollars, std::nullopt},  // another currency
        {"cheap", dollars, std::nullopt},
        {"", dollars, std::nullopt},
        {"112 113", dollars, WatchPrice{11211300, "$112,113.00"}},  // as the page would read it
        {"-5", dollars, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typed_price(c.typed, c.like), c.price);
    }
}
