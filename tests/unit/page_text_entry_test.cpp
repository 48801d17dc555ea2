// A text selected in a page, made one list entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lists/entry_text.hpp"

using orvanta::entry_from_page_text;

TEST(PageTextEntry, TrimmedWithLineBreaksAsSpacesAndAtMost4000Characters) {
    const std::string e_acute = "\xC3\xA9";
    std::string four_thousand_e;
    for (int i = 0; i < 4000; ++i) four_thousand_e += e_acute;
    struct Case {
        const char* what;
        std::string selected;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"a word", "Frostweave", "Frostweave"},
        {"white space around it", " \t\r\n Gold Ore \n\t ", "Gold Ore"},
        {"no-break and wide spaces around it", "\xC2\xA0\xE3\x80\x80x\xE2\x80\x83", "x"},
        {"inner line breaks", "Argent\nDawn\r\nEU\rUS", "Argent Dawn EU US"},
        {"two breaks, two spaces", "a\n\nb", "a  b"},
        {"paragraph and line separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\xC2\x85"
         "d",
         "a b c d"},
        {"tabs and spaces inside stay", "a\t b", "a\t b"},
        {"quotation marks and commas stay", "\"x\", y", "\"x\", y"},
        {"a byte that is not UTF-8 becomes U+FFFD",
         " a\xFF"
         "b ",
         "a\xEF\xBF\xBD"
         "b"},
        {"a NUL becomes U+2400, as the list reader reads one", std::string("before\0after", 12),
         "before\xE2\x90\x80"
         "after"},
        {"a NUL at either end is kept", std::string(" \0", 2), "\xE2\x90\x80"},
        {"only white space", " \n\t ", ""},
        {"nothing", "", ""},
        {"4,000 characters (8,000 bytes)", four_thousand_e, four_thousand_e},
        {"4,001 characters", four_thousand_e + "x", std::nullopt},
        {"4,000 characters once trimmed", "\n  " + four_thousand_e + "  \n", four_thousand_e},
        {"CR LF counts as one", std::string(1999, 'a') + "\r\n" + std::string(2000, 'b'),
         std::string(1999, 'a') + " " + std::string(2000, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entry_from_page_text(c.selected), c.entry);
    }
}
