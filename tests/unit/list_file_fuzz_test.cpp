// The reader on arbitrary bytes: it ends, and what it gives can be shown and
// saved. Bounded and seeded, so every run checks the same inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lists/list_file.hpp"

using orvanta::ListKind;
using orvanta::parse_list_file;

namespace {

// What every reading must give: at least one entry; text a text box can hold
// (valid UTF-8, which decoding leaves as it is, and no NUL); no more entries
// than separators allow and no more text than the bytes can make; and
// entries that saving and reading again leave as they are.
void expect_sound_reading(std::string_view bytes, ListKind kind) {
    const auto entries = parse_list_file(bytes, kind);
    ASSERT_FALSE(entries.empty());
    const auto separators =
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; });
    EXPECT_LE(entries.size(), static_cast<std::size_t>(separators) + 1);
    std::size_t text = 0;
    for (const auto& e : entries) {
        ASSERT_EQ(e.find('\0'), std::string::npos);
        ASSERT_EQ(orvanta::decode_list_entry(e), e) << "not valid UTF-8";
        text += e.size();
    }
    EXPECT_LE(text, 3 * bytes.size() + 1);  // a Windows-1252 byte makes at most 3
    ASSERT_EQ(parse_list_file(orvanta::list_file_bytes(entries), kind), entries);
}

}  // namespace

TEST(ListFileFuzz, RandomBytesReadSoundly) {
    // Bytes the reader cares about, more often than the rest.
    const std::string syntax =
        "\"\",\r\n  \0\x80\xC3\xE2\xEF\xBB\xBF"
        "0.-+a";
    std::mt19937 random(424242);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 300, '\0');
        for (auto& b : bytes) b = random() % 3 ? syntax[random() % syntax.size()] : static_cast<char>(random() % 256);
        SCOPED_TRACE(testing::PrintToString(bytes));
        expect_sound_reading(bytes, round % 2 ? ListKind::trade : ListKind::wish);
    }
}

TEST(ListFileFuzz, LargeAndDegenerateInputs) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t entries;
    };
    const std::size_t big = 10u << 20;
    std::string lines_unclosed, lines_ending_in_mark;
    for (int i = 0; i < 200000; ++i) lines_unclosed += "\"ab\r\n";
    for (int i = 0; i < 200000; ++i) lines_ending_in_mark += "\"x\"\"\r\n";
    const Case cases[] = {
        {"a 10 MB line", std::string(big, 'a'), 1},
        {"a 10 MB quoted line, never closed", "\"" + std::string(big, 'a'), 1},
        {"a megabyte of quotation marks", std::string(1u << 20, '"'), 1},
        {"a megabyte of NUL bytes", std::string(1u << 20, '\0'), 1},
        {"a million lone CRs", std::string(1000000, '\r'), 1000000},
        {"a million lone LFs", std::string(1000000, '\n'), 1000000},
        {"a million commas", std::string(1000000, ','), 1000000},
        {"many lines opening a mark they never close", lines_unclosed, 200000},
        {"many unescaped lines ending in a mark", lines_ending_in_mark, 200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_list_file(c.bytes, ListKind::trade).size(), c.entries);
        expect_sound_reading(c.bytes, ListKind::wish);
    }
}
