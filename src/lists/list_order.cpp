#include "lists/list_order.hpp"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvanta {

namespace {

// The root collator, case ignored: made once, then only read, which ICU
// allows from any thread. It lives as long as the process does, since a
// thread reading a list may still sort while the program ends.
const UCollator* collator() {
    static const UCollator* const root = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        if (U_FAILURE(status)) return static_cast<UCollator*>(nullptr);
        // Primary (letters) and secondary (accents) differences count; case,
        // the tertiary one, does not.
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    return root;
}

// Printable ASCII (0x20..0x7E) in the root order has one primary weight per
// character, no contractions, no expansions and no accents, so that for such
// texts the collation's order, case ignored, is the plain order of each
// character's place among them: a rank, 1 for the first, equal for a
// capital and its small letter, 0 for any other byte. Most entries are such
// texts, and comparing ranks is many times faster than collating.
struct AsciiRanks {
    std::array<unsigned char, 256> rank{};
};

const AsciiRanks& ascii_ranks() {
    static const AsciiRanks ranks = [] {
        AsciiRanks r;
        const UCollator* c = collator();
        if (!c) return r;
        std::vector<char> chars;
        for (int ch = 0x20; ch <= 0x7E; ++ch) chars.push_back(static_cast<char>(ch));
        const auto order = [c](char a, char b) {
            UErrorCode status = U_ZERO_ERROR;
            return ucol_strcollUTF8(c, &a, 1, &b, 1, &status);
        };
        std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) { return order(a, b) == UCOL_LESS; });
        unsigned char rank = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || order(chars[i - 1], chars[i]) != UCOL_EQUAL) ++rank;
            r.rank[static_cast<unsigned char>(chars[i])] = rank;
        }
        return r;
    }();
    return ranks;
}

unsigned char rank_of(const AsciiRanks& r, char c) { return r.rank[static_cast<unsigned char>(c)]; }

bool all_ranked(const AsciiRanks& r, std::string_view s) {
    for (char c : s)
        if (rank_of(r, c) == 0) return false;
    return true;
}

// The order of two texts by ranks, or nothing when either holds a byte
// without one.
std::optional<int> compare_ranked(std::string_view a, std::string_view b) {
    const AsciiRanks& r = ascii_ranks();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ra = rank_of(r, a[i]), rb = rank_of(r, b[i]);
        if (ra == 0 || rb == 0) return std::nullopt;
        if (ra != rb) {
            // Decided here, if the rest of both is ranked too: a byte the
            // collation ignores or weighs otherwise could change it.
            if (!all_ranked(r, a.substr(i + 1)) || !all_ranked(r, b.substr(i + 1))) return std::nullopt;
            return ra < rb ? -1 : 1;
        }
    }
    if (!all_ranked(r, a.substr(n)) || !all_ranked(r, b.substr(n))) return std::nullopt;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Entries up to this long are sorted by sort keys; longer ones, rare and
// costly to key, are collated at each comparison, which agrees with the keys.
constexpr std::size_t max_keyed_bytes = 4096;

unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Without ICU's data (never on a working install): ASCII case ignored, byte by byte.
int compare_folded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = fold(a[i]) - fold(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int32_t length_of(std::string_view s) { return static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)); }

// The key whose plain byte order is the collation's order: a first byte that
// puts the empty text first, then the collator's sort key.
void append_sort_key(std::string& out, const UCollator* c, std::string_view text) {
    out += text.empty() ? '\0' : '\1';
    if (text.empty()) return;
    UCharIterator it;
    uiter_setUTF8(&it, text.data(), length_of(text));
    uint32_t state[2] = {0, 0};
    uint8_t part[512];
    while (true) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucol_nextSortKeyPart(c, &it, state, part, sizeof part, &status);
        if (U_FAILURE(status) || n <= 0) return;
        out.append(reinterpret_cast<const char*>(part), static_cast<std::size_t>(n));
        if (n < static_cast<int32_t>(sizeof part)) return;
    }
}

}  // namespace

int compare_list_texts(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
    const UCollator* c = collator();
    if (!c) return compare_folded(a, b);
    if (const auto ranked = compare_ranked(a, b)) return *ranked;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c, a.data(), length_of(a), b.data(), length_of(b), &status);
    if (U_FAILURE(status)) return compare_folded(a, b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void sort_list_entries(std::vector<std::string>& entries) {
    // Files that SAVE wrote are in order already.
    const auto less = [](const std::string& a, const std::string& b) { return compare_list_texts(a, b) < 0; };
    if (std::is_sorted(entries.begin(), entries.end(), less)) return;
    const UCollator* c = collator();
    if (!c) {
        std::stable_sort(entries.begin(), entries.end(), less);
        return;
    }

    // Each text's sort key once, all in one buffer, ordered by plain byte
    // comparison: the collation's order without collating at each comparison.
    std::string keys;
    struct Key {
        std::size_t from, to;  // in `keys`; from == to: not keyed
        std::size_t index;
    };
    std::vector<Key> order;
    order.reserve(entries.size());
    // Where every entry is printable ASCII its ranks are its key; else the
    // collator's sort keys for all, as the two kinds do not mix.
    const AsciiRanks& ranks = ascii_ranks();
    const bool ranked =
        std::all_of(entries.begin(), entries.end(), [&](const std::string& e) { return all_ranked(ranks, e); });
    if (ranked) {
        std::size_t total = entries.size();
        for (const auto& e : entries) total += e.size();
        keys.reserve(total);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t from = keys.size();
        if (ranked) {
            keys += entries[i].empty() ? '\0' : '\1';
            for (char ch : entries[i]) keys += static_cast<char>(rank_of(ranks, ch));
        } else if (entries[i].size() <= max_keyed_bytes) {
            append_sort_key(keys, c, entries[i]);
        }
        order.push_back({from, keys.size(), i});
    }
    const std::string_view all(keys);
    std::stable_sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (a.from == a.to || b.from == b.to) return compare_list_texts(entries[a.index], entries[b.index]) < 0;
        return all.substr(a.from, a.to - a.from) < all.substr(b.from, b.to - b.from);
    });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (const Key& k : order) sorted.push_back(std::move(entries[k.index]));
    entries = std::move(sorted);
}

}  // namespace orvanta
