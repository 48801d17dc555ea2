// A text selected in a page, made one list entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lists/entry_text.hpp"

using orvanta::entry_from_page_text;
using orvanta::PageTextAdd;

// Each row goes through entry_from_page_text, whose result has three forms: the entry, an empty
// string when trimming leaves nothing, and no value at all when what is left is longer than 4,000
// characters. The length counts after trimming, with CR LF already one space.
TEST(PageTextEntry, TrimmedWithLineBreaksAsSpacesAndAtMost4000Characters) {
    // One character but two bytes in UTF-8: 4,000 of them make 8,000 bytes, so a limit counted in
    // bytes would refuse text that must be taken.
    const std::string e_acute = "\xC3\xA9";
    std::string four_thousand_e;
    for (int i = 0; i < 4000; ++i) four_thousand_e += e_acute;
    struct Case {
        const char* what;
        std::string selected;
        std::optional<std::string> entry;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: \xA8
    // followed directly by b would be read as one longer escape. The rows with a NUL give the
    // length, 12 for 6 + 1 + 5 bytes, since a string made from a plain literal ends at the NUL. In
    // the last row 1,999 + 1 + 2,000 makes exactly 4,000; with CR LF as two spaces it would be
    // 4,001 and no entry.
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
        {"a table row: each tab one space, spaces stay", "Amberwatch\tHorde\t\t10 min", "Amberwatch Horde  10 min"},
        {"a tab beside a space", "a\t b", "a  b"},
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

// Text already in the list is not added again: the same once both are
// trimmed, compared as the list compares (case ignored, accents not).
TEST(PageTextEntry, TextAlreadyInTheListIsNotAddedAgain) {
    // Stored with their spaces, so both sides have to be trimmed before they are compared. The
    // empty first entry is there for the selection " \t\n": it trims to the same empty text, yet
    // must come out as no_text and not as already_there.
    const std::vector<std::string> entries = {"",
                                              "  Gold Ore ",
                                              "Argent Dawn",
                                              "\xC3\xA9lixir of Giants",
                                              "Amberwatch Horde 10 min",
                                              "\xE3\x80\x80wide\xE2\x80\x83"};
    struct Case {
        const char* what;
        std::string selected;
        PageTextAdd::Outcome outcome;
        // The trimmed text in the selection's own spelling, not the list's: "ARGENT dawn" stays so
        // although the list has "Argent Dawn". Empty for no_text and too_long.
        std::string entry;
    };
    using O = PageTextAdd::Outcome;
    const Case cases[] = {
        {"the same text", "Argent Dawn", O::already_there, "Argent Dawn"},
        {"spaces around it in the list", "Gold Ore", O::already_there, "Gold Ore"},
        {"spaces around the selection", "\n Argent Dawn\t", O::already_there, "Argent Dawn"},
        {"case differs", "ARGENT dawn", O::already_there, "ARGENT dawn"},
        {"wide spaces around it in the list", "wide", O::already_there, "wide"},
        {"an accent differs", "elixir of Giants", O::add, "elixir of Giants"},
        {"the same with its accent", "\xC3\x89lixir of giants", O::already_there, "\xC3\x89lixir of giants"},
        {"a table row, tabs as spaces", "Amberwatch\tHorde\t10 min", O::already_there, "Amberwatch Horde 10 min"},
        {"a space more inside", "Argent  Dawn", O::add, "Argent  Dawn"},
        {"a part of an entry", "Argent", O::add, "Argent"},
        {"new", "Frostweave", O::add, "Frostweave"},
        {"white space only: not the empty entry", " \t\n", O::no_text, ""},
        {"too long", std::string(4001, 'x'), O::too_long, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageTextAdd got = orvanta::take_page_text(c.selected, entries);
        EXPECT_EQ(got.outcome, c.outcome);
        EXPECT_EQ(got.entry, c.entry);
    }
    // With no entries to match, the same text that the table finds already_there is added.
    EXPECT_EQ(orvanta::take_page_text("Gold Ore", {}).outcome, O::add);
}

// The outcome picks the sentence, and the list's name goes in as given, capitals included.
TEST(PageTextEntry, TheStatusLineSaysWhatBecameOfTheText) {
    using O = PageTextAdd::Outcome;
    EXPECT_EQ(orvanta::page_text_status({O::add, "Gold Ore"}, "My Wish List"),
              "Added \u201CGold Ore\u201D to My Wish List");
    EXPECT_EQ(orvanta::page_text_status({O::add, "Gold Ore"}, "ITEMS to Trade"),
              "Added \u201CGold Ore\u201D to ITEMS to Trade");
    EXPECT_EQ(orvanta::page_text_status({O::already_there, "Gold Ore"}, "My Wish List"),
              "\u201CGold Ore\u201D is already in My Wish List");
    // 80 characters are shown whole; the 81st is cut, with an ellipsis.
    EXPECT_EQ(orvanta::page_text_status({O::add, std::string(80, 'x')}, "My Wish List"),
              "Added \u201C" + std::string(80, 'x') + "\u201D to My Wish List");
    // The ellipsis follows the 80th character and stands inside the closing quotation mark, so a
    // cut text cannot be taken for the whole one.
    EXPECT_EQ(orvanta::page_text_status({O::add, std::string(81, 'x')}, "My Wish List"),
              "Added \u201C" + std::string(80, 'x') + "\u2026\u201D to My Wish List");
    // The page's text cannot turn the rest of the line round: its marks of
    // writing direction are not shown there (the entry keeps them).
    EXPECT_EQ(orvanta::page_text_status({O::add, "Gold\u202E Ore\u2066\u2069\u200F"}, "My Wish List"),
              "Added \u201CGold Ore\u201D to My Wish List");
    EXPECT_EQ(orvanta::page_text_status({O::already_there, "\u2067\u061C\u202Bx\u202C\u200E"}, "ITEMS to Trade"),
              "\u201Cx\u201D is already in ITEMS to Trade");
    EXPECT_EQ(orvanta::page_text_status({O::add, "\u05E9\u05DC\u05D5\u05DD"}, "My Wish List"),
              "Added \u201C\u05E9\u05DC\u05D5\u05DD\u201D to My Wish List");  // right-to-left letters stay
    // These two outcomes carry no text to quote, so there is no line at all, which a caller has to
    // tell apart from an empty one.
    EXPECT_EQ(orvanta::page_text_status({O::too_long, ""}, "My Wish List"), std::nullopt);
    EXPECT_EQ(orvanta::page_text_status({O::no_text, ""}, "My Wish List"), std::nullopt);
}

// Trimming looks at both ends only, and leaves a stray byte alone.
TEST(PageTextEntry, TrimmedDropsWhiteSpaceAtEitherEnd) {
    EXPECT_EQ(orvanta::trimmed(" \t a b \n"), "a b");
    EXPECT_EQ(orvanta::trimmed("\xC2\xA0\xE3\x80\x80x\xE2\x80\x83"), "x");
    // The space goes and the byte before it stays: trimming stops at the first thing that is not
    // white space, whether or not it is valid UTF-8.
    EXPECT_EQ(orvanta::trimmed("\xFF "), "\xFF");
    EXPECT_EQ(orvanta::trimmed(" \x80"), "\x80");
    EXPECT_EQ(orvanta::trimmed(" \xE3\x80"), "\xE3\x80");                   // cut short: not a space
    // Seen from the end, 0x80 is a continuation byte that belongs to no character. It ends the
    // trimming, so the wide space before it is no longer at the end and stays too.
    EXPECT_EQ(orvanta::trimmed("x\xE2\x80\x83\x80"), "x\xE2\x80\x83\x80");  // a space, then a stray byte
    EXPECT_EQ(orvanta::trimmed(" \n "), "");
    EXPECT_EQ(orvanta::trimmed(""), "");
}
