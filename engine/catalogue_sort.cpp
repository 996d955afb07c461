// The order of the catalogue: an ascending comparison by one key and the
// quicksort whose handling of ties is part of the catalogue's output.
#include <cstddef>
#include <utility>

#include "engine/catalogue_builder.h"
#include "engine/catalogue_sort.h"
#include "platform/ascii.h"

namespace quorvel {

namespace {

// The comparison takes only two entries, so the key reaches it here.
int sortKey = 0;

// Letters a to z count as A to Z, every other byte by its unsigned value;
// the user's language settings play no part.
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int ca = UpperAscii(static_cast<unsigned char>(a[i]));
        int cb = UpperAscii(static_cast<unsigned char>(b[i]));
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
        case 1:
            return CompareText(a.FileName, b.FileName);
        case 2:
            return CompareText(a.Title, b.Title);
        case 3:
            if (a.FileDate < b.FileDate) return -1;
            if (a.FileDate > b.FileDate) return 1;
            return 0;
        default:
            return 0;
    }
}

void QuickSort(std::vector<TCatEntry*>& list, int l, int r) {
    if (l >= r) return;
    auto compare = [](const TCatEntry& a, const TCatEntry& b) { return CompareEntries(a, b); };
    QuickSortBounded(list, l, r, QuickSortDepthLimit(static_cast<size_t>(r - l + 1)), compare);
}

}  // namespace quorvel
