#pragma once
// Files as bytes, and a comparison that shows where two byte strings differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace orvanta::test {

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Up to eight bytes either side of `at`, in hex, the byte at `at` in brackets.
inline std::string hex_around(std::string_view s, std::size_t at) {
    std::ostringstream out;
    const std::size_t from = at > 8 ? at - 8 : 0;
    for (std::size_t i = from; i < std::min(s.size(), at + 8); ++i)
        out << (i == at ? "[" : "") << std::hex << std::setw(2) << std::setfill('0')
            << int(static_cast<unsigned char>(s[i])) << (i == at ? "]" : "") << ' ';
    return out.str();
}

// Equal bytes, or where they first differ, in hex:
//   EXPECT_TRUE(same_bytes(expected, file_bytes(path)));
inline ::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return ::testing::AssertionFailure() << "first difference at byte " << i << " (sizes " << expected.size() << " and "
                                         << actual.size() << ")\n  expected: " << hex_around(expected, i)
                                         << "\n  actual:   " << hex_around(actual, i);
}

}  // namespace orvanta::test
