// Reading money and gold from shop pages, the price of 1,000 g, the board's
// lines, their order and "cheapest" marks, and the cheapest mix of packages.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "prices/board.hpp"
#include "prices/cheapest_mix.hpp"
#include "prices/money.hpp"
#include "prices/row_prices.hpp"

using namespace orvanta;

namespace {

// Feeds literal shop text and hand-built page rows through the readers, the board builder and the
// package-mix search, and compares what comes back with fixed expectations or with a slow
// reference search. The tests climb in the order data flows: amounts found in text, then prices
// paired with gold in one row, then lines ranked over several shops, then mixes for a wanted
// amount. Small structs and row builders turn library results into values that compare and print.
// Many tests loop over a table of cases and name each with SCOPED_TRACE, so a failure points at
// its case. No mutable state passes between tests, and the random ones use fixed seeds.
struct Seen {
    std::string written;
    Currency currency;
    std::int64_t minor;
    bool operator==(const Seen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as the struct. Without it the failure message would show raw bytes. The
// currency prints as its enum number.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.written << ", " << static_cast<int>(s.currency) << ", " << s.minor << "}";
}

// Reduces each found price to the three values the tables compare, in the order they stand in the
// text. The positions are left out of the result and checked on the way instead.
std::vector<Seen> prices_in(const std::string& text) {
    std::vector<Seen> out;
    for (const PriceInText& p : find_prices(text)) {
        // The positions are byte offsets with the end exclusive: "$12" after two stray bytes must
        // run from 2 to 5. An offset counted in characters would fail as soon as a € or a no-break
        // space stood earlier in the text.
        EXPECT_EQ(text.substr(p.begin, p.end - p.begin), p.written);
        out.push_back({p.written, p.money.currency, p.money.minor});
    }
    return out;
}

// Keeps just the amounts, in text order. The positions of the amounts are exercised later, where
// prices are paired with the gold beside them.
std::vector<std::int64_t> golds_in(const std::string& text) {
    std::vector<std::int64_t> out;
    for (const GoldInText& g : find_gold(text)) out.push_back(g.gold);
    return out;
}

constexpr Currency usd = Currency::dollar, eur = Currency::euro, gbp = Currency::pound;

}  // namespace

TEST(PriceBoard, PricesAreReadInEveryFormShopsWriteThem) {
    struct Case {
        const char* what;
        std::string text;
        // The prices expected in reading order, with amounts in hundredths of the currency, so
        // "£7.5" is 750 and "$0" is a real price of 0. An empty list means the text must give no
        // price whatever.
        std::vector<Seen> prices;
    };
    // One mark before three digits groups thousands, so "€1.234" is 123400 cents, while one or two
    // digits after it are decimals. A malformed number must vanish whole: "$12345,678" may not
    // come back as a shortened price. Invisible and foreign characters are written as escapes to
    // keep them visible here. The cut euro sign is split into two literals because a hex escape
    // would otherwise swallow the digits 12 that follow it.
    const Case cases[] = {
        {"dollar sign, comma thousands, dot decimals", "$1,234.56", {{"$1,234.56", usd, 123456}}},
        {"dot thousands, comma decimals, euro after", "1.234,56 €", {{"1.234,56 €", eur, 123456}}},
        {"code before", "USD 113.34", {{"USD 113.34", usd, 11334}}},
        {"euro after with a comma", "104,99 €", {{"104,99 €", eur, 10499}}},
        {"euro sign before", "€12.05", {{"€12.05", eur, 1205}}},
        {"US$", "only US$ 12 today", {{"US$ 12", usd, 1200}}},
        {"US$ glued", "US$12.50", {{"US$12.50", usd, 1250}}},
        {"EUR before", "EUR 5,50", {{"EUR 5,50", eur, 550}}},
        {"EUR after, glued", "12,50EUR", {{"12,50EUR", eur, 1250}}},
        {"pound, one decimal", "£7.5", {{"£7.5", gbp, 750}}},
        {"GBP after", "7.49 GBP", {{"7.49 GBP", gbp, 749}}},
        {"space thousands", "1 234,56 €", {{"1 234,56 €", eur, 123456}}},
        {"thin space thousands", "1\u2009234,56\u00A0€", {{"1\u2009234,56\u00A0€", eur, 123456}}},
        {"no-break space after the sign", "$\u00A099.00", {{"$\u00A099.00", usd, 9900}}},
        {"a price of 0", "$0", {{"$0", usd, 0}}},
        {"0 with cents", "0,00 €", {{"0,00 €", eur, 0}}},
        {"over 1,000,000", "$1,234,567.89", {{"$1,234,567.89", usd, 123456789}}},
        {"over 1,000,000 the other way", "€12.345.678,90", {{"€12.345.678,90", eur, 1234567890}}},
        {"three digits after one mark are thousands", "€1.234", {{"€1.234", eur, 123400}}},
        {"the largest held", "$10,000,000,000,000.00", {{"$10,000,000,000,000.00", usd, 1'000'000'000'000'000}}},
        {"sign and code together", "$12.00 USD each", {{"$12.00 USD", usd, 1200}}},
        {"a code of another currency after a sign is no part of the price", "$12 EUR", {{"$12", usd, 1200}}},
        {"two currencies in a row", "Amberwatch $11.99 or 10,99 €", {{"$11.99", usd, 1199}, {"10,99 €", eur, 1099}}},
        {"two euro prices", "€10 €20", {{"€10", eur, 1000}, {"€20", eur, 2000}}},
        {"euro after then a dollar", "10 € $20", {{"10 €", eur, 1000}, {"$20", usd, 2000}}},
        {"amounts beside prices are no prices", "10,000 gold for $113.34", {{"$113.34", usd, 11334}}},
        {"a number without a currency", "1,234.56", {}},
        {"a realm with digits", "Realm 7 · 30 min", {}},
        {"another dollar", "C$ 5 or A$5 or NZ$5", {}},
        {"letters glued after", "$5k $3x", {}},
        {"Indian grouping", "$1,23,456", {}},
        {"two decimal marks", "$1,234,56", {}},
        {"mixed thousands", "$1,000.000.00", {}},
        {"long first group", "$12345,678", {}},
        {"three decimals", "$1,234.567", {}},
        {"past what is held", "$10,000,000,000,001 and $99999999999999999999", {}},
        {"codes glued to words", "USDT 5, 5 EURO, XEUR 5", {}},
        {"signs alone", "$ $$ $. €, .99", {}},
        {"a cut euro sign",
         "\xE2\x82"
         "12",
         {}},
        {"stray bytes around", "\xff\xfe$12\xff", {{"$12", usd, 1200}}},
        {"negative", "-5 € · -$5 · €-5 · $-5 · price: \u22125,00 €", {}},
        {"a dash that joins is no minus", "1000g-$11.99 · 10-15 €", {{"$11.99", usd, 1199}, {"15 €", eur, 1500}}},
        {"invisible characters inside a number", "$1\u200B000 · $1,\u200B000.00 · 1\u2060000 € · $5\u00AD0", {}},
        {"direction marks beside a price are fine",
         "\u200F$12.00\u200F · \u200E12,00 €\u200E",
         {{"$12.00", usd, 1200}, {"12,00 €", eur, 1200}}},
        {"another script's digits glued on", "$1\u0660\u0660 · $1\uFF10\uFF10 · 5\u00B2 €", {}},
        {"digits of other scripts alone", "$\u0661\u0662 · \uFF11\uFF12 € · \u0967\u0968 EUR", {}},
        {"a strike-through drawn over the digits", "$1\u03360\u0336 · $9.99", {{"$9.99", usd, 999}}},
        {"drawn in another order",
         "\u202E00.21$\u202C $3.00 · \u202D5 €\n$4.00",
         {{"$3.00", usd, 300}, {"$4.00", usd, 400}}},
        {"exponents", "1e9 gold $1e9 €1E3 2e5 €", {}},
        {"a sign that begins the next price",
         "Horde 5 $11.00 · 2 €3,00 · 12 €",
         {{"$11.00", usd, 1100}, {"€3,00", eur, 300}, {"12 €", eur, 1200}}},
        {"the decimals of a number that was none", "$12\u2060.00 · 1\u200B,50 €", {}},
        {"a number glued to a word before it", "Horde5 € · x12,00 EUR", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing whole vectors pins the number and order of prices too, so a reader that finds
        // one extra price in a text fails even when the expected ones are right.
        EXPECT_EQ(prices_in(c.text), c.prices);
    }
}

// Each text lends just its style: its own amount is dropped and another is written in the same
// manner. From "104,99 €" the amount 1050 becomes "10,50 €", with the comma, the space and the
// sign's place kept.
TEST(PriceBoard, MoneyKeepsThePagesStyle) {
    struct Case {
        std::string text;
        std::int64_t minor;  // written back in the price's style
        std::string written;
    };
    // Two decimals are written even where the source had none, and small amounts are padded with
    // zeros: 5 in the style of "USD 113.34" is "USD 0.05", and 0 in the style of "$0" is "$0.00".
    const Case cases[] = {
        {"$113.34", 1133, "$11.33"},
        {"104,99 €", 1050, "10,50 €"},
        {"USD 113.34", 5, "USD 0.05"},
        {"1 234,56 €", 123400, "1 234,00 €"},
        {"€12.345.678,90", 123456789, "€1.234.567,89"},
        {"$12", 123456789, "$1,234,567.89"},  // no grouping written: the usual one
        {"12 €", 1050, "10,50 €"},            // a sign after: a decimal comma
        {"€12", 1050, "€10.50"},
        {"$0", 0, "$0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto prices = find_prices(c.text);
        // Stops this test before prices[0] is read, since indexing an empty vector would be
        // undefined behaviour.
        ASSERT_EQ(prices.size(), 1u);
        EXPECT_EQ(money_text(c.minor, prices[0].money.style), c.written);
    }
}

TEST(PriceBoard, GoldIsReadWithItsUnits) {
    struct Case {
        std::string text;
        // The amounts expected in whole gold, in text order. An empty list covers both text with
        // no amount and amounts that must be refused.
        std::vector<std::int64_t> golds;
    };
    // The k multiplies by 1,000 before the result is required to be whole, so "1.5k" is 1500 but
    // "1.5 g" gives nothing. A mark before three digits still groups thousands: "1.000 g" is 1000.
    // The ceiling is 1,000,000,000,000 and is itself accepted, whether written in g or as
    // 1,000,000,000k; half a k more is refused.
    const Case cases[] = {
        {"10,000 gold", {10000}},
        {"1000g", {1000}},
        {"10k", {10000}},
        {"5K", {5000}},
        {"10 000 Gold", {10000}},
        {"10\u2009000 GOLD", {10000}},
        {"1.000 g", {1000}},
        {"1.5k", {1500}},
        {"2,5k", {2500}},
        {"1.25k gold", {1250}},
        {"10k gold", {10000}},
        {"10 G", {10}},
        {"1,000,000g", {1000000}},
        {"1,000 g and 5,000 g", {1000, 5000}},
        {"10 min · 30 min · 1 h", {}},
        {"-5k, 1\u200B000 g, 1\u0660 g, 1\uFF10k", {}},
        {"\u202E000,01 g\u202C 2,000 g", {2000}},
        {"x10k, ID1000g", {}},
        {"1.5 g", {}},
        {"0 g", {}},
        {"10kb 10 go 10 golden", {}},
        {"$10 g", {}},  // a price, not an amount
        {"C$ 5k", {}},  // another dollar
        {"9,999,999,999,999 g", {}},
        {"1,000,000,000,000 g", {1'000'000'000'000}},
        {"1,000,000,000k", {1'000'000'000'000}},
        {"1,000,000,000.5k", {}},  // past the largest by its fraction
        {"1,23,456 g", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(golds_in(c.text), c.golds);
    }
}

TEST(PriceBoard, APriceBuysTheAmountBesideIt) {
    struct Case {
        std::string text;
        // One entry for each price, in text order; nullopt stands for a price with no amount to
        // pair with.
        std::vector<std::optional<std::int64_t>> golds;  // per price
    };
    // The amount may stand on either side of its price. In "$12 for 1,000 g, $55 for 5,000 g" the
    // second price has an amount both before and after it and must take the 5,000. Two prices may
    // also share one amount, as in the was and now case, where both give 1000.
    const Case cases[] = {
        {"10,000 gold for $113.34", {10000}},
        {"1000g — $11.99", {1000}},
        {"$57.50 / 5k", {5000}},
        {"$11.99", {std::nullopt}},
        {"1,000 g $12 · 5,000 g $55", {1000, 5000}},
        {"$12 for 1,000 g, $55 for 5,000 g", {1000, 5000}},
        {"1,000 g: was $12.99, now $11.99", {1000, 1000}},
        {"$12.99 $11.99 for 1,000 g", {1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto prices = find_prices(c.text);
        const auto golds = find_gold(c.text);
        std::vector<std::optional<std::int64_t>> got;
        // Both lists go in whole, with k picking the price, so a price is paired with its
        // neighbours in view and not in isolation.
        for (std::size_t k = 0; k < prices.size(); ++k) got.push_back(gold_beside(prices, golds, k));
        EXPECT_EQ(got, c.golds);
    }
}

TEST(PriceBoard, ThePriceOf1000GoldIsRoundedToTheCent) {
    struct Case {
        std::int64_t minor, gold;
        std::optional<std::int64_t> per_1000;
    };
    // The expected value is minor × 1000 / gold, rounded to the nearest cent: 10499 for 10,000 g
    // is 1049.9 and becomes 1050, while 4 for 10,000 g is 0.4 and becomes 0. The largest price for
    // a single gold gives 10^18, which still fits a signed 64-bit integer. Zero gold has no price
    // per 1,000 and yields nullopt instead of a division by zero.
    const Case cases[] = {
        {11334, 10000, 1133},                   // 11.334
        {10499, 10000, 1050},                   // 10.499
        {1205, 1000, 1205},     {5, 10000, 1},  // half a cent goes up
        {4, 10000, 0},          {0, 1000, 0},  {100, 3, 33333}, {1'000'000'000'000'000, 1, 1'000'000'000'000'000'000},
        {100, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minor) + " for " + std::to_string(c.gold));
        EXPECT_EQ(per_1000_gold(c.minor, c.gold), c.per_1000);
    }
    // The sign tells which offer is cheaper per gold, negative for the first: 111332 / 10000 is
    // about 11.13 and 5808 / 500 is about 11.62. The order of the arguments within a pair is
    // price, then gold.
    EXPECT_LT(compare_per_gold(111332, 10000, 5808, 500), 0);
    // Products past 64 bits stay exact.
    EXPECT_EQ(compare_per_gold(1'000'000'000'000'000, 1'000'000'000'000, 1'000'000'000'000'000, 1'000'000'000'000), 0);
    // Nearly equal ratios, both about 1,000 per gold. Cross-multiplied, the sides are near 10^27
    // and differ by roughly 10^15, so the comparison has to carry the full products to see that
    // the first is dearer.
    EXPECT_GT(compare_per_gold(1'000'000'000'000'000, 999'999'999'999, 999'999'999'999'999, 1'000'000'000'000), 0);
    // Where 64 bits would wrap round and give the other answer.
    EXPECT_GT(compare_per_gold(1'000'000'000'000'000, 1, 1, 1'000'000'000'000), 0);
    // The reverse direction of the check above: the cross products are 7 and 10^27, so the first
    // offer must come out cheaper by a wide margin.
    EXPECT_LT(compare_per_gold(1, 1'000'000'000'000, 1'000'000'000'000'000, 7), 0);
}

TEST(PriceBoard, TheAmountWantedIsReadAsTyped) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> gold;
    };
    // Unlike gold in page text, a typed amount needs no unit, but the whole text has to be that
    // one amount: "10k gold please" and "37,500 g 2" are refused, not read in part. Blanks at the
    // ends are allowed. "37.5" fails because gold is whole, while "37.5k" is 37500. Zero and
    // amounts above the ceiling give nullopt.
    const Case cases[] = {
        {"37500", 37500},
        {"37,500", 37500},
        {"37 500", 37500},
        {"37.5k", 37500},
        {" 37,500 g ", 37500},
        {"10k gold", 10000},
        {"1.000.000", 1000000},
        {"1,000,000 gold", 1000000},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"37.5", std::nullopt},
        {"-5", std::nullopt},
        {"1e6", std::nullopt},
        {"abc", std::nullopt},
        {"5 apples", std::nullopt},
        {"10k gold please", std::nullopt},
        {"37,500 g 2", std::nullopt},
        {"$500", std::nullopt},
        {"99999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_gold_wanted(c.text), c.gold);
    }
}

namespace {

// Each pair is the cell's text first and its column heading second. Headings go into the cells
// alone and are left out of the joined row text, so an amount named in a heading can reach a price
// just through its cell.
PageRow table_row(std::vector<std::pair<std::string, std::string>> cells) {
    PageRow row;
    row.kind = PageRow::Kind::table_row;
    for (auto& [text, heading] : cells) {
        // Tests the text gathered so far, not the cell's position, so empty cells at the start add
        // no line break, while an empty cell further on still adds one.
        if (!row.text.empty()) row.text += '\n';
        row.text += text;
        row.cells.push_back({text, heading});
    }
    return row;
}

// Leaves the cells empty, so list items and cards exercise the path where prices, amounts and
// names must be told apart within one text.
PageRow text_row(PageRow::Kind kind, std::string text) {
    PageRow row;
    row.kind = kind;
    row.text = std::move(text);
    return row;
}

// Holds the part of a row's price that row reading decides: which written price was found and
// which amount it buys. How the money itself is parsed is covered by the earlier price tests.
struct ReadPrice {
    std::string written;
    std::optional<std::int64_t> gold;
    bool operator==(const ReadPrice&) const = default;
};
// Prints "none" for a missing amount, so a failure shows a price left without gold apart from a
// price paired with a wrong number.
std::ostream& operator<<(std::ostream& os, const ReadPrice& p) {
    return os << "{" << p.written << ", " << (p.gold ? std::to_string(*p.gold) : "none") << "}";
}

}  // namespace

TEST(PriceBoard, ARowGivesItsPricesWithTheirGoldAndItsTextWithoutThem) {
    struct Case {
        const char* what;
        PageRow row;
        // What must remain for the board's Row column once the prices and the amounts they buy are
        // taken out, with the remaining pieces joined by " · ".
        std::string text;
        std::vector<ReadPrice> prices;
    };
    const std::string long_name(100, 'x');
    const Case cases[] = {
        {"amounts in the headings",
         table_row({{"Amberwatch", "Realm"},
                    {"Horde", "Faction"},
                    {"$12.10", "1,000 g"},
                    {"$58.08", "5,000 g"},
                    {"$111.32", "10,000 g"},
                    {"10 min", "Delivery"},
                    {"in stock", ""}}),
         "Amberwatch · Horde · 10 min · in stock",
         {{"$12.10", 1000}, {"$58.08", 5000}, {"$111.32", 10000}}},
        {"columns in another order, amounts in k",
         table_row({{"10,99 €", "10k Gold"}, {"Amberwatch - Horde", "Server"}, {"5,60 €", "5k Gold"}}),
         "Amberwatch - Horde",
         {{"10,99 €", 10000}, {"5,60 €", 5000}}},
        {"the cell's own amount before the heading's",
         table_row({{"Amberwatch", "Realm"}, {"2,000 g for $23.00", "1,000 g"}}),
         "Amberwatch",
         {{"$23.00", 2000}}},
        {"the row's one amount where cell and heading name none",
         table_row({{"Amberwatch", ""}, {"10,000 gold", "Package"}, {"$113.34", "Price"}}),
         "Amberwatch",
         {{"$113.34", 10000}}},
        {"the row's amounts in turn where it names several",
         table_row({{"Amberwatch", ""}, {"1,000 g", ""}, {"$12", ""}, {"5,000 g", ""}, {"$55", ""}}),
         "Amberwatch",
         {{"$12", 1000}, {"$55", 5000}}},
        {"a row with two currencies",
         table_row({{"Amberwatch", "Realm"}, {"$11.99", "1,000 g"}, {"10,99 €", "1,000 g"}}),
         "Amberwatch",
         {{"$11.99", 1000}, {"10,99 €", 1000}}},
        {"the heading's amount before the row's other amounts",
         table_row({{"Amberwatch", "Realm"}, {"$12.10", "1,000 g"}, {"$58.08", "5,000 g"}, {"+ 500 g free", "Bonus"}}),
         "Amberwatch · + 500 g free",
         {{"$12.10", 1000}, {"$58.08", 5000}}},
        {"a price after the last amount of several buys none of them",
         text_row(PageRow::Kind::list_item, "Amberwatch: $10 for 1,000 g · $50 for 5,000 g · VIP $99"),
         "Amberwatch · VIP",
         {{"$10", 1000}, {"$50", 5000}, {"$99", std::nullopt}}},
        {"a mark after a price is no part of the row's text",
         text_row(PageRow::Kind::list_item, "Amberwatch — 10,000 gold: $113.34*"),
         "Amberwatch",
         {{"$113.34", 10000}}},
        {"a price whose amount cannot be read",
         table_row({{"Amberwatch", "Realm"}, {"$12.00", "Price"}}),
         "Amberwatch",
         {{"$12.00", std::nullopt}}},
        {"a row with no price",
         table_row({{"Amberwatch", "Realm"}, {"sold out", "1,000 g"}}),
         "Amberwatch · sold out",
         {}},
        {"a list item with amount and price in one text",
         text_row(PageRow::Kind::list_item, "Amberwatch (Horde) — 10,000 gold for $113.34"),
         "Amberwatch (Horde)",
         {{"$113.34", 10000}}},
        {"a list item with two packages",
         text_row(PageRow::Kind::list_item, "Amberwatch: 1000g — $11.99, 5000g — $55.00"),
         "Amberwatch",
         {{"$11.99", 1000}, {"$55.00", 5000}}},
        {"a card, a line for each thing",
         text_row(PageRow::Kind::card, "Amberwatch\nHorde · 5 min\n10,000 gold\n$113.34"),
         "Amberwatch · Horde · 5 min",
         {{"$113.34", 10000}}},
        {"a card of packages, each line a price and its amount",
         text_row(PageRow::Kind::card, "Amberwatch\n$57.50 / 5k\n$110.00 / 10k"),
         "Amberwatch",
         {{"$57.50", 5000}, {"$110.00", 10000}}},
        {"the amount a price buys goes with it, the words joining them too",
         text_row(PageRow::Kind::list_item, "Amberwatch Horde: 10,000 gold for $113.34 · 10 min · in stock"),
         "Amberwatch Horde · 10 min · in stock",
         {{"$113.34", 10000}}},
        {"joining words go only where they touch a price or its amount",
         text_row(PageRow::Kind::list_item, "Amberwatch, for Horde: from $11.99 per 1,000 g, at once"),
         "Amberwatch, for Horde · at once",
         {{"$11.99", 1000}}},
        {"an amount no price buys stays",
         text_row(PageRow::Kind::list_item, "Amberwatch, orders from 2,000 g: 10,000 gold $99.00"),
         "Amberwatch, orders from 2,000 g",
         {{"$99.00", 10000}}},
        {"the amount in a cell of its own, as BroGame writes it",
         table_row({{"Amberwatch", "Realm"},
                    {"Horde", "Faction"},
                    {"10,000 g", "Amount"},
                    {"$106.72", "Price"},
                    {"25 min", "Delivery"}}),
         "Amberwatch · Horde · 25 min",
         {{"$106.72", 10000}}},
        {"the amounts of a row with no price stay",
         table_row({{"Amberwatch", "Realm"}, {"10,000 g", "Amount"}, {"sold out", "Price"}}),
         "Amberwatch · 10,000 g · sold out",
         {}},
        {"a row that begins as a spreadsheet formula does not",
         text_row(PageRow::Kind::list_item, "=HYPERLINK(\"x\") +@Amberwatch 1,000 g $12.00"),
         "HYPERLINK(\"x\") +@Amberwatch",
         {{"$12.00", 1000}}},
        {"invisible characters go, where the page hid text too",
         text_row(PageRow::Kind::list_item, "\uFEFFAmber\u2060watch\u200B Horde 1,000 g $12\u2060.00 $11.00"),
         "Amberwatch Horde · $12.00",
         {{"$11.00", 1000}}},
        {"control characters are blanks",
         text_row(PageRow::Kind::list_item, "Amber\x01watch\x1b\u0085Horde\u2028 1,000 g $12.00"),
         "Amber watch Horde",
         {{"$12.00", 1000}}},
        {"a long row is cut to 80 characters",
         table_row({{long_name, "Realm"}, {"$1", "1k"}}),
         std::string(79, 'x') + "…",
         {{"$1", 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RowReading reading = read_row(c.row);
        EXPECT_EQ(reading.text, c.text);
        std::vector<ReadPrice> got;
        for (const RowPrice& p : reading.prices) got.push_back({p.written, p.gold});
        EXPECT_EQ(got, c.prices);
    }
}

TEST(PriceBoard, RowTextsAreShortenedByCharactersNotBytes) {
    // The limit itself must pass uncut. One character more gives 79 and an ellipsis, which
    // together are again 80 characters.
    EXPECT_EQ(shortened(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(shortened(std::string(81, 'a')), std::string(79, 'a') + "…");
    std::string euros;
    // Each € takes three bytes in UTF-8, so these 81 characters are 243 bytes. A cut at 80 bytes
    // would keep 26 of them and break the next one apart, while a cut by characters keeps 79.
    for (int k = 0; k < 81; ++k) euros += "€";
    std::string cut;
    for (int k = 0; k < 79; ++k) cut += "€";
    EXPECT_EQ(shortened(euros), cut + "…");
    // Runs of blanks, tabs and line breaks shrink to one space, and those at the ends go entirely.
    EXPECT_EQ(shortened("  a \n\t b  "), "a b");
}

namespace {

// The demo's US table row: 1,000, 5,000 and 10,000 g in the headings.
PageRow demo_row(const std::string& realm, const std::string& p1, const std::string& p5, const std::string& p10,
                 unsigned first_match = 0) {
    // An empty price string leaves its column in place with no price in it, which lets a test
    // offer fewer packages or none. The last cell has no heading and no price, so it stays in the
    // row text: "Amberwatch" becomes "Amberwatch · 15 min" on the board.
    PageRow row = table_row({{realm, "Realm"}, {p1, "1,000 g"}, {p5, "5,000 g"}, {p10, "10,000 g"}, {"15 min", ""}});
    row.first_match = first_match;
    return row;
}

// Stands for one shop's tab as the board receives it. The rows matter in the read state; more
// counts matching rows beyond those handed over, and the board reports it on a line of its own.
ShopRows shop(std::string caption, ShopRows::State state, std::vector<PageRow> rows = {}, unsigned more = 0) {
    ShopRows s;
    s.caption = std::move(caption);
    s.state = state;
    s.rows.rows = std::move(rows);
    s.rows.more = more;
    return s;
}

using R = ShopRows::State;

// The strings follow the order of the board's columns, so an expected table reads like the board
// itself. Kind, shop, row and mix are not part of it and are checked separately where they matter.
std::vector<std::vector<std::string>> texts_of(const std::vector<BoardLine>& lines) {
    std::vector<std::vector<std::string>> out;
    for (const BoardLine& l : lines) out.push_back({l.shop_text, l.row_text, l.amount, l.price, l.per_1000, l.best});
    return out;
}

}  // namespace

TEST(PriceBoard, LinesAreCheapestPer1000FirstWithinEachCurrency) {
    const std::vector<ShopRows> shops = {
        shop("SwagVault", R::read, {demo_row("Amberwatch", "$12.10", "$58.08", "$111.32", 3)}),
        shop("EGRICH", R::read,
             {demo_row("Amberwatch", "$12.32", "$59.14", "$113.34"), demo_row("Amberwatch EU", "10,99 €", "", ""),
              table_row({{"Amberwatch", "Realm"}, {"sold out", ""}})}),
        shop("MySuperSales", R::loading),
        shop("BroGame", R::read, {}),
    };
    // Lines rank by price per gold and not by price, so $111.32 for 10,000 g comes before $12.10
    // for 1,000 g. "cheapest" is given within one amount and currency, which is why three dollar
    // lines carry it. Per-1,000 prices are rounded for display: 5808 × 1000 / 5000 is 1161.6 and
    // shows as $11.62. Euro lines follow the dollars, then rows without a price, then shops
    // without rows.
    const std::vector<std::vector<std::string>> expected = {
        {"SwagVault", "Amberwatch · 15 min", "10,000 g", "$111.32", "$11.13", "cheapest"},
        {"EGRICH", "Amberwatch · 15 min", "10,000 g", "$113.34", "$11.33", ""},
        {"SwagVault", "Amberwatch · 15 min", "5,000 g", "$58.08", "$11.62", "cheapest"},
        {"EGRICH", "Amberwatch · 15 min", "5,000 g", "$59.14", "$11.83", ""},
        {"SwagVault", "Amberwatch · 15 min", "1,000 g", "$12.10", "$12.10", "cheapest"},
        {"EGRICH", "Amberwatch · 15 min", "1,000 g", "$12.32", "$12.32", ""},
        {"EGRICH", "Amberwatch EU · 15 min", "1,000 g", "10,99 €", "10,99 €", "cheapest"},
        {"EGRICH", "Amberwatch · sold out", "", "", "", ""},
        {"MySuperSales", "loading…", "", "", "", ""},
        {"BroGame", "not on this page", "", "", "", ""},
    };
    const auto lines = board_lines(shops);
    EXPECT_EQ(texts_of(lines), expected);
    // Each line knows its shop and row, to show the row's match.
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0].shop, 0);
    EXPECT_EQ(lines[0].row, 0);
    // The 3 was set on the first SwagVault row and has to survive the sorting, since it ties the
    // line to its match on the page.
    EXPECT_EQ(lines[0].first_match, 3u);
    EXPECT_EQ(lines[7].kind, BoardLine::Kind::no_price);
    // Row indexes count within the shop's own rows, not within the board: the sold-out row is the
    // third that EGRICH handed in, though its line is the eighth.
    EXPECT_EQ(lines[7].row, 2);
    EXPECT_EQ(lines[8].kind, BoardLine::Kind::state);
    // A state line speaks for the whole shop, so it has no row to point at and carries -1. Code
    // that uses the row as an index has to check for this first.
    EXPECT_EQ(lines[8].row, -1);
}

TEST(PriceBoard, TiesMarkEveryTiedLineAndCurrenciesNeverMix) {
    // The tabs run pound, euro, dollar, the opposite of the expected order of currencies, so a
    // board that merely kept tab order would fail. The same number, 9.00, in three currencies
    // shows that amounts of money are not compared across them.
    const std::vector<ShopRows> shops = {
        shop("A", R::read, {text_row(PageRow::Kind::list_item, "Amberwatch 1,000 g £9.00")}),
        shop("B", R::read, {text_row(PageRow::Kind::list_item, "Amberwatch 1,000 g 9,00 €")}),
        shop("C", R::read, {text_row(PageRow::Kind::list_item, "Amberwatch 1,000 g $9.00")}),
        shop("D", R::read,
             {text_row(PageRow::Kind::list_item, "Amberwatch 1,000 g $9.00"),
              text_row(PageRow::Kind::list_item, "Amberwatch Horde $8.00"),
              text_row(PageRow::Kind::list_item, "Amberwatch 2,000 g $30.00")},
             4),
    };
    // The 2,000 g line is marked although it costs $15.00 per 1,000 g, because a mark compares
    // lines of equal amount and currency. The $8.00 line, lacking an amount, cannot be ranked and
    // goes below the ranked ones in spite of its low price. The count of further rows closes the
    // list.
    const std::vector<std::vector<std::string>> expected = {
        {"C", "Amberwatch", "1,000 g", "$9.00", "$9.00", "cheapest"},
        {"D", "Amberwatch", "1,000 g", "$9.00", "$9.00", "cheapest"},
        {"D", "Amberwatch", "2,000 g", "$30.00", "$15.00", "cheapest"},  // the only 2,000 g
        {"B", "Amberwatch", "1,000 g", "9,00 €", "9,00 €", "cheapest"},
        {"A", "Amberwatch", "1,000 g", "£9.00", "£9.00", "cheapest"},
        {"D", "Amberwatch Horde", "", "$8.00", "", ""},  // no amount: no comparison
        {"D", "4 more rows matched", "", "", "", ""},
    };
    EXPECT_EQ(texts_of(board_lines(shops)), expected);
}

// A board of many equal prices, more than a few: ties stay in tab and page order.
TEST(PriceBoard, ManyTiesKeepTabAndPageOrder) {
    std::vector<ShopRows> shops;
    for (const char* caption : {"A", "B", "C", "D"}) {
        std::vector<PageRow> rows;
        // Equal prices throughout leave the sort nothing to decide by. With a handful of lines an
        // unstable sort could keep their order by luck; 48 make a lost order far more likely to
        // show.
        for (int k = 0; k < 12; ++k)
            rows.push_back(text_row(PageRow::Kind::list_item, "Realm " + std::to_string(k) + " 1,000 g $9.00"));
        shops.push_back(shop(caption, R::read, rows));
    }
    const auto lines = board_lines(shops);
    ASSERT_EQ(lines.size(), 48u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].shop, static_cast<int>(k / 12));
        EXPECT_EQ(lines[k].row, static_cast<int>(k % 12));
        EXPECT_EQ(lines[k].best, "cheapest");
    }
}

// The Price column holds a price only as the page wrote it, however that was.
TEST(PriceBoard, EachPriceIsShownAsThePageWroteIt) {
    const std::vector<ShopRows> shops = {
        shop("A", R::read,
             {text_row(PageRow::Kind::list_item, "Amberwatch 1,000 g US$ 12"),
              text_row(PageRow::Kind::list_item, "Amberwatch 10,000 g 104,9\u00A0EUR"),
              text_row(PageRow::Kind::list_item, "Amberwatch 5,000 g \u00A35.5")}),
    };
    std::vector<std::string> prices;
    for (const BoardLine& line : board_lines(shops)) prices.push_back(line.price);
    // "US$ 12" must not turn into "$12.00", and "104,9" keeps its single decimal and its no-break
    // space. The order is dollar, euro, pound, which here is also the order of the rows.
    EXPECT_EQ(prices, (std::vector<std::string>{"US$ 12", "104,9\u00A0EUR", "\u00A35.5"}));
}

TEST(PriceBoard, EveryShopStateHasItsLine) {
    // The last shop was read but had no matching row, which must read differently from a page that
    // is still loading, failed or could not be read.
    const std::vector<ShopRows> shops = {
        shop("SwagVault", R::loading),
        shop("EGRICH", R::failed),
        shop("MySuperSales", R::unreadable),
        shop("BroGame", R::read, {}, 0),
    };
    const std::vector<std::vector<std::string>> expected = {
        {"SwagVault", "loading…", "", "", "", ""},
        {"EGRICH", "page not loaded", "", "", "", ""},
        {"MySuperSales", "page not read", "", "", "", ""},
        {"BroGame", "not on this page", "", "", "", ""},
    };
    EXPECT_EQ(texts_of(board_lines(shops)), expected);
    // 50 rows read and more that matched: the count is the shop's last line.
    std::vector<PageRow> rows;
    // Empty prices make each row give exactly one line without a price, so 50 rows and the closing
    // count make 51 lines.
    for (int k = 0; k < 50; ++k) rows.push_back(demo_row("Realm " + std::to_string(k), "", "", ""));
    const auto lines = board_lines({shop("SwagVault", R::read, rows, 1)});
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.back().row_text, "1 more row matched");
    EXPECT_EQ(lines.back().kind, BoardLine::Kind::more);
    // Checks the plural wording and that the count itself is written with grouped thousands.
    EXPECT_EQ(board_lines({shop("X", R::read, {demo_row("a", "", "", "")}, 1234)}).back().row_text,
              "1,234 more rows matched");
}

TEST(PriceBoard, TheCopyIsTabSeparatedWithTheHeadingsFirst) {
    // The tab inside a realm name must become a blank, or it would push the rest of that line one
    // column to the right when pasted. The quoted name covers the other character with a meaning
    // in pasted tables.
    const std::vector<ShopRows> shops = {
        shop("SwagVault", R::read, {table_row({{"Amber\twatch", "Realm"}, {"$12.10", "1,000 g"}})}),
        shop("EGRICH", R::failed),
        shop("BroGame", R::read, {table_row({{"\"Amberwatch\" Horde", "Realm"}, {"$12.00", "1,000 g"}})}),
    };
    // A field containing quotes is wrapped in quotes and its own are doubled, the usual
    // spreadsheet convention. Lines follow the board's order and not the tabs', so BroGame at
    // $12.00 leads SwagVault at $12.10. A state line still has its five tabs, which keeps every
    // line at six columns.
    EXPECT_EQ(board_copy_text(board_lines(shops)),
              "Shop\tRow\tAmount\tPrice\tPer 1,000 g\tBest\n"
              "BroGame\t\"\"\"Amberwatch\"\" Horde\"\t1,000 g\t$12.00\t$12.00\tcheapest\n"
              "SwagVault\tAmber watch\t1,000 g\t$12.10\t$12.10\t\n"
              "EGRICH\tpage not loaded\t\t\t\t\n");
    // An empty board still copies its headings, so the result is a table with no rows, not an
    // empty text.
    EXPECT_EQ(board_copy_text({}), "Shop\tRow\tAmount\tPrice\tPer 1,000 g\tBest\n");
}

TEST(PriceBoard, TheAmountWantedAddsTheCheapestMixOfEachShopAndCurrency) {
    const std::vector<ShopRows> shops = {
        shop("SwagVault", R::read, {demo_row("Amberwatch", "$12.10", "$58.08", "$111.32")}),
        // Two rows: the cheaper mix of the two is the shop's.
        shop("EGRICH", R::read,
             {demo_row("Amberwatch A", "$12.32", "$59.14", "$113.34"), demo_row("Amberwatch H", "$11.00", "", ""),
              demo_row("Amberwatch EU", "10,99 €", "52,00 €", "")}),
        shop("MySuperSales", R::read, {demo_row("Amberwatch", "", "", "")}),
        shop("BroGame", R::loading),
    };
    const auto lines = board_lines(shops, 37500);
    // SwagVault: 3 × 10,000 + 1 × 5,000 + 3 × 1,000 = 38,000 g. EGRICH: its
    // second row's 38 × $11.00 beats its first row's best ($436.12), and in
    // euros 7 × 5,000 + 3 × 1,000.
    const std::vector<std::vector<std::string>> mixes = {
        {"EGRICH", "cheapest way to buy 37,500 g", "38,000 g", "$418.00", "$11.00", "cheapest"},
        {"SwagVault", "cheapest way to buy 37,500 g", "38,000 g", "$428.34", "$11.27", ""},
        {"EGRICH", "cheapest way to buy 37,500 g", "38,000 g", "396,97 €", "10,45 €", "cheapest"},
    };
    // Has to pass before the next line builds a range ending at begin() + 3, which would be
    // invalid on a shorter vector.
    ASSERT_GE(lines.size(), mixes.size());
    EXPECT_EQ(texts_of({lines.begin(), lines.begin() + 3}), mixes);
    // Each pair is a package size and how many to buy, from the smallest size up: 3 × 1,000 + 1 ×
    // 5,000 + 3 × 10,000 = 38,000.
    EXPECT_EQ(lines[1].mix, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1000, 3}, {5000, 1}, {10000, 3}}));
    // The mix points at the row whose packages won, the second one at $11.00, so that choosing the
    // line can lead to the right place on the page.
    EXPECT_EQ(lines[0].row, 1);
    EXPECT_EQ(lines[2].mix, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1000, 3}, {5000, 7}}));
    EXPECT_EQ(lines[3].kind, BoardLine::Kind::price);
    // With no amount wanted the board starts straight with prices and no mix is added.
    EXPECT_EQ(board_lines(shops, std::nullopt).front().kind, BoardLine::Kind::price);
}

TEST(PriceBoard, TheMixesOfAFullBoardShareOneBudgetAndStayExactForAShopsPackages) {
    // Three shops of 50 rows of packages chosen to make every mix long, and
    // one of 50 rows of the packages shops sell.
    std::vector<ShopRows> shops;
    for (int s = 0; s < 4; ++s) {
        std::vector<PageRow> rows;
        for (int r = 0; r < 50; ++r)
            rows.push_back(s == 3 ? demo_row("Amberwatch " + std::to_string(r), "$12.10", "$58.08", "$111.32")
                                  : text_row(PageRow::Kind::list_item, "Amberwatch " + std::to_string(r) +
                                                                           ": 999,983 g $100.00, 1,000,003 g "
                                                                           "$101.00, 7 g $1.00"));
        shops.push_back(shop("Shop " + std::to_string(s), R::read, rows));
    }
    const std::vector<Package> demo = {{1000, 1210}, {5000, 5808}, {10000, 11132}};
    // A small amount, a million and one just under the largest amount that can be read, so the
    // shared budget is tried where mixes are short as well as where they would take enormous work.
    for (const std::int64_t wanted : {std::int64_t{37'500}, std::int64_t{1'000'000}, std::int64_t{999'999'999'999}}) {
        SCOPED_TRACE(wanted);
        // These pointers lead into lines, which therefore has to stay alive and unchanged while
        // they are used; both are made anew for each amount.
        std::vector<const BoardLine*> mixes;
        const auto lines = board_lines(shops, wanted);
        for (const BoardLine& l : lines)
            if (l.kind == BoardLine::Kind::mix) mixes.push_back(&l);
        ASSERT_EQ(mixes.size(), 4u);
        for (const BoardLine* mix : mixes) {
            std::int64_t gold = 0;
            for (const auto& [size, count] : mix->mix) gold += size * count;
            // Adding up sizes times counts shows that the packages listed really give the amount
            // the line displays. This holds for all four shops, exact or not.
            EXPECT_EQ(gold, *mix->gold);
            EXPECT_GE(gold, wanted);
            // Just this shop is held to the lowest total, taken from a separate search over the
            // same three packages. For the other three it is enough that the mix adds up and
            // covers the amount.
            if (mix->shop == 3) {
                EXPECT_EQ(mix->minor, cheapest_mix(demo, wanted)->minor);
            }
        }
    }
}

namespace {
// The cheapest total for at least `wanted`, by trying every count.
std::int64_t brute_force(const std::vector<Package>& packages, std::int64_t wanted) {
    std::int64_t largest = 0;
    for (const Package& p : packages) largest = std::max(largest, p.gold);
    // Totals from wanted + largest upward need no search: taking one package away would still
    // leave enough gold and cost no more. The bound rests on prices not being negative.
    const std::int64_t top = wanted + largest;
    // cost[s] is the lowest price for exactly s gold, with -1 for totals no set of packages
    // reaches. Zero cannot serve as that mark, since packages may be free.
    std::vector<std::int64_t> cost(static_cast<std::size_t>(top + 1), -1);
    cost[0] = 0;
    // Totals are filled from low to high, so cost[s - p.gold] is final when it is read, and it may
    // already contain the same package, which lets each be bought many times. With {3, 3} and {5,
    // 4}, cost[8] becomes 7 from one of each.
    for (std::int64_t s = 1; s <= top; ++s)
        for (const Package& p : packages)
            if (p.gold <= s && cost[s - p.gold] >= 0 && (cost[s] < 0 || cost[s - p.gold] + p.minor < cost[s]))
                cost[s] = cost[s - p.gold] + p.minor;
    std::int64_t best = -1;
    // The exact amount may be out of reach, so every total from wanted up is a candidate. For 7
    // gold from the packages {3, 3} and {5, 4}, totals 8, 9 and 10 cost 7, 9 and 8, and 7 wins.
    // The result stays -1 if none can be reached.
    for (std::int64_t s = wanted; s <= top; ++s)
        if (cost[s] >= 0 && (best < 0 || cost[s] < best)) best = cost[s];
    return best;
}
}  // namespace

TEST(PriceBoard, TheCheapestMixBuysAtLeastTheAmountForTheLowestTotal) {
    struct Case {
        const char* what;
        std::vector<Package> packages;
        std::int64_t wanted;
        // The gold bought, its total price and one count per package in the order the packages
        // were given, not sorted by size. nullopt means no mix can be offered.
        std::optional<Mix> mix;
        // Cases that leave this out use the library's normal limit on work; a few set it very low
        // to reach the fallback.
        std::int64_t steps = mix_steps;
    };
    const std::vector<Package> demo = {{1000, 1210}, {5000, 5808}, {10000, 11132}};
    // For 37,500 g, 3 × 11132 + 5808 + 3 × 1210 is 42834, while four packages of 10,000 would cost
    // 44528, so buying the least number of packages is not the aim. At equal totals the mix with
    // more gold wins. A price of 0 is a valid package, but a size of 0 or less or a negative price
    // is not. Totals too large to hold give nullopt instead of wrapping round.
    const Case cases[] = {
        {"one package only", {{10000, 10000}}, 37500, Mix{40000, 40000, {4}}},
        {"below the smallest package", {{1000, 1200}, {5000, 5500}}, 500, Mix{1000, 1200, {1, 0}}},
        {"exactly a package", {{1000, 1200}, {5000, 5500}, {10000, 10000}}, 5000, Mix{5000, 5500, {0, 1, 0}}},
        {"no mix reaches it exactly", {{3000, 3000}, {5000, 4500}}, 7000, Mix{8000, 7500, {1, 1}}},
        {"volume prices", demo, 37500, Mix{38000, 42834, {3, 1, 3}}},
        {"1,000,000 g", demo, 1000000, Mix{1000000, 1113200, {0, 0, 100}}},
        {"a larger package for the same total", {{1000, 1000}, {2000, 1000}}, 1000, Mix{2000, 1000, {0, 1}}},
        {"free gold", {{1000, 0}}, 1000000, Mix{1000000, 0, {1000}}},
        {"two prices for one size: the lower", {{1000, 1300}, {1000, 1200}}, 2000, Mix{2000, 2400, {0, 2}}},
        {"no packages", {}, 1000, std::nullopt},
        {"nothing wanted", demo, 0, std::nullopt},
        {"a total too large to hold", {{1, 1'000'000'000'000'000}}, 2, std::nullopt},
        {"a total too large to hold, past what is worked through one by one",
         {{1, 10'000'000}},
         1'000'000'000'000,
         std::nullopt},
        {"an amount past what is read", demo, 1'000'000'000'001, std::nullopt},
        {"a hundred steps are enough for a shop's packages", demo, 1'000'000'000'000,
         Mix{1'000'000'000'000, 1'113'200'000'000, {0, 0, 100'000'000}}, 100},
        {"one step still gives a mix", {{3, 3}, {5, 4}}, 1'000'000, Mix{1'000'000, 800'000, {0, 200'000}}, 1},
        {"packages that are no packages", {{0, 100}, {-5, 100}, {1000, -1}}, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cheapest_mix(c.packages, c.wanted, c.steps), c.mix);
    }
}

TEST(PriceBoard, TheCheapestMixAgreesWithTryingEveryCount) {
    // The standard fixes this generator's output for a given seed, so a failing round can be
    // repeated anywhere. Plain remainders are used below; the library's distributions may give
    // different numbers on different platforms.
    std::mt19937 random(20100);
    for (int round = 0; round < 400; ++round) {
        std::vector<Package> packages(1 + random() % 4);
        // Sizes of 1 to 12 and prices of 0 to 49 are small enough for the full search and make
        // free packages, repeated sizes and amounts that cannot be met exactly turn up often.
        for (Package& p : packages)
            p = {static_cast<std::int64_t>(1 + random() % 12), static_cast<std::int64_t>(random() % 50)};
        const std::int64_t wanted = 1 + random() % 60;
        SCOPED_TRACE("round " + std::to_string(round));
        const auto mix = cheapest_mix(packages, wanted);
        // Every package here has a positive size and a price that is not negative, so a mix must
        // exist. The assertion also guards the dereferences that follow.
        ASSERT_TRUE(mix);
        // Just the totals are compared, because different counts can share the lowest price. The
        // sums below then show that the counts chosen really cost that much.
        EXPECT_EQ(mix->minor, brute_force(packages, wanted));
        std::int64_t gold = 0, minor = 0;
        for (std::size_t k = 0; k < packages.size(); ++k) {
            // Relies on counts having one entry for each package in the order given, including
            // zeros for packages not bought.
            gold += mix->counts[k] * packages[k].gold;
            minor += mix->counts[k] * packages[k].minor;
        }
        EXPECT_EQ(gold, mix->gold);
        EXPECT_EQ(minor, mix->minor);
        EXPECT_GE(gold, wanted);
    }
}

TEST(PriceBoard, PackagesChosenToDefeatTheMixStillGiveOne) {
    // Sizes with no common divisor: a million steps of work, then the
    // cheapest per gold fills the rest.
    const std::vector<Package> packages = {{999'983, 100}, {1'000'003, 101}, {7, 1}};
    const auto mix = cheapest_mix(packages, 1'000'000'000'000);
    ASSERT_TRUE(mix);
    // No lowest total is demanded here. What must hold even when the work limit cuts the search
    // short is that the mix covers the amount and, below, that its counts add up to the gold it
    // reports.
    EXPECT_GE(mix->gold, 1'000'000'000'000);
    std::int64_t gold = 0;
    for (std::size_t k = 0; k < packages.size(); ++k) gold += mix->counts[k] * packages[k].gold;
    EXPECT_EQ(gold, mix->gold);
}

TEST(PriceBoard, AHostileTextGivesOnlyPricesAndAmountsThatCanBeHeld) {
    // A megabyte of digits, separators and signs.
    std::string text;
    // The signs, separators and units are mixed with few digits, so numbers run into each other in
    // countless malformed ways. The 11 in the loop below has to match the number of entries.
    const char* pieces[] = {"1", ",", "2", ".", "$", "€", " ", "9", "k", "g", "0"};
    std::mt19937 random(7);
    while (text.size() < 1'000'000) text += pieces[random() % 11];
    const auto prices = find_prices(text);
    const auto golds = find_gold(text);
    // Without this the loop over prices could pass by checking nothing at all.
    EXPECT_FALSE(prices.empty());
    for (const PriceInText& p : prices) {
        // An end beyond the text would make any later substring or highlight of the price wrong,
        // so this stops the test at once, while a value above the limit is reported and the loop
        // goes on.
        ASSERT_LE(p.end, text.size());
        EXPECT_LE(p.money.minor, max_minor_units);
    }
    for (const GoldInText& g : golds) EXPECT_LE(g.gold, max_gold);
}
