// The settings access over a real "quorvel.ini" in a temporary program folder.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/errors.h"
#include "platform/program_path.h"
#include "support/fail_call.h"
#include "support/fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    // The fixture members are built before SetUp runs, so dir_ already names the scratch folder
    // when the program folder is pointed at it.
    void SetUp() override { SetProgramFolderForTesting(dir_); }
    // Resetting to an empty folder keeps a test's folder from carrying over into later tests.
    void TearDown() override { SetProgramFolderForTesting(""); }

    // Writes the exact bytes given, so tests can control line endings (CRLF, LF-only, CR-only) and
    // a missing final newline.
    void PutIni(const std::string& bytes) { test::WriteFile(ini_, bytes); }
    std::string GetIni() const { return test::ReadWhole(ini_); }

    // The nine keys, in the order one OK of the dialog writes them.
    static void WriteDialogKeys(const std::string& outPutFile, bool sample, bool browser, bool details,
                                bool subs, bool pause, int32_t sort, const std::string& direction,
                                bool saveCat) {
        WriteText(kSettingsSection, "OutPutFile", outPutFile);
        WriteFlag(kSettingsSection, "SampleText", sample);
        WriteFlag(kSettingsSection, "OpenBrowser", browser);
        WriteFlag(kSettingsSection, "Details", details);
        WriteFlag(kSettingsSection, "SearchSubs", subs);
        WriteFlag(kSettingsSection, "Pause", pause);
        // Sort is the only number among the nine; the flags reach the file as 0 or 1, as the
        // expected contents below show.
        WriteNumber(kSettingsSection, "Sort", sort);
        WriteText(kSettingsSection, "SortDirection", direction);
        WriteFlag(kSettingsSection, "SaveCat", saveCat);
    }

    // folder_ must stay declared before dir_ and ini_, because members are initialised in
    // declaration order and dir_ reads folder_.Path().
    test::ScratchFolder folder_;
    // File names are appended to dir_ directly, so these tests expect Path() to end with a
    // separator.
    const std::string dir_ = folder_.Path();
    const std::string ini_ = dir_ + "quorvel.ini";
};

TEST_F(SettingsTest, FileLiesInTheProgramFolder) {
    // The settings file name is the program folder with "quorvel.ini" appended.
    EXPECT_EQ(SettingsFile(), dir_ + "quorvel.ini");
    // Built on every use: a new program folder is seen at once.
    std::string other = dir_ + "other/";
    fs::create_directory(other);
    SetProgramFolderForTesting(other);
    EXPECT_EQ(SettingsFile(), other + "quorvel.ini");
    // A write creates the file when it is missing, and only in the current folder, never in the
    // one used before.
    WriteText(kSettingsSection, "A", "1");
    EXPECT_TRUE(fs::exists(other + "quorvel.ini"));
    EXPECT_FALSE(fs::exists(ini_));
}

// ---------------------------------------------------------------- numbers

TEST(StrToIntDefTest, NumberRules) {
    // 42 is not the expected value of any case, so a fallback to the default cannot pass for a
    // real parse.
    constexpr int32_t kDefault = 42;
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Leading spaces, then an optional sign, then decimal digits within the int32 range. A
    // "0x"/"0X" prefix at the very start, or "$" after spaces, reads hex as a 32-bit pattern:
    // "$80000000" gives kMin and "$FFFFFFFF" gives -1. "$Ab" is 10*16+11 = 171. More than 32 bits
    // of value, any sign with hex, or any stray character gives the default.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"3", 3},
        {"0", 0},
        {"-1", -1},
        {"+5", 5},
        {" 7", 7},
        {"   -7", -7},
        {"\t7", kDefault},  // only spaces are skipped
        {"1 ", kDefault},
        {"", kDefault},
        {"   ", kDefault},
        {"+", kDefault},
        {"-", kDefault},
        {"two", kDefault},
        {"2x", kDefault},
        {"1.5", kDefault},
        {"- 1", kDefault},
        {"2147483647", kMax},
        {"2147483648", kDefault},
        {"-2147483648", kMin},
        {"-2147483649", kDefault},
        {"99999999999999999999", kDefault},
        {"00000000000000000012", 12},
        {"0x2", 2},
        {"0X2", 2},
        {"$2", 2},
        {"$a", 10},
        {"$Ab", 171},
        {"0x", kDefault},
        {"0X", kDefault},
        {"$", kDefault},
        {"0x0000000012", 0x12},  // leading zeros are not significant
        {"$7FFFFFFF", kMax},
        {"$80000000", kMin},
        {"$FFFFFFFF", -1},
        {"$ffffffff", -1},
        {"$100000000", kDefault},
        {"0x100000000", kDefault},
        {"$-1", kDefault},
        {"-$1", kDefault},
        {"+$1", kDefault},
        {"$1g", kDefault},
        {"0x2g", kDefault},
        {"0xx1", kDefault},
        {" 0x2", kDefault},  // the prefix counts only at the very start
        {" $2", 2},
        {"-0x2", kDefault},
        {"00x2", kDefault},
    };
    for (const auto& c : cases) {
        // The text is quoted in the trace so that leading or trailing spaces show in a failure
        // message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(StrToIntDef(c.text, kDefault), c.expected);
    }
}

// These cases show four things. Key names match without regard to case ("sort"). Spaces around the
// equals sign and at the end are dropped. Surrounding quotes are removed before parsing, so "\"
// 7\"" becomes " 7" and then 7. An empty, non-numeric or missing value falls back to 3.
TEST_F(SettingsTest, ReadNumberFromTheFile) {
    const struct {
        const char* line;  // the whole key line, or "" for no key at all
        int32_t expected;
    } cases[] = {
        {"Sort=2", 2},  {"Sort = 0x2 ", 2}, {"sort=$2", 2}, {"Sort=-1", -1}, {"Sort=\" 7\"", 7},
        {"Sort=0x", 3}, {"Sort=two", 3},    {"Sort=", 3},   {"", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case rewrites the whole file, so no key survives from the case before.
        PutIni(std::string("[Options]\r\n") + c.line + "\r\n");
        EXPECT_EQ(ReadNumber(kSettingsSection, "Sort", 3), c.expected);
    }
}

// Any value that parses as a number gives true unless it is zero, so -1 and $FFFFFFFF read as
// true. Text that does not parse, an empty value or a missing key gives the default.
TEST_F(SettingsTest, ReadFlagFromTheFile) {
    const struct {
        const char* line;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"OpenBrowser=1", false, true},
        {"OpenBrowser=2", false, true},
        {"OpenBrowser=-1", false, true},
        {"OpenBrowser=$FFFFFFFF", false, true},
        {"OpenBrowser=0", true, false},
        {"OpenBrowser=0x0", true, false},
        {"OpenBrowser=yes", false, false},
        {"OpenBrowser=yes", true, true},
        {"OpenBrowser=", false, false},
        {"OpenBrowser=", true, true},
        {"", false, false},
        {"", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.defaultValue ? " default yes" : " default no"));
        PutIni(std::string("[Options]\r\n") + c.line + "\r\n");
        EXPECT_EQ(ReadFlag(kSettingsSection, "OpenBrowser", c.defaultValue), c.expected);
    }
}

TEST_F(SettingsTest, ReadText) {
    // The cut at 1023 lands inside the y run, leaving 700 x characters followed by 323 y
    // characters, so a wrong cut length shows up.
    const std::string long1500 = std::string(700, 'x') + std::string(800, 'y');
    const struct {
        const char* name;
        std::string ini;
        std::string defaultValue;
        std::string expected;
    } cases[] = {
        {"value", "[Options]\r\nOutPutFile=site.htm\r\n", "aaIndex.htm", "site.htm"},
        {"empty value is not the default", "[Options]\r\nOutPutFile=\r\n", "aaIndex.htm", ""},
        {"missing key", "[Options]\r\nSort=1\r\n", "aaIndex.htm", "aaIndex.htm"},
        {"missing section", "[Other]\r\nOutPutFile=site.htm\r\n", "aaIndex.htm", "aaIndex.htm"},
        {"lower-case d stays as it is", "[Options]\r\nOutPutFile=d\r\n", "D", "d"},
        {"1500 characters read as the first 1023", "[Options]\r\nOutPutFile=" + long1500 + "\r\n",
         "aaIndex.htm", long1500.substr(0, 1023)},
        {"a default longer than the buffer is cut too", "", std::string(1500, 'd'), std::string(1023, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutIni(c.ini);
        EXPECT_EQ(ReadText(kSettingsSection, "OutPutFile", c.defaultValue), c.expected);
    }
}

// With no file, every reader returns its default, and reading never creates the file.
TEST_F(SettingsTest, NoFileGivesEveryDefault) {
    EXPECT_EQ(ReadText(kSettingsSection, "OutPutFile", "aaIndex.htm"), "aaIndex.htm");
    EXPECT_EQ(ReadText(kSettingsSection, "SortDirection", "D"), "D");
    EXPECT_EQ(ReadNumber(kSettingsSection, "Sort", 3), 3);
    EXPECT_EQ(ReadNumber(kSettingsSection, "probe", 1), 1);
    EXPECT_TRUE(ReadFlag(kSettingsSection, "Details", true));
    EXPECT_FALSE(ReadFlag(kSettingsSection, "SaveCat", false));
    EXPECT_FALSE(fs::exists(ini_));
}

// ---------------------------------------------------------------- writing

TEST_F(SettingsTest, OneOkFromNoFileWritesTheNineLines) {
    WriteDialogKeys("aaIndex.htm", false, true, true, false, false, 3, "D", false);
    // Starting from no file, the section header comes first, then one CRLF-ended line per key in
    // call order.
    EXPECT_EQ(GetIni(),
              "[Options]\r\n"
              "OutPutFile=aaIndex.htm\r\n"
              "SampleText=0\r\n"
              "OpenBrowser=1\r\n"
              "Details=1\r\n"
              "SearchSubs=0\r\n"
              "Pause=0\r\n"
              "Sort=3\r\n"
              "SortDirection=D\r\n"
              "SaveCat=0\r\n");

    // A later OK changes the values in place, in the same order.
    WriteDialogKeys("list.htm", true, false, false, false, true, -1, "A", true);
    // Rewriting existing keys replaces their values where they stand, with no lines moved or
    // added.
    EXPECT_EQ(GetIni(),
              "[Options]\r\n"
              "OutPutFile=list.htm\r\n"
              "SampleText=1\r\n"
              "OpenBrowser=0\r\n"
              "Details=0\r\n"
              "SearchSubs=0\r\n"
              "Pause=1\r\n"
              "Sort=-1\r\n"
              "SortDirection=A\r\n"
              "SaveCat=1\r\n");
    // The values read back match what was written, including the negative Sort and both flag
    // directions.
    EXPECT_EQ(ReadText(kSettingsSection, "OutPutFile", "aaIndex.htm"), "list.htm");
    EXPECT_EQ(ReadNumber(kSettingsSection, "Sort", 3), -1);
    EXPECT_TRUE(ReadFlag(kSettingsSection, "SaveCat", false));
    EXPECT_FALSE(ReadFlag(kSettingsSection, "OpenBrowser", true));
}

TEST_F(SettingsTest, WritesKeepTheRestOfAHandEditedFile) {
    // The file has a comment line, an upper-case section name, a lower-case key with spaces,
    // LF-only and CR-only line ends, and no final newline.
    const std::string before = "; my settings\n[OPTIONS]\r\noutputfile = old.htm\r\nprobe=0\n\n[Extra]\rK=v";
    PutIni(before);
    WriteText(kSettingsSection, "OutPutFile", "new.htm");
    WriteNumber(kSettingsSection, "Sort", 2);
    // The matched key is rewritten with the given spelling and no spaces, keeping its CRLF. The
    // new key Sort goes after the last key of the section, before the blank line. Every other byte
    // is unchanged.
    EXPECT_EQ(GetIni(),
              "; my settings\n[OPTIONS]\r\nOutPutFile=new.htm\r\nprobe=0\nSort=2\r\n\n[Extra]\rK=v");
    // probe still reads 0 after the section was edited twice.
    EXPECT_EQ(ReadNumber(kSettingsSection, "probe", 1), 0);
}

TEST_F(SettingsTest, UnwritableFileRaisesWithItsFullPath) {
    // Each case makes the settings path unwritable in a different way: a parent that is a file, a
    // parent that is missing, and a target that is a directory.
    const std::string regular = dir_ + "regular";
    {
        std::ofstream out(regular);
        out << "x";
    }
    fs::create_directory(dir_ + "dirini");
    fs::create_directory(dir_ + "dirini/quorvel.ini");
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"folder under a regular file", regular + "/"},
        {"folder that does not exist", dir_ + "missing/"},
        {"settings file is a directory", dir_ + "dirini/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgramFolderForTesting(c.folder);
        try {
            WriteText(kSettingsSection, "OutPutFile", "aaIndex.htm");
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            // The message carries the full settings path built from the current folder.
            EXPECT_EQ(e.Message(), "Unable to write to " + c.folder + "quorvel.ini");
        }
        // The number and flag writers raise the same exception type on the same paths.
        EXPECT_THROW(WriteNumber(kSettingsSection, "Sort", 3), Exception);
        EXPECT_THROW(WriteFlag(kSettingsSection, "SaveCat", true), Exception);
    }
}

// A value that would break the file (a line end would inject keys) is
// refused with the same error, and nothing of the file changes.
TEST_F(SettingsTest, ValueWithLineEndRaisesAndKeepsEarlierKeys) {
    WriteText(kSettingsSection, "OutPutFile", "aaIndex.htm");
    WriteFlag(kSettingsSection, "SampleText", false);
    const std::string before = GetIni();
    try {
        // The embedded CRLF and section line would add a SaveCat key if they were written as is.
        WriteText(kSettingsSection, "SortDirection", "D\r\n[Options]\r\nSaveCat=1");
        ADD_FAILURE() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + ini_);
    }
    // The file stays byte for byte as it was, and the injected key is not readable.
    EXPECT_EQ(GetIni(), before);
    EXPECT_EQ(ReadText(kSettingsSection, "SaveCat", "none"), "none");
}

// A write that fails part way (here the disk fills up under the new copy)
// raises the error; the keys written before stay and the file stays whole.
TEST_F(SettingsTest, FailedWriteKeepsEarlierKeys) {
    WriteText(kSettingsSection, "OutPutFile", "aaIndex.htm");
    WriteFlag(kSettingsSection, "SampleText", false);
    const std::string before = GetIni();

    std::string message;
    {
        // Both objects live only inside these braces, so GetIni and the reads below run outside
        // their scope.
        test::ShortCall pieces("write", 1, 8, 0);
        test::FailCall full("write", 3, ENOSPC, 0);
        try {
            // No failure is added here; if nothing is thrown, message stays empty and the check
            // below fails.
            WriteFlag(kSettingsSection, "OpenBrowser", true);
        } catch (const Exception& e) {
            message = e.Message();
        }
    }

    EXPECT_EQ(message, "Unable to write to " + ini_);
    // The file keeps its earlier bytes, and the key being written never appears.
    EXPECT_EQ(GetIni(), before);
    EXPECT_EQ(ReadText(kSettingsSection, "OutPutFile", ""), "aaIndex.htm");
    EXPECT_EQ(ReadText(kSettingsSection, "OpenBrowser", "none"), "none");
    // Nothing is left beside the settings file.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++entries;
    }
    // A count of one means only quorvel.ini remains in the folder.
    EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace quorvel
