// What a page's reading script sends back is hostile: exactly one shape, in
// bounds, or nothing.
#include <gtest/gtest.h>

#include <string>

#include "browse/page_rows.hpp"

using namespace orvanta;

namespace {

// Both arguments go into the JSON unescaped, so a case can pass malformed rows or numbers. `more`
// comes last, just before the closing brace, which lets a case pad it with spaces to reach an
// exact reply length; `matches` is 7 throughout.
std::string reply_of(const std::string& rows, const std::string& more = "0") {
    return "{\"rows\":[" + rows + "],\"matches\":7,\"more\":" + more + "}";
}
// In the raw string, \n stays a backslash and an n, a JSON escape for the parser to decode; a real
// line break there would get the reply refused.
const std::string card = R"({"kind":"card","text":"Amberwatch\n$12","first":0,"cells":[]})";

// Checks which alternative is held before reading it, since std::get throws on the wrong one; a
// reply that parses therefore gives false.
bool refused(const std::string& reply) {
    const RowsRead read = parse_page_rows(reply);
    return std::holds_alternative<RowsFailure>(read) && std::get<RowsFailure>(read) == RowsFailure::refused;
}

}  // namespace

TEST(PageRows, TheRepliesShapeGivesRowsCellsAndHeadings) {
    // Written out by hand rather than through reply_of, to have line breaks between tokens, spaces
    // after colons and `more` ahead of `matches`: neither the spacing nor the order of those keys
    // may matter.
    const std::string reply = R"({"rows":[{"kind":"tr","text":"Amberwatch\n$12.10","first":4,"cells":[
        {"text":"Amberwatch","heading":"Realm"},{"text":"$12.10","heading":"1,000 g"}]},
        {"kind":"li","text":"Caf\u00e9 \u20ac \ud83d\ude00 \"q\" \\ \/","first":7,"cells":[]},
        {"kind":"card","text":"","first":0,"cells":[]}], "more": 12, "matches": 15})";
    const RowsRead read = parse_page_rows(reply);
    // ASSERT rather than EXPECT: the std::get below would throw if the reply had been refused.
    ASSERT_TRUE(std::holds_alternative<PageRows>(read));
    const PageRows& rows = std::get<PageRows>(read);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.more, 12u);
    EXPECT_EQ(rows.matches, 15u);
    EXPECT_EQ(rows.rows[0].kind, PageRow::Kind::table_row);
    EXPECT_EQ(rows.rows[0].text, "Amberwatch\n$12.10");
    EXPECT_EQ(rows.rows[0].first_match, 4u);
    EXPECT_EQ(rows.rows[0].cells, (std::vector<PageCell>{{"Amberwatch", "Realm"}, {"$12.10", "1,000 g"}}));
    EXPECT_EQ(rows.rows[1].kind, PageRow::Kind::list_item);
    EXPECT_EQ(rows.rows[1].text, "Café € \xF0\x9F\x98\x80 \"q\" \\ /");
    EXPECT_EQ(rows.rows[2].kind, PageRow::Kind::card);
    // No rows is a valid reply, not a failure; the 0 and 7 are the `more` and `matches` that
    // reply_of fills in.
    EXPECT_EQ(std::get<PageRows>(parse_page_rows(reply_of(""))), (PageRows{{}, 0, 7}));
}

TEST(PageRows, LoneSurrogatesAndNulBecomeTheReplacementCharacter) {
    const RowsRead read =
        parse_page_rows(reply_of(R"({"kind":"li","text":"a\ud800b\udc00c\u0000d\ud800\u0041","first":0,"cells":[]})"));
    ASSERT_TRUE(std::holds_alternative<PageRows>(read));
    // Four replacements: a high surrogate before a plain letter, a low one with no high before it,
    // the NUL, and a high one followed by an escape that is no low surrogate. That last escape is
    // still decoded by itself, so the A survives.
    EXPECT_EQ(std::get<PageRows>(read).rows[0].text, "a\uFFFDb\uFFFDc\uFFFDd\uFFFDA");
}

TEST(PageRows, AnythingElseIsRefusedWhole) {
    // Exactly 64 cells with commas only between them, so a case reaches 65 by appending a comma
    // and one more.
    const std::string cells64 = [] {
        std::string s;
        for (int k = 0; k < 64; ++k) s += std::string(k ? "," : "") + R"({"text":"","heading":""})";
        return s;
    }();
    const std::string rows50 = [] {
        std::string s;
        for (int k = 0; k < 50; ++k) s += std::string(k ? "," : "") + card;
        return s;
    }();
    struct Case {
        const char* what;
        std::string reply;
        bool refused;
    };
    // Limits are tested in pairs, the largest value accepted and the next one refused: 50 rows, 64
    // cells, 4,096 bytes of text, 65,536 bytes of reply, 10^9 for a number. For the reply length,
    // the bare reply is 32 bytes, so 65,504 spaces after the 0 bring it to 65,536.
    const Case cases[] = {
        {"50 rows", reply_of(rows50), false},
        {"51 rows", reply_of(rows50 + "," + card), true},
        {"64 cells", reply_of(R"({"kind":"tr","text":"","first":0,"cells":[)" + cells64 + "]}"), false},
        {"65 cells",
         reply_of(R"({"kind":"tr","text":"","first":0,"cells":[)" + cells64 + R"(,{"text":"","heading":""}]})"), true},
        {"a text of 4,096 bytes",
         reply_of(R"({"kind":"li","text":")" + std::string(4096, 'a') + R"(","first":0,"cells":[]})"), false},
        {"a text of 4,097 bytes",
         reply_of(R"({"kind":"li","text":")" + std::string(4097, 'a') + R"(","first":0,"cells":[]})"), true},
        {"escapes that grow past the limit",
         reply_of(R"({"kind":"li","text":")" +
                  [] {
                      std::string s;
                      // 1,365 of these would decode to 4,095 bytes and fit; one more passes 4,096.
                      // Written out they take 6 bytes each, 8,196 in all, far below the limit on
                      // the whole reply, so it is the text's own limit that refuses this one.
                      for (int k = 0; k < 1366; ++k) s += "\\u20ac";  // 3 bytes each: 4,098
                      return s;
                  }() +
                  R"(","first":0,"cells":[]})"),
         true},
        {"65,536 bytes", reply_of("", "0" + std::string(65536 - reply_of("", "0").size(), ' ')), false},
        {"65,537 bytes", reply_of("", "0" + std::string(65537 - reply_of("", "0").size(), ' ')), true},
        {"more of 10^9", reply_of("", "1000000000"), false},
        {"more past 10^9", reply_of("", "1000000001"), true},
        {"a huge number", reply_of("", "99999999999999999999999999999"), true},
        {"2^64 + 5, which wraps round to 5", reply_of("", "18446744073709551621"), true},
        {"a negative number", reply_of("", "-1"), true},
        {"a fraction", reply_of("", "1.5"), true},
        {"an exponent", reply_of("", "1e3"), true},
        {"a leading zero", reply_of("", "01"), true},
        {"a string for a number", reply_of("", "\"1\""), true},
        {"an unknown kind", reply_of(R"({"kind":"div","text":"","first":0,"cells":[]})"), true},
        {"a key missing", reply_of(R"({"kind":"li","text":"","cells":[]})"), true},
        {"a key twice", reply_of(R"({"kind":"li","kind":"li","text":"","first":0,"cells":[]})"), true},
        {"a key of its own", reply_of(R"({"kind":"li","text":"","first":0,"cells":[],"x":1})"), true},
        {"rows missing", R"({"more":0,"matches":0})", true},
        {"more missing", R"({"rows":[],"matches":0})", true},
        {"matches missing", R"({"rows":[],"more":0})", true},
        {"an array for the reply", "[]", true},
        {"a string for the reply", "\"rows\"", true},
        {"null", "null", true},
        {"empty", "", true},
        {"cut short", reply_of(card).substr(0, 40), true},
        {"something after it", reply_of("") + "x", true},
        {"a raw line break in a string", reply_of("{\"kind\":\"li\",\"text\":\"a\nb\",\"first\":0,\"cells\":[]}"),
         true},
        {"a bad escape", reply_of(R"({"kind":"li","text":"\x","first":0,"cells":[]})"), true},
        {"a cut \\u escape", reply_of(R"({"kind":"li","text":"\u12","first":0,"cells":[]})"), true},
        {"bytes that are not UTF-8", reply_of("{\"kind\":\"li\",\"text\":\"\xff\",\"first\":0,\"cells\":[]}"), true},
        {"an unclosed string", R"({"rows":[{"kind":"li","text":"abc)", true},
        {"a trailing comma", R"({"rows":[],"more":0,"matches":0,})", true},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refused(c.reply), c.refused);
    }
}
