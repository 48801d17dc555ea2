#pragma once
// Counts as the program's own texts write them. Plain C++.
#include <cstdint>
#include <string>

namespace orvanta {

// 1234567 as "1,234,567".
std::string grouped_digits(std::uint64_t n);

}  // namespace orvanta
