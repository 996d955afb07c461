// The comparison and the quicksort, whose order of ties is part of the
// catalogue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/catalogue_builder.h"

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
        out.push_back(std::make_unique<TCatEntry>(names[i], i < titles.size() ? titles[i] : "",
                                                  "", i < dates.size() ? dates[i] : 0.0, 0));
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
        auto entries = Entries({"b.htm", "_.htm", "A.htm", "c.htm", "B2.htm"},
                               {"Pear", "Cherry", "Banana", "apple", "zebra"},
                               {300.5, 200.25, 400.0, 100.0, 50.0});
        EXPECT_EQ(SortedNames(entries, c.key), c.expected);
    }
}

TEST(CompareEntriesTest, TextComparison) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},   {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0},         {"Z", "a", 1},      {"[", "a", 1},     // "[" is 0x5B, A is 0x41
        {"\xe9", "z", 1},    {"a b", "a_b", -1},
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
