// The order of the catalogue: an ascending comparison by one key and the
// quicksort whose handling of ties is part of the catalogue's output.
#include <cstddef>
#include <utility>

#include "engine/catalogue_builder.h"

namespace quorvel {

namespace {

// The comparison takes only two entries, so the key reaches it here.
int sortKey = 0;

unsigned char FoldUpper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Letters a to z count as A to Z, every other byte by its unsigned value;
// the user's language settings play no part.
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int ca = FoldUpper(static_cast<unsigned char>(a[i]));
        int cb = FoldUpper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    // One is the start of the other: the shorter sorts first.
    long long diff = static_cast<long long>(a.size()) - static_cast<long long>(b.size());
    if (diff > 0x7fffffff) return 0x7fffffff;
    if (diff < -0x7fffffff) return -0x7fffffff;
    return static_cast<int>(diff);
}

}  // namespace

void SetSortKey(int key) { sortKey = key; }

int CompareEntries(const TCatEntry& a, const TCatEntry& b) {
    switch (sortKey) {
    case 1: return CompareText(a.FileName, b.FileName);
    case 2: return CompareText(a.Title, b.Title);
    case 3:
        if (a.FileDate < b.FileDate) return -1;
        if (a.FileDate > b.FileDate) return 1;
        return 0;
    default: return 0;
    }
}

// The pivot is held as the entry itself, not as its position, for a whole
// pass; equal keys end in the order this gives, not in scan order.
void QuickSort(std::vector<TCatEntry*>& list, int l, int r) {
    int i;
    do {
        i = l;
        int j = r;
        const TCatEntry* p = list[static_cast<size_t>((l + r) / 2)];
        do {
            while (CompareEntries(*list[static_cast<size_t>(i)], *p) < 0) ++i;
            while (CompareEntries(*list[static_cast<size_t>(j)], *p) > 0) --j;
            if (i <= j) {
                std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j) QuickSort(list, l, j);
        l = i;
    } while (i < r);
}

}  // namespace quorvel
