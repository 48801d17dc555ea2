// Counts in the program's own texts.
#include "text/grouped_digits.hpp"

#include <gtest/gtest.h>

TEST(GroupedDigits, ThousandsAreSetApartByCommasFromTheRight) {
    // The cases stand on both sides of the first and second comma, 999 and 1000, 999999 and
    // 1000000, and end at the largest 64-bit value, whose leading group has two digits.
    const struct {
        std::uint64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {32767, "32,767"},
        {32768, "32,768"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {917504, "917,504"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) EXPECT_EQ(orvanta::grouped_digits(c.n), c.text) << c.n;
}
