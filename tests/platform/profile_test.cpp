// The profile file reader and writer, over real files in a temporary folder.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/fixtures.h"
#include "support/in_child.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// dir_ and ini_ are built from folder_ in declaration order, so folder_ must stay declared first;
// each test gets a fresh scratch folder.
class ProfileTest : public ::testing::Test {
protected:
    static void Put(const std::string& path, const std::string& bytes) { test::WriteFile(path, bytes); }
    static std::string Get(const std::string& path) { return test::ReadWhole(path); }

    // Items in the folder that are no settings file to read or replace: a
    // regular file (which a path can only run through), a folder with a
    // file in it, and a FIFO.
    struct OddItems {
        std::string regular;
        std::string folder;
        std::string fifo;
    };
    // The three items sit beside ini_ in the same folder, and the write-failure test counts that
    // folder's entries, so adding an item here changes its expected count.
    OddItems MakeOddItems() const {
        OddItems items{dir_ + "regular", dir_ + "folder.ini", dir_ + "fifo.ini"};
        Put(items.regular, "keep");
        fs::create_directory(items.folder);
        Put(items.folder + "/inside", "inside");
        // A failed mkfifo throws, so no case ever runs against a path that is not a FIFO.
        if (mkfifo(items.fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        return items;
    }

    test::ScratchFolder folder_;
    const std::string dir_ = folder_.Path();
    const std::string ini_ = dir_ + "test.ini";
};

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* name;
    std::string ini;
    const char* section;
    const char* key;
    // Because every lookup passes "<default>" as the default, an expected "<default>" means the
    // key was not found.
    std::string expected;  // the default is always "<default>"
};

// This is 1000 'a' followed by 500 'b', so a value cut to 1023 characters ends in 23 'b's. That
// shows the cut falls inside the second run.
const std::string kLong1500 = std::string(1000, 'a') + std::string(500, 'b');

// Taken together, the cases show the reader's rules. CR, LF and CR LF each end a line, while LF CR
// counts as two line ends. Names and values are trimmed of blanks and tabs. One pair of matching
// outer quotes is removed, so "\"\"q\"\"" reads as "\"q\"". The first matching section and the
// first matching key win. A section line needs no closing bracket, and any text after the bracket
// is ignored.
const ReadCase kReadCases[] = {
    {"plain", "[Options]\r\nSort=3\r\n", "Options", "Sort", "3"},
    {"key name case ignored", "[Options]\nsort=3\n", "Options", "SORT", "3"},
    {"section name case ignored", "[oPtIoNs]\nSort=3\n", "OPTIONS", "Sort", "3"},
    {"first duplicate section wins", "[Options]\nA=1\n[options]\nA=2\n", "Options", "A", "1"},
    {"key only in later duplicate section is unseen", "[Options]\nA=1\n[Options]\nB=2\n", "Options", "B",
     "<default>"},
    {"first duplicate key wins", "[Options]\nA=1\nA=2\n", "Options", "A", "1"},
    {"next section ends the section", "[Options]\n[Other]\nA=1\n", "Options", "A", "<default>"},
    {"comment line", "[Options]\n;Sort=3\n", "Options", "Sort", "<default>"},
    {"indented comment line", "[Options]\n \t; Sort=3\n", "Options", "Sort", "<default>"},
    {"commented section line", ";[Options]\nSort=3\n", "Options", "Sort", "<default>"},
    {"semicolon inside a value is kept", "[Options]\nSort=3 ; note\n", "Options", "Sort", "3 ; note"},
    {"blanks around names and values", "[ \tOptions\t ]\n \tSort \t= \t 3 \t\n", "Options", "Sort", "3"},
    {"inner blanks kept", "[Options]\nOutPutFile = my index.htm \n", "Options", "OutPutFile", "my index.htm"},
    {"double quotes dropped", "[Options]\nA=\" x \"\n", "Options", "A", " x "},
    {"single quotes dropped", "[Options]\nA='y'\n", "Options", "A", "y"},
    {"only one pair dropped", "[Options]\nA=\"\"q\"\"\n", "Options", "A", "\"q\""},
    {"unmatched quotes kept", "[Options]\nA=\"z'\n", "Options", "A", "\"z'"},
    {"lone quote kept", "[Options]\nA=\"\n", "Options", "A", "\""},
    {"inner quotes kept", "[Options]\nA=a\"b\"\n", "Options", "A", "a\"b\""},
    {"empty quotes give empty text", "[Options]\nA=\"\"\n", "Options", "A", ""},
    {"CR LF line ends", "[Options]\r\nA=1\r\nB=2\r\n", "Options", "B", "2"},
    {"CR line ends", "[Options]\rA=1\rB=2\r", "Options", "B", "2"},
    {"LF line ends", "[Options]\nA=1\nB=2\n", "Options", "B", "2"},
    {"mixed line ends, no final one", "[Options]\nA=1\r\nB=2\rC=3", "Options", "C", "3"},
    {"LF CR is two line ends", "[Options]\n\rA=1\n\r", "Options", "A", "1"},
    {"CR is not part of the value", "[Options]\rA=1\r\n", "Options", "A", "1"},
    {"line without equals is not a key", "[Options]\nSort\nSort=4\n", "Options", "Sort", "4"},
    {"line without equals alone", "[Options]\nSort\n", "Options", "Sort", "<default>"},
    {"key before any section belongs to none", "Sort=1\n[Options]\n", "Options", "Sort", "<default>"},
    {"equals inside the value", "[Options]\nA=b=c\n", "Options", "A", "b=c"},
    {"empty value gives empty text", "[Options]\nOutPutFile=\n", "Options", "OutPutFile", ""},
    {"blank value gives empty text", "[Options]\nOutPutFile= \t \n", "Options", "OutPutFile", ""},
    {"missing key", "[Options]\nSort=3\n", "Options", "Details", "<default>"},
    {"missing section", "[Other]\nSort=3\n", "Options", "Sort", "<default>"},
    {"empty file", "", "Options", "Sort", "<default>"},
    {"value cut to 1023 characters", "[Options]\nA=" + kLong1500 + "\n", "Options", "A",
     kLong1500.substr(0, 1023)},
    {"value of exactly 1023 characters", "[Options]\nA=" + std::string(1023, 'z'), "Options", "A",
     std::string(1023, 'z')},
    {"byte order mark skipped", "\xEF\xBB\xBF[Options]\r\nA=1\r\n", "Options", "A", "1"},
    {"section line without closing bracket", "[Options\nA=1\n", "Options", "A", "1"},
    {"text after the closing bracket ignored", "[Options] old\nA=1\n", "Options", "A", "1"},
};

// Each case overwrites the same file, so no case's content carries into the next.
TEST_F(ProfileTest, ReadsByTheProfileRules) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        Put(ini_, c.ini);
        EXPECT_EQ(GetProfileString(ini_, c.section, c.key, "<default>"), c.expected);
    }
}

TEST_F(ProfileTest, UnreadableFileGivesDefault) {
    // The structured binding unpacks OddItems in member order: regular, folder, fifo.
    const auto [regular, folder, fifo] = MakeOddItems();

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", (fs::path(dir_) / "none.ini").string()},
        {"missing folder", (fs::path(dir_) / "none" / "x.ini").string()},
        {"parent is a regular file", regular + "/x.ini"},
        {"a directory", folder},
        {"a FIFO is never opened", fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetProfileString(c.path, "Options", "A", "dflt"), "dflt");
    }
}

// ---------------------------------------------------------------- writing

// Comments, every kind of line end, other sections, a duplicate section,
// blank lines and no final line end.
const std::string kMixed =
    "; settings\r\n"
    "[Other]\nSort=9\r\n\r\n"
    "[options]\r  sort = 1 \r\n;c\n Details=1\n\n"
    "[Options]\nSort=7\r\n"
    "[Last]\r\nX=1";

// before is written only when fileExists is set. after is the exact byte content the file must
// hold afterwards.
struct WriteCase {
    const char* name;
    bool fileExists;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// A replaced line takes the caller's key spelling, "=" with no blanks, and keeps its own line end,
// so "  sort = 1 \r\n" becomes "Sort=3\r\n". A new key goes after the last key line of the first
// matching section, or right after the section line when it has none, so blank lines and comments
// stay below it. Written lines end in CR LF, and a final line without a line end gets one before
// anything is appended.
const WriteCase kWriteCases[] = {
    {"creates a missing file", false, "", "Options", "Sort", "3", "[Options]\r\nSort=3\r\n"},
    {"fills an empty file", true, "", "Options", "Sort", "3", "[Options]\r\nSort=3\r\n"},
    {"changes one line in place, caller's key spelling", true, kMixed, "OPTIONS", "Sort", "3",
     "; settings\r\n[Other]\nSort=9\r\n\r\n[options]\rSort=3\r\n;c\n "
     "Details=1\n\n[Options]\nSort=7\r\n[Last]\r\nX=1"},
    {"changes a key of another section", true, kMixed, "Other", "Sort", "8",
     "; settings\r\n[Other]\nSort=8\r\n\r\n[options]\r  sort = 1 \r\n;c\n "
     "Details=1\n\n[Options]\nSort=7\r\n[Last]\r\nX=1"},
    {"changes the last line, no line end added", true, kMixed, "Last", "X", "2",
     "; settings\r\n[Other]\nSort=9\r\n\r\n[options]\r  sort = 1 \r\n;c\n "
     "Details=1\n\n[Options]\nSort=7\r\n[Last]\r\nX=2"},
    {"adds a key after the section's last key, before blank lines", true, kMixed, "Options", "New", "v",
     "; settings\r\n[Other]\nSort=9\r\n\r\n[options]\r  sort = 1 \r\n;c\n "
     "Details=1\nNew=v\r\n\n[Options]\nSort=7\r\n[Last]\r\nX=1"},
    {"adds a key after a last line that lacks its line end", true, kMixed, "Last", "Y", "2",
     "; settings\r\n[Other]\nSort=9\r\n\r\n[options]\r  sort = 1 \r\n;c\n "
     "Details=1\n\n[Options]\nSort=7\r\n[Last]\r\nX=1\r\nY=2\r\n"},
    {"adds a section at the end, ending the last line first", true, kMixed, "Fresh", "K", "v",
     "; settings\r\n[Other]\nSort=9\r\n\r\n[options]\r  sort = 1 \r\n;c\n "
     "Details=1\n\n[Options]\nSort=7\r\n[Last]\r\nX=1\r\n[Fresh]\r\nK=v\r\n"},
    {"adds a section after a final CR", true, "[X]\rA=1\r", "Options", "A", "1",
     "[X]\rA=1\r[Options]\r\nA=1\r\n"},
    {"adds a key right after a section line with no keys", true, "[Options]\n\n; c\n[B]\n", "Options", "A",
     "1", "[Options]\nA=1\r\n\n; c\n[B]\n"},
    {"adds a key after a lone section line without line end", true, "[Options]", "Options", "A", "1",
     "[Options]\r\nA=1\r\n"},
    {"a key before any section is not the section's", true, "A=1\n[Options]\n", "Options", "A", "2",
     "A=1\n[Options]\nA=2\r\n"},
    {"a key in a later duplicate section is not the section's", true, "[Options]\nA=1\n[Options]\nB=2\n",
     "Options", "B", "3", "[Options]\nA=1\nB=3\r\n[Options]\nB=2\n"},
    {"only the first of duplicate keys changes", true, "[Options]\nA=1\nA=2\n", "Options", "A", "5",
     "[Options]\nA=5\nA=2\n"},
    {"a commented key is not replaced", true, "[Options]\n;A=1\n", "Options", "A", "5",
     "[Options]\nA=5\r\n;A=1\n"},
    {"empty value", true, "[Options]\r\nA=1\r\n", "Options", "A", "", "[Options]\r\nA=\r\n"},
    {"byte order mark kept", true, "\xEF\xBB\xBF[Options]\r\nA=1\r\n", "Options", "A", "2",
     "\xEF\xBB\xBF[Options]\r\nA=2\r\n"},
    {"byte order mark only", true, "\xEF\xBB\xBF", "Options", "A", "2", "\xEF\xBB\xBF[Options]\r\nA=2\r\n"},
};

// Removing the file first makes "creates a missing file" start from nothing. The read-back at the
// end ties the writer's output to the reader's rules.
TEST_F(ProfileTest, WritesChangeOnlyTheirLine) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini_);
        if (c.fileExists) Put(ini_, c.before);
        ASSERT_TRUE(WriteProfileString(ini_, c.section, c.key, c.value));
        EXPECT_EQ(Get(ini_), c.after);
        EXPECT_EQ(GetProfileString(ini_, c.section, c.key, "<default>"), c.value);
    }
}

// The same file is reused across values, so from the second pass on each write replaces Key in
// place. Values that look like comments or sections, or that contain "=", read back unchanged
// because the value is everything after the first "=". Exactly 1023 characters is the longest
// value that survives whole.
TEST_F(ProfileTest, WrittenValuesReadBack) {
    const std::string values[] = {
        "aaIndex.htm",
        "",
        "-1",
        "D",
        "a=b",
        "; not a comment",
        "[not a section]",
        "tab\tinside",
        "C:\\path with blanks\\x.htm",
        std::string(1023, 'q'),
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(WriteProfileString(ini_, "Options", "Key", value));
        // Writing After each time checks that replacing Key neither moves nor disturbs the line
        // that follows it.
        ASSERT_TRUE(WriteProfileString(ini_, "Options", "After", "x"));
        EXPECT_EQ(GetProfileString(ini_, "Options", "Key", "<default>"), value);
        EXPECT_EQ(GetProfileString(ini_, "Options", "After", "<default>"), "x");
    }
}

// Every other value is written as given, byte for byte, and reads back by
// the reading rules, as with the Windows functions: an output name typed
// with blanks around it comes back without them.
TEST_F(ProfileTest, ValuesAreWrittenAsGivenAndReadBackByTheReadingRules) {
    const struct {
        const char* name;
        std::string value;
        std::string readBack;
    } cases[] = {
        {"blanks around", "  aaIndex.htm \t", "aaIndex.htm"},
        {"enclosing double quotes", "\"quoted name.htm\"", "quoted name.htm"},
        {"enclosing single quotes", "'x'", "x"},
        {"quotes and blanks inside", "\" padded \"", " padded "},
        {"an empty pair of quotes", "\"\"", ""},
        {"one quote alone", "\"open.htm", "\"open.htm"},
        {"over 1023 characters", std::string(1500, 'v'), std::string(1023, 'v')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini_);
        ASSERT_TRUE(WriteProfileString(ini_, "Options", "OutPutFile", c.value));
        // Comparing the whole file shows the value is stored raw: not trimmed, not quoted and not
        // cut, even at 1500 characters.
        EXPECT_EQ(Get(ini_), "[Options]\r\nOutPutFile=" + c.value + "\r\n");
        // Only the read applies trimming, unquoting and the 1023-character cut.
        EXPECT_EQ(GetProfileString(ini_, "Options", "OutPutFile", "<default>"), c.readBack);
    }
}

// A section, key or value that would not read back as given (a line end
// would split the line and let a value inject keys and sections) is refused
// and the file is left as it was.
TEST_F(ProfileTest, RefusesWhatWouldDamageTheFile) {
    const std::string before = "[Options]\r\nA=1\r\n";
    const struct {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"LF in value", "Options", "A", "x\n[Evil]\nB=1"},
        {"CR in value", "Options", "A", "x\rB=1"},
        {"CR LF in value", "Options", "A", "x\r\n"},
        {"NUL in value", "Options", "A", std::string("x\0y", 3)},
        {"line end in key", "Options", "A\nB", "1"},
        {"line end in section", "Opt\nions", "A", "1"},
        {"equals in key", "Options", "A=B", "1"},
        {"empty key", "Options", "", "1"},
        {"blank key", "Options", "  ", "1"},
        {"key that reads as a comment", "Options", ";A", "1"},
        {"key that reads as a section", "Options", "[A", "1"},
        {"bracket in section", "Opt]ions", "A", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(ini_, before);
        EXPECT_FALSE(WriteProfileString(ini_, c.section, c.key, c.value));
        // The file is compared byte for byte with before, so a refused write may not even reformat
        // it.
        EXPECT_EQ(Get(ini_), before);
    }
    // A refused write to a missing file must also not create it.
    fs::remove(ini_);
    EXPECT_FALSE(WriteProfileString(ini_, "Options", "A", "x\ny"));
    EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(ProfileTest, WriteFailuresReportFalseAndLoseNothing) {
    const auto [regular, folder, fifo] = MakeOddItems();

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"folder missing", (fs::path(dir_) / "none" / "x.ini").string()},
        {"parent is a regular file", regular + "/x.ini"},
        {"the path is a directory", folder},
        {"the path is a FIFO", fifo},
    };
    // Each of these paths either cannot be reached or names something that is not a regular file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WriteProfileString(c.path, "Options", "A", "1"));
    }
    // Neither the write attempts nor any temporary copies may touch the three items.
    EXPECT_EQ(Get(regular), "keep");
    EXPECT_EQ(Get((fs::path(folder) / "inside").string()), "inside");
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Nothing is left beside the targets.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 3u);
}

// A settings file without write permission is one the user protected: the
// write fails as it does in place, even though the folder would let a new
// copy be renamed over it.
TEST_F(ProfileTest, ReadOnlyFileIsNotReplaced) {
    const std::string before = "[Options]\r\nA=1\r\n";
    Put(ini_, before);
    // The folder is open to everyone, so a new copy could be renamed over the file; the test
    // checks that this does not happen.
    ASSERT_EQ(chmod(ini_.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    const std::string ini = ini_;
    // Permission bits do not stop root, so the writes run through AsOrdinaryUser. An empty result
    // means that was not possible, and the test is skipped.
    const auto result = test::AsOrdinaryUser([&ini] {
        const bool changed = WriteProfileString(ini, "Options", "A", "2");
        const bool added = WriteProfileString(ini, "Options", "B", "3");
        // Both outcomes and the value read back are packed into one string; "kept kept 1" means
        // both writes failed and A still reads 1.
        return std::string(changed ? "changed" : "kept") + " " + (added ? "added" : "kept") + " " +
               GetProfileString(ini, "Options", "A", "<default>");
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "kept kept 1");
    EXPECT_EQ(Get(ini_), before);
    struct stat st {};
    ASSERT_EQ(stat(ini_.c_str(), &st), 0);
    // The mode and owner must be unchanged: a copy renamed into place by the other user would
    // carry that user's uid.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, geteuid()) << "the file was replaced by another user's copy";
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quorvel
