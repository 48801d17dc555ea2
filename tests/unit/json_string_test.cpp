// A script's string taken whole from its JSON form.
#include "text/json_string.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;
using orvanta::text_of_json_string;

TEST(JsonString, EveryCharacterComesBackAndALoneSurrogateIsUFFFD) {
    // U+FFFD as its three UTF-8 bytes; one whole copy stands in for each unpaired surrogate, so
    // two high ones in a row give two.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string json;
        // nullopt means the input was refused; an empty text is a good result and must stay
        // distinct from it.
        std::optional<std::string> text;
    };
    // Raw literals hand the backslashes to the reader untouched. The s suffix on the NUL case
    // keeps the bytes after the NUL, which a plain C string would drop. For the pair d83d, de00
    // the code point is 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    const Case cases[] = {
        {"plain", R"("Frostweave")", "Frostweave"},
        {"empty", R"("")", ""},
        {"a NUL, which a C string would end at", R"("before\u0000after")", "before\0after"s},
        {"a lone high surrogate", R"("lone\ud800high")", "lone" + fffd + "high"},
        {"a lone low surrogate, last", R"("x\uDC00")", "x" + fffd},
        {"a high surrogate, last", R"("x\ud83d")", "x" + fffd},
        {"two high surrogates", R"("\ud800\ud800")", fffd + fffd},
        {"a high surrogate before another character", R"("\ud800\u0041")", fffd + "A"},
        {"a pair, escaped", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"a pair, upper-case hex", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {"characters as they are", "\"\xF0\x9F\x98\x80 \xC3\xA9\"", "\xF0\x9F\x98\x80 \xC3\xA9"},
        {"escaped characters of two and three bytes", R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
        {"the short escapes", R"("q\"b\\s\/\b\f\n\r\t")", "q\"b\\s/\b\f\n\r\t"},
        {"not a string", "null", std::nullopt},
        {"a number", "42", std::nullopt},
        {"nothing", "", std::nullopt},
        {"a lone quote", "\"", std::nullopt},
        {"no closing quote", R"("abc)", std::nullopt},
        {"an escaped closing quote", R"("abc\")", std::nullopt},
        {"two literals", R"("a""b")", std::nullopt},
        {"an unknown escape", R"("\x41")", std::nullopt},
        {"a short \\u escape", R"("\u12")", std::nullopt},
        {"a \\u escape that is not hex", R"("\u12g4")", std::nullopt},
        {"a bad escape after a high surrogate", R"("\ud800\uzzzz")", std::nullopt},
        {"a raw line break, which JSON escapes", "\"a\nb\"", std::nullopt},
        {"a raw tab", "\"a\tb\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text_of_json_string(c.json), c.text);
    }
}

// Inside a longer reply: where the literal ends, and how long its text may be.
TEST(JsonString, ALiteralInsideALongerTextEndsAtItsClosingQuoteWithinItsLimit) {
    struct Case {
        const char* what;
        std::string json;
        // Offset of the byte where the opening quote must stand; nothing is skipped to find one.
        std::size_t from;
        std::size_t limit;
        std::optional<std::string> text;
        // One past the closing quote: with the key's quotes at 1 and 6, it is 7. The 0 in refused
        // cases is a filler that is not compared.
        std::size_t end;  // where the reading stands after a literal read
    };
    const Case cases[] = {
        {"a key and what follows it", R"({"kind":"tr"})", 1, 32, "kind", 7},
        {"the value after the colon", R"({"kind":"tr"})", 8, 32, "tr", 12},
        {"an escaped quote inside", R"(["a\"b",1])", 1, 32, "a\"b", 7},
        {"not at a quote", R"({"kind":"tr"})", 0, 32, std::nullopt, 0},
        {"past the end", R"("a")", 3, 32, std::nullopt, 0},
        {"four bytes with a limit of four", R"("abcd",)", 0, 4, "abcd", 6},
        {"five bytes with a limit of four", R"("abcde",)", 0, 4, std::nullopt, 0},
        {"an escape of three bytes with a limit of two", R"("\u20ac")", 0, 2, std::nullopt, 0},
        {"an escape of three bytes with a limit of three", R"("\u20ac")", 0, 3, "\xE2\x82\xAC", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call takes its start from pos and moves it on, so each case works on a copy.
        std::size_t pos = c.from;
        const auto text = orvanta::read_json_string(c.json, pos, c.limit);
        EXPECT_EQ(text, c.text);
        // Where pos stands after a refusal is left open here.
        if (text) {
            EXPECT_EQ(pos, c.end);
        }
    }
}
