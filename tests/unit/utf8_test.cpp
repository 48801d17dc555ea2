// The one UTF-8 check that list files and download names share.
#include <gtest/gtest.h>

#include <string>

#include "text/utf8.hpp"

// Accepted boundaries stand beside rejected neighbours, so a range check that is off by one fails
// here. An overlong form spells a code point in more bytes than it needs: C1 BF would decode to
// 0x40 + 0x3F = 0x7F, which one byte already holds.
TEST(Utf8, SequencesAtTheirEdges) {
    struct Case {
        const char* what;
        std::string bytes;
        // 0 when the bytes there begin no well-formed sequence.
        std::size_t length;  // of the sequence at byte 0
    };
    const Case cases[] = {
        {"ASCII", "a", 1},
        {"NUL", std::string(1, '\0'), 1},
        {"U+0080, the first of two bytes", "\xC2\x80", 2},
        {"overlong two bytes", "\xC1\xBF", 0},
        {"U+07FF", "\xDF\xBF", 2},
        {"U+0800, the first of three", "\xE0\xA0\x80", 3},
        {"overlong three bytes", "\xE0\x9F\xBF", 0},
        {"U+D7FF, before the surrogates", "\xED\x9F\xBF", 3},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"U+FFFF", "\xEF\xBF\xBF", 3},
        {"U+10000, the first of four", "\xF0\x90\x80\x80", 4},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
        {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", 4},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"a lone continuation byte", "\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"a bad third byte", "\xE2\x82\x41", 0},
        {"F5 and above", "\xF5\x80\x80\x80", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(orvanta::utf8_sequence_length(c.bytes, 0), c.length);
        // Whole texts, with ASCII around it long enough for the eight-byte steps.
        const std::string text = "0123456789" + c.bytes + "abcdefghijkl";
        // Rejected cases expect 0 while their bytes are never empty, so the right side is false
        // for them and true for the accepted ones, whose sequence spans the whole string.
        EXPECT_EQ(orvanta::is_valid_utf8(text), c.length == c.bytes.size());
    }
    EXPECT_TRUE(orvanta::is_valid_utf8(""));
}

TEST(Utf8, CodePointsAtTheirEdgesAreWritten) {
    struct Case {
        char32_t code;
        std::string bytes;
    };
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x2400, "\xE2\x90\x80"},  // the NUL symbol
    };
    for (const Case& c : cases) {
        // The trace shows the code in decimal, 2047 for U+07FF.
        SCOPED_TRACE(static_cast<unsigned>(c.code));
        // Text already in the string shows that the code point is appended rather than written
        // over it.
        std::string out = "a";
        orvanta::append_utf8(out, c.code);
        EXPECT_EQ(out, "a" + c.bytes);
    }
    EXPECT_EQ(orvanta::nul_symbol, "\xE2\x90\x80");
}
