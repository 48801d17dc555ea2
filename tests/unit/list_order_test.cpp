// The order of the sorted list boxes.
#include <gtest/gtest.h>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cstdlib>
#include <random>
#include <string>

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

// The root order of the Unicode collation, case ignored, accents not.
TEST(ListOrder, UnicodeCollationIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        // The empty text first, by itself.
        {"", "a", -1},
        {"", " ", -1},
        {"", "", 0},
        {"", "\x01", -1},  // a text of a character the collation ignores is still not empty
        // Case ignored.
        {"apple", "Banana", -1},
        {"Banana", "apple", 1},
        {"abc", "ABC", 0},
        {"Z", "a", 1},
        {"\xC3\x89", "\xC3\xA9", 0},  // É, é
        {"STRASSE", "strasse", 0},
        // Accents: among their letters, after the plain letter.
        {"\xC3\xA9lixir of Giants", "Frostweave Cloth x20", -1},  // élixir before Frostweave
        {"\xC3\xA9", "z", -1},
        {"e", "\xC3\xA9", -1},
        {"\xC3\xA9lan", "elbow", -1},  // the letters count before the accents
        {"resume", "r\xC3\xA9sum\xC3\xA9", -1},
        {"\xC3\x85ngstr\xC3\xB6m", "Angstrom", 1},
        {"e\xCC\x81", "\xC3\xA9", 0},  // é as e and a combining accent
        // Digits before letters, one by one.
        {"10", "9", -1},
        {"x20", "x3", -1},
        {"2 Gold", "Gold", -1},
        // Spaces and punctuation before digits and letters.
        {"ab", "abc", -1},
        {" a", "a", -1},
        {"a b", "ab", -1},
        {"_", "a", -1},
        {"[", "B", -1},
        {"-5", "5", -1},
        // Other scripts after Latin.
        {"z", "\xCE\xB1", -1},        // α
        {"\xCE\x91", "\xCE\xB1", 0},  // Α, α
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(sign(compare_list_texts(c.a, c.b)), c.order);
        EXPECT_EQ(sign(compare_list_texts(c.b, c.a)), -c.order);
        // Sorting at once agrees, equal texts in the order given.
        Entries two = {c.b, c.a};
        orvanta::sort_list_entries(two);
        EXPECT_EQ(two, c.order < 0 ? (Entries{c.a, c.b}) : (Entries{c.b, c.a}));
    }
}

// Plain ASCII texts are ordered without collating each time; the order must
// be the collator's all the same. Checked against a root collator of the
// test's own, on random texts of printable ASCII with now and then a control
// byte or a letter beyond ASCII among them.
TEST(ListOrder, PlainAsciiIsOrderedAsTheCollatorOrdersIt) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* root = ucol_open("", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ucol_setStrength(root, UCOL_SECONDARY);
    const auto oracle = [&](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty()) return sign(static_cast<int>(!a.empty()) - static_cast<int>(!b.empty()));
        UErrorCode st = U_ZERO_ERROR;
        const auto r = ucol_strcollUTF8(root, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &st);
        return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    };
    std::mt19937 random(11);
    const auto text = [&](bool plain) {
        std::string t;
        for (int n = static_cast<int>(random() % 6); n > 0; --n) {
            const unsigned pick = random() % 100;
            if (!plain && pick == 0)
                t += "\x01";
            else if (!plain && pick == 1)
                t += "\xC3\xA9";
            else
                t += static_cast<char>(0x20 + random() % 95);
        }
        return t;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::string a = text(i % 2 == 0), b = i % 3 == 0 ? a.substr(0, a.size() / 2) + text(true) : text(true);
        ASSERT_EQ(sign(compare_list_texts(a, b)), oracle(a, b)) << '"' << a << "\" vs \"" << b << '"';
    }
    // A whole list of plain ASCII, sorted at once, in the collator's order.
    Entries list(5000);
    for (auto& t : list) t = text(true);
    Entries sorted = list;
    orvanta::sort_list_entries(sorted);
    EXPECT_EQ(sorted, add_one_by_one(list));
    for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_LE(oracle(sorted[i - 1], sorted[i]), 0) << i;
    ucol_close(root);
}

// Swedish puts Å and Ö after Z, Danish aa there too, Czech ch after h: the
// lists keep the root order whatever the user's language. Each language in a
// process of its own, started with it, so that nothing was collated before.
TEST(ListOrder, TheSameInEveryLanguage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto in_root_order = [] {
        return compare_list_texts("\xC3\x85ngstr\xC3\xB6m", "Beryl") < 0 &&
               compare_list_texts("\xC3\xB6re", "pearl") < 0 && compare_list_texts("aa", "b") < 0 &&
               compare_list_texts("chain", "dagger") < 0;
    };
    for (const char* language : {"sv_SE", "da_DK", "cs_CZ"}) {
        SCOPED_TRACE(language);
        EXPECT_EXIT(
            {
                const std::string name = std::string(language) + ".UTF-8";
                ::setenv("LC_ALL", name.c_str(), 1);
                ::setenv("LANG", name.c_str(), 1);
                UErrorCode status = U_ZERO_ERROR;
                uloc_setDefault(language, &status);
                std::exit(in_root_order() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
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
        {{"\xC3\x89"
          "clair",
          "\xC3\xA9"
          "clair",
          "eclair"},
         {"eclair",
          "\xC3\x89"
          "clair",
          "\xC3\xA9"
          "clair"}},
        {{"b", "", "", "a"}, {"", "", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.added));
        EXPECT_EQ(add_one_by_one(c.added), c.list);
    }
}

// Loading sorts a whole file at once; it must agree with adding one by one.
TEST(ListOrder, SortingAtOnceMatchesAddingOneByOne) {
    // Long texts among them: collated at each comparison, not keyed.
    const Entries words = {"",
                           "a",
                           "A",
                           "ab",
                           "Ab",
                           "b",
                           " a",
                           "a ",
                           "\xC3\xA9",
                           "\xC3\x89",
                           "e",
                           "1",
                           "10",
                           "_",
                           "\x01",
                           std::string(5000, 'a'),
                           std::string(4097, 'B') + "\xC3\xA9",
                           std::string(4096, 'b')};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Entries texts(random() % 40);
        for (auto& t : texts) t = words[random() % words.size()];
        Entries sorted = texts;
        orvanta::sort_list_entries(sorted);
        ASSERT_EQ(sorted, add_one_by_one(texts)) << testing::PrintToString(texts);
    }
}
