#pragma once
// The order both list boxes keep: alphabetical by the root order of the
// Unicode Collation Algorithm (ICU's root collator), ignoring case but not
// accents, so that it is the same on every system and in every locale:
// "élixir" goes among the e's, "apple" before "Banana", "9" before "10" is
// not promised (digits compare one by one). The empty text sorts first by
// itself. Texts the collation counts as equal (differing only in case, for
// example) keep the order they were added in: a new one goes after those
// already there.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Positions and counts of a list box are 16-bit: ADD stops at this many.
inline constexpr int max_list_entries = 32767;

// <0, 0 or >0 as `a` sorts before, with or after `b`. Both UTF-8.
int compare_list_texts(std::string_view a, std::string_view b);

// Where a new `text` goes among `count` sorted entries, `at(i)` giving entry
// i: after every entry equal to it (an upper bound, by binary search).
template <class EntryAt>
std::size_t sorted_insert_position(std::size_t count, EntryAt&& at, std::string_view text) {
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (compare_list_texts(text, at(mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Sorts entries into the order that adding them one by one, in this order,
// would give (equal ones keep their order).
void sort_list_entries(std::vector<std::string>& entries);

}  // namespace orvanta
