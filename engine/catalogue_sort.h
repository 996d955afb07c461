// The quicksort of the catalogue, with the comparison as a parameter so that
// its cost can be observed.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/catalogue_builder.h"

namespace quorvel {

// How many nested passes the quicksort may make before a range is sorted by
// the fallback: about three times what a list in random order needs, so the
// fallback only takes over on orders crafted or unlucky enough to make the
// quicksort quadratic.
inline int QuickSortDepthLimit(size_t count) { return 4 * std::bit_width(count) + 16; }

// The catalogue's quicksort over list[l..r]: the pivot is the entry at the
// middle of the range, held as that entry for the whole pass; equal keys end
// in the order this gives, not in scan order. Each pass, whether it recurses
// into the left part or goes on with the right part, spends one unit of
// depth; a range reached with none left is sorted by a stable merge sort,
// which keeps ties in the order they stand in when it takes over. The
// worst case is therefore n log n, and any order that never runs out of
// depth (every ordinary folder) is exactly the quicksort's.
template <class Compare>
void QuickSortBounded(std::vector<TCatEntry*>& list, int l, int r, int depth, Compare& compare) {
    int i;
    do {
        if (depth-- <= 0) {
            std::stable_sort(list.begin() + l, list.begin() + r + 1,
                             [&](const TCatEntry* a, const TCatEntry* b) { return compare(*a, *b) < 0; });
            return;
        }
        i = l;
        int j = r;
        const TCatEntry* p = list[static_cast<size_t>((l + r) / 2)];
        do {
            while (compare(*list[static_cast<size_t>(i)], *p) < 0) ++i;
            while (compare(*list[static_cast<size_t>(j)], *p) > 0) --j;
            if (i <= j) {
                std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j) QuickSortBounded(list, l, j, depth, compare);
        l = i;
    } while (i < r);
}

}  // namespace quorvel
