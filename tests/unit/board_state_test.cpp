/*
 * Feeds a board made from four shop captions with reads, failures and reloads by shop index, then
 * compares its freshness line and its list lines with the exact text expected. Rows and times are
 * handed in ready-made, so no page or clock takes part. Each test keeps one board throughout, so
 * an expectation depends on the calls above it.
 */
#include "prices/board_state.hpp"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

const std::array<std::string, shop_count> captions = {"SwagVault", "EGRICH", "MySuperSales", "BroGame"};

// The row's text joins the same two values as its cells, with a newline between: "Argent
// Dawn\n$113.34".
PageRows table_rows(std::initializer_list<std::pair<const char*, const char*>> cells) {
    PageRows read;
    for (const auto& [realm, price] : cells) {
        PageRow row;
        row.kind = PageRow::Kind::table_row;
        row.text = std::string(realm) + "\n" + price;
        row.cells = {{realm, "Realm"}, {price, "10,000 gold"}};
        read.rows.push_back(row);
    }
    return read;
}

// An empty field still leaves its separator, so a shop without a price ends in " |  | ".
std::vector<std::string> row_texts(const BoardState& board) {
    std::vector<std::string> texts;
    for (const BoardLine& line : board.lines())
        texts.push_back(line.shop_text + " | " + line.row_text + " | " + line.price + " | " + line.best);
    return texts;
}

}  // namespace

TEST(BoardState, EachShopShowsAsItStandsAndTheFreshnessLineSaysWhenItWasRead) {
    BoardState board(captions);
    EXPECT_EQ(board.freshness(),
              "SwagVault \u2026 \u00b7 EGRICH \u2026 \u00b7 MySuperSales \u2026 \u00b7 BroGame \u2026");
    EXPECT_EQ(board.lines().size(), 4u);  // "loading…" for each
    board.shop_read(0, table_rows({{"Argent Dawn", "$113.34"}}), "12:04");
    board.shop_read(1, table_rows({{"Argent Dawn", "$104.99"}}), "12:05");
    board.shop_failed(2);
    board.shop_read(3, RowsFailure::refused, "12:06");
    EXPECT_EQ(board.freshness(),
              "SwagVault 12:04 \u00b7 EGRICH 12:05 \u00b7 MySuperSales \u2013 \u00b7 BroGame \u2013");
    // Priced rows lead, the cheaper first, so shop 1 at $104.99 precedes shop 0 at $113.34. Shops
    // without rows follow, with their reason in place of the row's text.
    EXPECT_EQ(row_texts(board), (std::vector<std::string>{
                                    "EGRICH | Argent Dawn | $104.99 | cheapest", "SwagVault | Argent Dawn | $113.34 | ",
                                    "MySuperSales | page not loaded |  | ", "BroGame | page not read |  | "}));
    board.shop_loading(1);  // read again: its time goes until it has been
    EXPECT_EQ(board.freshness(),
              "SwagVault 12:04 \u00b7 EGRICH \u2026 \u00b7 MySuperSales \u2013 \u00b7 BroGame \u2013");
    board.clear();
    EXPECT_EQ(board.freshness(),
              "SwagVault \u2026 \u00b7 EGRICH \u2026 \u00b7 MySuperSales \u2026 \u00b7 BroGame \u2026");
}

TEST(BoardState, AnAmountWantedAddsTheCheapestWayToBuyItAndGarbageWantsNothing) {
    BoardState board(captions);
    board.shop_read(0, table_rows({{"Argent Dawn", "$113.34"}}), "12:04");
    // Counted before an amount is set, so the cases below measure the added line alone.
    const std::size_t without = board.lines().size();
    struct Case {
        const char* typed;
        bool fine;
        bool mix;  // a "cheapest way to buy" line
    };
    // The order matters: "" follows an accepted amount and "0" follows "20k", so a missing mix
    // line shows that blank and refused texts both drop the earlier amount.
    const Case cases[] = {{"37,500", true, true}, {"", true, false},   {"  ", true, false},
                          {"lots", false, false}, {"20k", true, true}, {"0", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(board.set_wanted(c.typed), c.fine);
        EXPECT_EQ(board.lines().size(), without + (c.mix ? 1 : 0));
        if (c.mix) {
            EXPECT_EQ(board.lines().front().kind, BoardLine::Kind::mix);
        }
    }
}
