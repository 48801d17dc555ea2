/*
 * Puts thousands commas into a decimal count.
 */
#include "text/grouped_digits.hpp"

namespace orvanta {

std::string grouped_digits(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The digits still to come decide: 1234567 gets commas before i = 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace orvanta
