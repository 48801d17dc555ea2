#include "lists/list_order.hpp"

#include <algorithm>

namespace orvanta {

namespace {
unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}
}  // namespace

int compare_list_texts(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = fold(a[i]) - fold(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void sort_list_entries(std::vector<std::string>& entries) {
    // Files that SAVE wrote are in order already.
    const auto less = [](const std::string& a, const std::string& b) { return compare_list_texts(a, b) < 0; };
    if (std::is_sorted(entries.begin(), entries.end(), less)) return;

    // Fold every text once into one buffer and order by plain byte
    // comparison of the folded keys: the order of compare_list_texts without
    // folding again at each comparison.
    std::size_t total = 0;
    for (const auto& e : entries) total += e.size();
    std::string folded(total, '\0');
    struct Key {
        std::string_view folded;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    char* out = folded.data();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (char c : entries[i]) *out++ = static_cast<char>(fold(c));
        keys.push_back({{out - entries[i].size(), entries[i].size()}, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.folded < b.folded; });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (const Key& k : keys) sorted.push_back(std::move(entries[k.index]));
    entries = std::move(sorted);
}

}  // namespace orvanta
