#include "prices/cheapest_mix.hpp"

#include <limits>
#include <numeric>

#include "prices/money.hpp"

namespace orvanta {

namespace {
// The amounts below the one wanted that are worked through one by one at most.
constexpr std::int64_t most_amounts = std::int64_t{1} << 20;
constexpr std::int64_t unreached = std::numeric_limits<std::int64_t>::max();
}  // namespace

std::optional<Mix> cheapest_mix(const std::vector<Package>& packages, std::int64_t wanted, std::int64_t steps) {
    if (wanted <= 0 || wanted > max_gold) return std::nullopt;
    // The packages that can be bought, the cheapest of each size.
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const Package& p = packages[i];
        if (p.gold < 1 || p.gold > max_gold || p.minor < 0 || p.minor > max_minor_units) continue;
        bool kept = false;
        for (std::size_t& u : used) {
            if (packages[u].gold != p.gold) continue;
            if (p.minor < packages[u].minor) u = i;
            kept = true;
        }
        if (!kept) used.push_back(i);
    }
    if (used.empty()) return std::nullopt;

    // Work in the packages' common unit: 1,000 g for 1,000, 5,000 and 10,000.
    std::int64_t unit = 0;
    for (const std::size_t i : used) unit = std::gcd(unit, packages[i].gold);
    const std::int64_t target = (wanted + unit - 1) / unit;
    std::vector<std::int64_t> size, price;
    for (const std::size_t i : used) {
        size.push_back(packages[i].gold / unit);
        price.push_back(packages[i].minor);
    }
    const std::size_t n = used.size();
    std::size_t best = 0;  // cheapest per gold; of those the largest
    for (std::size_t i = 1; i < n; ++i) {
        const int c = compare_per_gold(price[i], size[i], price[best], size[best]);
        if (c < 0 || (c == 0 && size[i] > size[best])) best = i;
    }

    // An amount past what can be worked through is first filled with the
    // package cheapest per gold. Some cheapest mix holds fewer than
    // size[best] of the others (any size[best] of them hold a few whose sizes
    // add up to a multiple of it, which as many of the best cost no more), so
    // this is exact while the rest is at least size[best] × (largest + 1).
    const std::int64_t room = std::max<std::int64_t>(1, std::min(most_amounts, steps / static_cast<std::int64_t>(n)));
    std::int64_t filled = 0;  // packages of the best size bought first
    std::int64_t rest = target;
    if (target > room) {
        filled = (target - room + size[best] - 1) / size[best];
        rest = target - filled * size[best];
    }

    // cost[s]: the cheapest way to buy exactly s units, for every s below the
    // rest; a mix then ends with the one package that takes it past.
    std::int64_t cost_of_mix = unreached, units_of_mix = 0;
    std::int64_t end_at = 0;   // the amount below the rest the mix ends from...
    std::size_t end_with = 0;  // ...and the package it ends with
    std::vector<std::int64_t> cost;
    std::vector<std::uint32_t> last;  // the package that reached each amount
    if (rest > 0) {
        cost.assign(static_cast<std::size_t>(rest), unreached);
        last.assign(static_cast<std::size_t>(rest), 0);
        cost[0] = 0;
        for (std::int64_t s = 0; s < rest; ++s) {
            const std::int64_t here = cost[static_cast<std::size_t>(s)];
            if (here == unreached) continue;
            for (std::size_t i = 0; i < n; ++i) {
                if (price[i] > max_minor_units - here) continue;  // too much to hold: no answer
                const std::int64_t total = here + price[i];
                const std::int64_t to = s + size[i];
                if (to < rest) {
                    auto& slot = cost[static_cast<std::size_t>(to)];
                    if (total < slot) {
                        slot = total;
                        last[static_cast<std::size_t>(to)] = static_cast<std::uint32_t>(i);
                    }
                } else if (total < cost_of_mix || (total == cost_of_mix && to > units_of_mix)) {
                    cost_of_mix = total;
                    units_of_mix = to;
                    end_at = s;
                    end_with = i;
                }
            }
        }
        if (cost_of_mix == unreached) return std::nullopt;
    } else {
        cost_of_mix = 0;
    }

    Mix mix;
    mix.counts.assign(packages.size(), 0);
    if (rest > 0) {
        ++mix.counts[used[end_with]];
        for (std::int64_t s = end_at; s > 0;) {
            const std::size_t i = last[static_cast<std::size_t>(s)];
            ++mix.counts[used[i]];
            s -= size[i];
        }
    }
    if (filled > 0) {
        if (price[best] > 0 && filled > (max_minor_units - cost_of_mix) / price[best]) return std::nullopt;
        mix.counts[used[best]] += filled;
        cost_of_mix += filled * price[best];
        units_of_mix += filled * size[best];
    }
    mix.minor = cost_of_mix;
    mix.gold = units_of_mix * unit;
    return mix;
}

}  // namespace orvanta
