#pragma once
// "Amount wanted": the cheapest way to buy at least so much gold from the
// packages a shop sells, any number of each (3 × 10,000 + 2 × 5,000 costs
// less than 38 × 1,000 where volume prices are lower). Plain C++.
#include <cstdint>
#include <optional>
#include <vector>

namespace orvanta {

struct Package {
    std::int64_t gold = 0;   // 1 .. max_gold
    std::int64_t minor = 0;  // its price in minor units, 0 .. max_minor_units
};

struct Mix {
    std::int64_t gold = 0;             // what it buys in all, at least the amount wanted
    std::int64_t minor = 0;            // what it costs in all
    std::vector<std::int64_t> counts;  // how many of each package, in the order given
    bool operator==(const Mix&) const = default;
};

// The steps one mix may take by default: a few milliseconds.
inline constexpr std::int64_t mix_steps = std::int64_t{1} << 23;

// The lowest total for at least `wanted` gold; among mixes of that total the
// one that buys the most gold. Nothing for no packages, nothing wanted, or a
// total past max_minor_units. Exact for any shop's packages: the work grows
// with the packages' sizes in their greatest common divisor (1,000 g for
// 1,000, 5,000 and 10,000), and past `steps` steps (amounts worked through
// times packages) the amount is first filled with the package cheapest per
// gold down to that many, which stays exact while that leaves the largest
// package's size in units times the best one's, and may otherwise cost a
// little more than the very cheapest mix of packages chosen to defeat it.
std::optional<Mix> cheapest_mix(const std::vector<Package>& packages, std::int64_t wanted,
                                std::int64_t steps = mix_steps);

}  // namespace orvanta
