#include "lists/list_order.hpp"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <cstdint>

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
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t from = keys.size();
        if (entries[i].size() <= max_keyed_bytes) append_sort_key(keys, c, entries[i]);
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
