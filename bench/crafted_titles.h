// Titles crafted against the catalogue's middle-pivot quicksort, for the
// benchmark and the sort's tests.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::bench {

// Titles "T" and a number, where the number at each position is chosen so
// that every pass of the quicksort picks the smallest entry of its range
// (each pass then sets aside one entry and goes on with the rest) or the
// largest (each pass recurses one level deeper on all but one). Found by
// running the passes on positions whose values are not yet fixed: the
// pivot's value is fixed when it is chosen, every other one stays beyond it.
inline std::vector<std::string> TitlesAgainstTheQuickSort(size_t n, bool pivotIsSmallest) {
    std::vector<size_t> slot(n);
    for (size_t k = 0; k < n; ++k) slot[k] = k;
    std::vector<size_t> value(n);
    if (pivotIsSmallest) {
        for (size_t l = 0; l < n; ++l) {
            const size_t m = (l + n - 1) / 2;
            value[slot[m]] = l;
            std::swap(slot[l], slot[m]);
        }
    } else if (n > 0) {
        for (size_t r = n - 1; r > 0; --r) {
            const size_t m = r / 2;
            value[slot[m]] = r;
            std::swap(slot[m], slot[r]);
        }
        value[slot[0]] = 0;
    }
    std::vector<std::string> titles(n);
    for (size_t k = 0; k < n; ++k) {
        char text[24];
        std::snprintf(text, sizeof text, "T%07zu", value[k]);
        titles[k] = text;
    }
    return titles;
}

}  // namespace quorvel::bench
