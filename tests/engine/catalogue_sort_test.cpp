// The comparison and the quicksort, whose order of ties is part of the
// catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/crafted_titles.h"
#include "engine/catalogue_builder.h"
#include "engine/catalogue_sort.h"

namespace quorvel {
namespace {

std::vector<std::string> SortedNames(std::vector<std::unique_ptr<TCatEntry>>& entries, int key) {
    std::vector<TCatEntry*> list;
    for (auto& e : entries) list.push_back(e.get());
    SetSortKey(key);
    QuickSort(list, 0, static_cast<int>(list.size()) - 1);
    SetSortKey(0);
    std::vector<std::string> names;
    for (TCatEntry* e : list) names.push_back(e->FileName);
    return names;
}

std::vector<std::unique_ptr<TCatEntry>> Entries(const std::vector<std::string>& names,
                                                const std::vector<std::string>& titles = {},
                                                const std::vector<double>& dates = {}) {
    std::vector<std::unique_ptr<TCatEntry>> out;
    for (size_t i = 0; i < names.size(); ++i) {
        out.push_back(std::make_unique<TCatEntry>(names[i], i < titles.size() ? titles[i] : "", "",
                                                  i < dates.size() ? dates[i] : 0.0, 0));
    }
    return out;
}

// Every pair ties, and the procedure still moves the entries. By hand,
// over a b c d e (positions 0 to 4):
//   L=0 R=4, pivot c: nothing is below or above it, so the pass swaps 0<->4
//   (e b c d a), 1<->3 (e d c b a) and 2 with itself, ending at I=3 J=1;
//   L=0 J=1: pivot e at 0, swap 0<->1 (d e c b a);
//   L=3 R=4, pivot b at 3: swap 3<->4 (d e c a b).
TEST(QuickSortTest, TiesEndInTheProceduresOrder) {
    auto entries = Entries({"a", "b", "c", "d", "e"});
    EXPECT_EQ(SortedNames(entries, 7), (std::vector<std::string>{"d", "e", "c", "a", "b"}));
    auto titled = Entries({"a", "b", "c", "d", "e"}, {"Same", "same", "SAME", "Same", "same"});
    EXPECT_EQ(SortedNames(titled, 2), (std::vector<std::string>{"d", "e", "c", "a", "b"}));
}

TEST(QuickSortTest, SortsByEachKey) {
    const struct {
        const char* name;
        int key;
        std::vector<std::string> expected;
    } cases[] = {
        {"ByNameLettersFolded", 1, {"A.htm", "b.htm", "B2.htm", "c.htm", "_.htm"}},
        {"ByTitle", 2, {"c.htm", "A.htm", "_.htm", "b.htm", "B2.htm"}},
        {"ByDate", 3, {"B2.htm", "c.htm", "_.htm", "b.htm", "A.htm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "_" (0x5F) sorts after the letters once they are upper-cased.
        auto entries =
            Entries({"b.htm", "_.htm", "A.htm", "c.htm", "B2.htm"},
                    {"Pear", "Cherry", "Banana", "apple", "zebra"}, {300.5, 200.25, 400.0, 100.0, 50.0});
        EXPECT_EQ(SortedNames(entries, c.key), c.expected);
    }
}

struct TTitledList {
    std::vector<std::unique_ptr<TCatEntry>> entries;
    std::vector<TCatEntry*> list;
    explicit TTitledList(const std::vector<std::string>& titles) {
        for (size_t k = 0; k < titles.size(); ++k) {
            entries.push_back(
                std::make_unique<TCatEntry>("p" + std::to_string(k) + ".htm", titles[k], "", 0, 0));
            list.push_back(entries.back().get());
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TCatEntry* e : list) names.push_back(e->FileName);
        return names;
    }
};

// On crafted titles the passes run out of depth and the rest is merged:
// the comparisons stay within a small multiple of n log n (the plain
// quicksort makes about n * n / 2 of them here) and the order is the one
// that any correct sort gives distinct keys.
TEST(QuickSortTest, TitlesCraftedAgainstItSortInNLogN) {
    const size_t n = 20000;
    for (bool smallest : {true, false}) {
        SCOPED_TRACE(smallest ? "pivot is the smallest of its range" : "pivot is the largest of its range");
        TTitledList titled(bench::TitlesAgainstTheQuickSort(n, smallest));
        SetSortKey(2);
        size_t comparisons = 0;
        auto counting = [&](const TCatEntry& a, const TCatEntry& b) {
            ++comparisons;
            return CompareEntries(a, b);
        };
        QuickSortBounded(titled.list, 0, static_cast<int>(n) - 1, QuickSortDepthLimit(n), counting);
        EXPECT_LT(comparisons, 64 * n * std::bit_width(n));
        for (size_t k = 1; k < n; ++k)
            ASSERT_LT(CompareEntries(*titled.list[k - 1], *titled.list[k]), 0) << "at " << k;
        SetSortKey(0);
    }
}

// A folder in no crafted order never runs out of depth, so ties end exactly
// where the plain quicksort puts them: with the key of titles, of dates and
// of names, over lists full of ties.
TEST(QuickSortTest, OrdinaryListsKeepThePlainQuickSortsTieOrder) {
    std::mt19937 random(12);
    const char* words[] = {"Index", "index", "INDEX", "About", "about", "Home", "News", "Contact"};
    for (size_t n : {10u, 1000u, 20000u}) {
        std::vector<std::string> titles(n);
        for (std::string& t : titles) t = words[random() % std::size(words)];
        for (int key : {1, 2, 3}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", key " + std::to_string(key));
            TTitledList bounded(titles);
            TTitledList plain(titles);
            for (size_t k = 0; k < n; ++k) {
                // Dates with ties too: a few seconds apart, many the same.
                const double date = 45000.0 + static_cast<double>(random() % 50) / 43200.0;
                bounded.entries[k]->FileDate = plain.entries[k]->FileDate = date;
            }
            SetSortKey(key);
            QuickSort(bounded.list, 0, static_cast<int>(n) - 1);
            auto compare = [](const TCatEntry& a, const TCatEntry& b) { return CompareEntries(a, b); };
            QuickSortBounded(plain.list, 0, static_cast<int>(n) - 1, INT_MAX, compare);
            SetSortKey(0);
            EXPECT_EQ(bounded.Names(), plain.Names());
        }
    }
}

// Where the fallback takes over, ties keep the order they stand in then.
TEST(QuickSortTest, TheFallbackKeepsTiesInTheOrderItFindsThem) {
    TTitledList titled({"b", "A", "a", "c", "B", "a"});
    SetSortKey(2);
    auto compare = [](const TCatEntry& a, const TCatEntry& b) { return CompareEntries(a, b); };
    QuickSortBounded(titled.list, 0, 5, 0, compare);
    SetSortKey(0);
    EXPECT_EQ(titled.Names(),
              (std::vector<std::string>{"p1.htm", "p2.htm", "p5.htm", "p0.htm", "p4.htm", "p3.htm"}));
}

TEST(CompareEntriesTest, TextComparison) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0},       {"Z", "a", 1},      {"[", "a", 1},  // "[" is 0x5B, A is 0x41
        {"\xe9", "z", 1},  {"a b", "a_b", -1},
    };
    SetSortKey(1);
    for (const auto& c : cases) {
        TCatEntry a(c.a, "", "", 0, 0);
        TCatEntry b(c.b, "", "", 0, 0);
        const int r = CompareEntries(a, b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
    SetSortKey(0);
}

TEST(CompareEntriesTest, DifferenceOfBytesAndLengths) {
    SetSortKey(1);
    EXPECT_EQ(CompareEntries(TCatEntry("b", "", "", 0, 0), TCatEntry("a", "", "", 0, 0)), 1);
    EXPECT_EQ(CompareEntries(TCatEntry("ab", "", "", 0, 0), TCatEntry("abcd", "", "", 0, 0)), -2);
    SetSortKey(0);
    EXPECT_EQ(CompareEntries(TCatEntry("a", "", "", 0, 0), TCatEntry("b", "", "", 0, 0)), 0);
}

}  // namespace
}  // namespace quorvel
