// The order of the sorted list boxes.
#include <gtest/gtest.h>

#include <random>

#include "lists/list_order.hpp"

using orvanta::compare_list_texts;
using Entries = std::vector<std::string>;

namespace {
int sign(int v) { return (v > 0) - (v < 0); }

// What adding each text in turn with AddItem leaves in the list.
Entries add_one_by_one(const Entries& texts) {
    Entries list;
    for (const auto& t : texts) {
        const auto at = orvanta::sorted_insert_position(
            list.size(), [&](std::size_t i) { return list[i]; }, t);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), t);
    }
    return list;
}
}  // namespace

TEST(ListOrder, AlphabeticalIgnoringAsciiCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"", "a", -1},           {"", " ", -1},          {"", "", 0},
        {"apple", "Banana", -1}, {"Banana", "apple", 1}, {"abc", "ABC", 0},
        {"ab", "abc", -1},       {"Z", "a", 1},          {"_", "a", -1},  // '_' before the letters, as folded
        {"[", "B", -1},          {"10", "9", -1},        {"\xC3\x89", "\xC3\xA9", -1},  // É, é: not folded
        {"\xC3\xA9", "z", 1},  // non-ASCII after ASCII, by byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(sign(compare_list_texts(c.a, c.b)), c.order);
        EXPECT_EQ(sign(compare_list_texts(c.b, c.a)), -c.order);
    }
}

TEST(ListOrder, AddedTextsGoToTheirPlaceAfterEqualOnes) {
    struct Case {
        Entries added;
        Entries list;
    };
    const Case cases[] = {
        {{"b", "a"}, {"a", "b"}},
        {{"x", "x"}, {"x", "x"}},
        {{"pear", "apple", ""}, {"", "apple", "pear"}},
        {{"a", "A", "a", "B", "b"}, {"a", "A", "a", "B", "b"}},  // equal but for case: in the order added
        {{"b", "", "", "a"}, {"", "", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.added));
        EXPECT_EQ(add_one_by_one(c.added), c.list);
    }
}

// Loading sorts a whole file at once; it must agree with adding one by one.
TEST(ListOrder, SortingAtOnceMatchesAddingOneByOne) {
    const Entries words = {"", "a", "A", "ab", "Ab", "b", " a", "a ", "\xC3\xA9", "1", "_"};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Entries texts(random() % 40);
        for (auto& t : texts) t = words[random() % words.size()];
        Entries sorted = texts;
        orvanta::sort_list_entries(sorted);
        ASSERT_EQ(sorted, add_one_by_one(texts)) << testing::PrintToString(texts);
    }
}
