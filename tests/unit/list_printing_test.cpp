// What PRINT puts on paper, and where pages break.
#include <gtest/gtest.h>

#include "lists/list_printing.hpp"

using orvanta::list_print_lines;
using Lines = std::vector<std::string>;

// Only an empty text in the first place is dropped. Breaks inside an entry split it, and \r\n
// counts as one break, so "a\r\nb" gives two lines, not three; a break at the end leaves an empty
// line behind it, as "f\n" gives "f" and "".
TEST(ListPrinting, HeadingThenEntries) {
    struct Case {
        const char* what;
        const char* heading;
        Lines entries;
        Lines printed;
    };
    const Case cases[] = {
        {"empty entry first is left out",
         orvanta::trade_print_heading,
         {"", "apple", "pear"},
         {"ITEMS TO TRADE", "apple", "pear"}},
        {"a real first entry prints",
         orvanta::wish_print_heading,
         {"apple", "pear", "plum"},
         {"MY WISH LIST", "apple", "pear", "plum"}},
        {"an empty list", orvanta::wish_print_heading, {}, {"MY WISH LIST"}},
        {"only the empty entry", orvanta::trade_print_heading, {""}, {"ITEMS TO TRADE"}},
        {"one entry", orvanta::trade_print_heading, {"sword"}, {"ITEMS TO TRADE", "sword"}},
        {"a second empty entry prints as an empty line",
         orvanta::trade_print_heading,
         {"", "", "apple"},
         {"ITEMS TO TRADE", "", "apple"}},
        {"line breaks make lines",
         orvanta::wish_print_heading,
         {"a\r\nb", "c\nd\re", "f\n"},
         {"MY WISH LIST", "a", "b", "c", "d", "e", "f", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list_print_lines(c.heading, c.entries), c.printed);
    }
}

TEST(ListPrinting, NewPageWhereTheLastOneIsFull) {
    struct Case {
        std::vector<double> heights;
        double page;
        // Index of the first line on each page; it begins with 0 even when there are no lines.
        std::vector<std::size_t> starts;
    };
    // A page ends where the next line would pass its height: with 10, 10, 10 on 25 the third would
    // reach 30, so page two starts at index 2. In the last case 65 lines take 780 of 784 and a
    // 66th would need 792; the other 65 just fill page two.
    const Case cases[] = {
        {{}, 100, {0}},
        {{10, 10, 10}, 25, {0, 2}},
        {{10, 10, 10, 10}, 20, {0, 2}},  // an exact fit stays on the page
        {{30, 10}, 25, {0, 1}},          // taller than a page: a page of its own
        {{10, 30, 10}, 25, {0, 1, 2}},
        {std::vector<double>(130, 12), 784, {0, 65}},  // 65 lines of 12 pt on A4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.heights.size()) + " lines");
        EXPECT_EQ(orvanta::page_starts(c.heights, c.page), c.starts);
    }
}
