#include "platform/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "support/fail_call.h"
#include "support/fixtures.h"

namespace quorvel {
namespace {

using test::HangGuard;
using test::ScratchFolder;

std::vector<std::string> Names(const std::vector<TSearchRec>& recs) {
    std::vector<std::string> names;
    for (const TSearchRec& rec : recs) names.push_back(rec.Name);
    return names;
}

std::map<std::string, TSearchRec> ByName(const std::vector<TSearchRec>& recs) {
    std::map<std::string, TSearchRec> map;
    for (const TSearchRec& rec : recs) map[rec.Name] = rec;
    return map;
}

// Sets user.DOSATTRIB to the raw bytes; false when the file system has no
// user extended attributes.
bool SetDosAttrib(const std::string& path, const std::string& raw) {
    return setxattr(path.c_str(), "user.DOSATTRIB", raw.data(), raw.size(), 0) == 0;
}

TEST(FindFilesOrder, FoldsAToZThenComparesUnsignedBytesThenRawName) {
    ScratchFolder dir;
    // Created in an order unlike the expected one so that readdir's own
    // order cannot pass for the sort.
    for (const char* name : {"\xC3\xA9.htm", "_x.htm", "b.htm", "a.htm", "Z.html", "[.htm", "A.htm",
                             "a-b.htm", "ab.html", "AB.htm"}) {
        dir.Write(name, "x");
    }
    const std::vector<std::string> expected = {
        "a-b.htm",  // '-' sorts before '.'
        "A.htm",    // equal to "a.htm" once folded: the raw bytes decide
        "a.htm",
        "AB.htm",  // a name that begins the other sorts first
        "ab.html",      "b.htm", "Z.html",
        "[.htm",  // '[' comes after every folded letter, though before 'b' raw
        "_x.htm",
        "\xC3\xA9.htm",  // bytes above 127 compare unsigned, after everything
    };
    EXPECT_EQ(Names(FindFiles(dir / "*.htm")), expected);
}

struct PatternCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, Matches) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches)
        << "name \"" << c.name << "\" pattern \"" << c.pattern << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    FilePattern, PatternTest,
    ::testing::Values(
        // The page pattern: htm or html in any letter case, nothing longer.
        PatternCase{"a.htm", "*.htm", true}, PatternCase{"A.HTM", "*.htm", true},
        PatternCase{"a.Html", "*.htm", true}, PatternCase{"a.HTML", "*.htm", true},
        PatternCase{"a.htmx", "*.htm", false}, PatternCase{"a.htmll", "*.htm", false},
        PatternCase{"a.ht", "*.htm", false}, PatternCase{"ahtm", "*.htm", false},
        PatternCase{"ahtml", "*.htm", false}, PatternCase{".htm", "*.htm", true},
        PatternCase{"x.htm.bak", "*.htm", false}, PatternCase{"x.bak.htm", "*.htm", true},
        PatternCase{"my page.htm", "*.htm", true},
        // Generic wildcards, bytes not characters, a to z folded only.
        PatternCase{"abc", "a?c", true}, PatternCase{"ac", "a?c", false}, PatternCase{"ABC", "a*", true},
        PatternCase{"", "*", true}, PatternCase{"x", "", false}, PatternCase{"", "", true},
        PatternCase{"\xC3\xA9.htm", "??.htm", true}, PatternCase{"\xC3\xA9.htm", "?.htm", false},
        PatternCase{"\xC3\x89.htm", "\xC3\xA9.htm", false}, PatternCase{"aXbXc", "*x*x*", true},
        PatternCase{"aXbc", "*x*x*", false},
        PatternCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*b", false},
        // Any three-letter extension stands for its four-letter form too.
        PatternCase{"notes.txtl", "*.txt", true}, PatternCase{"a.html", "*.ht?", true},
        PatternCase{"a.html", "*.h*", true}, PatternCase{"a.htmll", "*.htm*", true}));

TEST(FindFilesPattern, ListsOnlyMatchingItemsOfThatFolder) {
    ScratchFolder dir;
    for (const char* name : {"a.htm", "b.html", "c.htmx", "d.htm.bak", "e.HTM", "f.txt"}) {
        dir.Write(name, "x");
    }
    EXPECT_EQ(Names(FindFiles(dir / "*.htm")), (std::vector<std::string>{"a.htm", "b.html", "e.HTM"}));
    EXPECT_EQ(Names(FindFiles(dir / "*.txt")), std::vector<std::string>{"f.txt"});
}

TEST(FindFilesPattern, WithoutFolderSearchesTheCurrentDirectory) {
    ScratchFolder dir;
    dir.Write("here.htm", "x");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const std::vector<TSearchRec> found = FindFiles("*.htm");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(Names(found), std::vector<std::string>{"here.htm"});
}

// A folder that cannot be listed whole is an error naming the folder, never
// a folder without pages.
TEST(FindFilesPattern, FolderThatCannotBeListedRaises) {
    ScratchFolder dir;
    dir.Write("file", "x");
    dir.Write("a.htm", "x");
    dir.Write("b.htm", "x");
    struct Case {
        const char* name;
        std::string pattern;
        TFault fault;
        std::string message;
    };
    const Case cases[] = {
        {"missing folder", dir / "missing/*.htm", {}, "Invalid filename: " + (dir / "missing/")},
        {"path through a file", dir / "file/*.htm", {}, "Invalid filename: " + (dir / "file/")},
        {"open refused",
         dir / "*.htm",
         {"open", 1, TFaultKind::Fail, EACCES},
         "File access denied: " + dir.Path()},
        {"listing refused",
         dir / "*.htm",
         {"fdopendir", 1, TFaultKind::Fail, ENOMEM},
         "I/O error 8: " + dir.Path()},
        {"listing breaks off",
         dir / "*.htm",
         {"readdir", 3, TFaultKind::Fail, EIO},
         "I/O error 1117: " + dir.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::TCallFault> fault;
        if (*c.fault.Call) fault = std::make_unique<test::TCallFault>(c.fault);
        try {
            FindFiles(c.pattern);
            ADD_FAILURE() << "listed";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// A link is followed only when it belongs to the user running the search or
// to the owner of the file it leads to; any other link is skipped as a
// special file is, and cannot be read either. Owners other than the
// runner's can only be given by root.
TEST(FindFilesLinks, LinkIsFollowedOnlyWhenItsOwnerMatches) {
    ScratchFolder dir;
    constexpr uid_t kAttacker = 60001;
    constexpr uid_t kVictim = 60002;
    const std::string key = dir.Write("id_rsa", "-----BEGIN PRIVATE KEY-----");
    const std::string shared = dir.Write("shared.txt", "<title>shared</title>");
    if (lchown(key.c_str(), kVictim, kVictim) != 0) GTEST_SKIP() << "giving files to other users needs root";
    ASSERT_EQ(lchown(shared.c_str(), kAttacker, kAttacker), 0);
    struct Case {
        const char* name;
        const char* target;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"planted.htm", "id_rsa", kAttacker, false},
        {"own.htm", "id_rsa", geteuid(), true},
        {"same-owner.htm", "shared.txt", kAttacker, true},
        {"victims.htm", "id_rsa", kVictim, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(symlink(c.target, (dir / c.name).c_str()), 0);
        ASSERT_EQ(lchown((dir / c.name).c_str(), c.linkOwner, c.linkOwner), 0);
    }
    const std::map<std::string, TSearchRec> found = ByName(FindFiles(dir / "*.htm"));
    const TFolderListing listing(dir / "*.htm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(found.count(c.name), 1u);
        EXPECT_EQ((found.at(c.name).Attr & faSysFile) == 0, c.followed);
        for (const TListedItem& item : listing.Items()) {
            if (item.Name == c.name) {
                EXPECT_EQ(listing.MayBeFile(item), c.followed);
            }
        }
        TReadFile file;
        try {
            file.Open(dir / c.name);
            EXPECT_TRUE(c.followed) << "opened";
        } catch (const EInOutError& e) {
            EXPECT_FALSE(c.followed) << e.Message();
            EXPECT_EQ(e.ErrorCode(), kErrorAccessDenied);
        }
    }
}

struct AttrCase {
    const char* name;
    uint32_t attr;
};

// Items that need no extended attributes: every system has them.
TEST(FindFilesAttributes, FromKindNameAndMode) {
    ScratchFolder dir;
    dir.Write("plain.htm", "hello");
    dir.Write(".dot.htm", "x");
    dir.Write("readonly.htm", "x");
    ASSERT_EQ(chmod((dir / "readonly.htm").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((dir / "sub.htm").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "lockedsub.htm").c_str(), 0555), 0);
    ASSERT_EQ(mkfifo((dir / "x.htm").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "null.htm").c_str()), 0);
    ASSERT_EQ(symlink("plain.htm", (dir / "link.htm").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.htm", (dir / "dangling.htm").c_str()), 0);

    const test::BoundSocket sock(dir / "sock.htm");

    const auto found = ByName(FindFiles(dir / "*.htm"));

    const AttrCase cases[] = {
        {"plain.htm", faArchive},
        {".dot.htm", faHidden | faArchive},
        {"readonly.htm", faReadOnly | faArchive},
        {"sub.htm", faDirectory},
        {"lockedsub.htm", faDirectory | faReadOnly},
        {"x.htm", faSysFile},
        {"null.htm", faSysFile},
        {"sock.htm", faSysFile},
        {"link.htm", faArchive},
    };
    for (const AttrCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = found.find(c.name);
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->second.Attr, c.attr);
        EXPECT_EQ(it->second.Attr & faVolumeID, 0u);
    }
    EXPECT_EQ(found.count("dangling.htm"), 0u) << "a link to nothing is no item";
    EXPECT_EQ(found.size(), std::size(cases));
    EXPECT_EQ(found.at("link.htm").Size, 5) << "a link reports what it leads to";
    EXPECT_EQ(found.at("sub.htm").Size, 0);
}

TEST(FindFilesAttributes, FromDosAttrib) {
    ScratchFolder dir;
    struct XattrCase {
        const char* name;
        std::string raw;
        uint32_t attr;
    };
    const XattrCase cases[] = {
        {"hidden.htm", "0x2", faHidden},
        {"hidden-archive.htm", "0x22", faHidden | faArchive},
        {"system.htm", "0x4", faSysFile},
        {"upper.htm", "0X24", faSysFile | faArchive},
        {"nul-ended.htm", std::string("0x20\0", 5), faArchive},
        {"binary-form.htm", std::string("0x6\0\x03\x00\x03\x00\x00\x00\x06\x00\x00\x00", 15),
         faHidden | faSysFile},
        {"readonly-bit-only.htm", "0x1", 0},  // read-only comes from the mode, not from here
        {"junk.htm", "hidden", faArchive},    // unreadable: as if there were none
        {"no-digits.htm", "0x", faArchive},
        {"bad-digit.htm", "0x2g", faArchive},
    };
    for (const XattrCase& c : cases) {
        const std::string path = dir.Write(c.name, "x");
        if (!SetDosAttrib(path, c.raw)) {
            if (errno == ENOTSUP || errno == EOPNOTSUPP) {
                GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
            }
            FAIL() << "setxattr: " << std::strerror(errno);
        }
    }
    // A directory carries its bits too.
    ASSERT_EQ(mkdir((dir / "hiddendir.htm").c_str(), 0755), 0);
    ASSERT_TRUE(SetDosAttrib(dir / "hiddendir.htm", "0x12"));

    const auto found = ByName(FindFiles(dir / "*.htm"));
    for (const XattrCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(found.count(c.name), 1u);
        EXPECT_EQ(found.at(c.name).Attr, c.attr);
    }
    EXPECT_EQ(found.at("hiddendir.htm").Attr, faDirectory | faHidden);
}

TEST(FindFilesSize, FullSixtyFourBitSize) {
    ScratchFolder dir;
    const std::string path = dir.Write("big.htm", "");
    const int64_t fiveGiB = int64_t{5} << 30;
    ASSERT_EQ(truncate(path.c_str(), fiveGiB), 0);
    const std::vector<TSearchRec> found = FindFiles(dir / "*.htm");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Size, fiveGiB);
}

TEST(FindFilesTime, TwoSecondStampInLocalTime) {
    ScratchFolder dir;
    struct StampCase {
        int second;
        long nanoseconds;
        int expectedSecond;
    };
    const StampCase cases[] = {
        {31, 0, 30},          // odd seconds round down
        {30, 0, 30},          // even seconds stay
        {59, 999999999, 58},  // fractions never round up into the next minute
        {0, 500000000, 0},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.second);
        std::tm local{};
        local.tm_year = 2021 - 1900;
        local.tm_mon = 5;
        local.tm_mday = 15;
        local.tm_hour = 10;
        local.tm_min = 20;
        local.tm_sec = c.second;
        local.tm_isdst = -1;
        const time_t stamp = mktime(&local);
        ASSERT_NE(stamp, static_cast<time_t>(-1));

        const std::string path = dir.Write("page.htm", "x");
        const timespec times[2] = {{stamp, c.nanoseconds}, {stamp, c.nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

        const std::vector<TSearchRec> found = FindFiles(dir / "*.htm");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_DOUBLE_EQ(found[0].Time, EncodeDateTime(2021, 6, 15, 10, 20, c.expectedSecond));
    }
}

// The listing with one open per item gives, for every item it lets through,
// the record the look by path gives: kind, name, mode and DOS attributes,
// size and stamp, read from the open file instead.
TEST(FolderListing, OpenedRecordIsTheOneItsPathGives) {
    ScratchFolder dir;
    dir.Write("plain.htm", "hello");
    dir.Write("readonly.htm", "x");
    ASSERT_EQ(chmod((dir / "readonly.htm").c_str(), 0444), 0);
    SetDosAttrib(dir.Write("hidden.htm", "x"), "0x2");
    SetDosAttrib(dir.Write("system.htm", "x"), "0x24");
    SetDosAttrib(dir.Write("binary-form.htm", "x"), std::string("0x22\0", 5) + std::string(100, '\x03'));
    const std::string big = dir.Write("big.htm", "");
    ASSERT_EQ(truncate(big.c_str(), int64_t{5} << 30), 0);
    const timespec times[2] = {{1623752431, 0}, {1623752431, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "plain.htm").c_str(), times, 0), 0);
    dir.Write(".dot.htm", "x");
    ASSERT_EQ(mkdir((dir / "sub.htm").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.htm").c_str(), 0644), 0);
    ASSERT_EQ(symlink("plain.htm", (dir / "link.htm").c_str()), 0);
    ASSERT_EQ(symlink("sub.htm", (dir / "to-sub.htm").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "null.htm").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.htm", (dir / "dangling.htm").c_str()), 0);

    const std::map<std::string, bool> mayBeFile = {
        {"plain.htm", true},       {"readonly.htm", true}, {"hidden.htm", true},  {"system.htm", true},
        {"binary-form.htm", true}, {"big.htm", true},      {"link.htm", true},    {".dot.htm", false},
        {"sub.htm", false},        {"fifo.htm", false},    {"to-sub.htm", false}, {"null.htm", false},
        {"dangling.htm", false},
    };
    HangGuard guard;
    const TFolderListing listing(dir / "*.htm");
    ASSERT_EQ(listing.Items().size(), mayBeFile.size());
    for (const TListedItem& item : listing.Items()) {
        SCOPED_TRACE(item.Name);
        ASSERT_EQ(mayBeFile.count(item.Name), 1u);
        ASSERT_EQ(listing.MayBeFile(item), mayBeFile.at(item.Name));
        if (!listing.MayBeFile(item)) continue;
        const std::optional<TSearchRec> byPath = listing.Describe(item);
        ASSERT_TRUE(byPath.has_value());
        TReadFile file;
        const TOpenedRec opened = listing.Open(item, file);
        EXPECT_TRUE(opened.Exists);
        EXPECT_FALSE(opened.Error);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(opened.Rec.Name, item.Name);
        EXPECT_EQ(opened.Rec.Attr, byPath->Attr);
        EXPECT_EQ(opened.Rec.Size, byPath->Size);
        EXPECT_DOUBLE_EQ(opened.Rec.Time, byPath->Time);
    }
}

// Between the listing and the open an item may change: what the open file
// turns out to be decides, and nothing that is not a regular file stays
// open; an item gone is none, with no error.
TEST(FolderListing, ItemChangedSinceTheListingIsJudgedByWhatWasOpened) {
    ScratchFolder dir;
    const struct {
        const char* name;
        void (*change)(const std::string& path);
        bool exists;
        uint32_t attr;
    } cases[] = {
        {"to-fifo.htm",
         [](const std::string& p) {
             unlink(p.c_str());
             mkfifo(p.c_str(), 0644);
         },
         true, faSysFile},
        {"to-dir.htm",
         [](const std::string& p) {
             unlink(p.c_str());
             mkdir(p.c_str(), 0755);
         },
         true, faDirectory},
        {"to-null.htm",
         [](const std::string& p) {
             unlink(p.c_str());
             symlink("/dev/null", p.c_str());
         },
         true, faSysFile},
        {"gone.htm", [](const std::string& p) { unlink(p.c_str()); }, false, 0},
        {"to-dangling.htm",
         [](const std::string& p) {
             unlink(p.c_str());
             symlink("nowhere", p.c_str());
         },
         false, 0},
    };
    for (const auto& c : cases) dir.Write(c.name, "x");
    HangGuard guard;
    const TFolderListing listing(dir / "*.htm");
    for (const auto& c : cases) c.change(dir / c.name);
    for (const TListedItem& item : listing.Items()) {
        SCOPED_TRACE(item.Name);
        TReadFile file;
        const TOpenedRec opened = listing.Open(item, file);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(opened.Error);
        for (const auto& c : cases) {
            if (item.Name != c.name) continue;
            EXPECT_EQ(opened.Exists, c.exists);
            if (c.exists) {
                EXPECT_EQ(opened.Rec.Attr & (faSysFile | faDirectory), c.attr);
            }
        }
    }
}

// An item that exists but cannot be opened comes back closed, with the
// record its path gives (so the caller can tell whether it is listed at
// all) and the error that names it.
TEST(FolderListing, ItemThatCannotBeOpenedCarriesItsError) {
    ScratchFolder dir;
    dir.Write("page.htm", "x");
    SetDosAttrib(dir / "page.htm", "0x2");
    const TFolderListing listing(dir / "*.htm");
    ASSERT_EQ(listing.Items().size(), 1u);
    TReadFile file;
    test::FailCall fault("openat", 1, EACCES);
    const TOpenedRec opened = listing.Open(listing.Items()[0], file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(opened.Exists);
    EXPECT_EQ(opened.Rec.Attr, listing.Describe(listing.Items()[0])->Attr);
    ASSERT_TRUE(opened.Error);
    try {
        std::rethrow_exception(opened.Error);
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorAccessDenied);
        EXPECT_EQ(e.Message(), "File access denied: " + (dir / "page.htm"));
    }
}

}  // namespace
}  // namespace quorvel
