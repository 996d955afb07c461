// The registry over its REGEDIT4 hive file, in a temporary folder.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/fixtures.h"
#include "support/in_child.h"

namespace quorvel {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    std::string Hive() const { return test::ReadWhole(hive_); }

    // The message of the failure of writing "EditFlags" to key, or "written".
    std::string WriteFlags(const std::string& key) const {
        // Opens the key with create set, then writes four flag bytes. The exception is turned into
        // its message so the outcome can come back as a plain string, also from the ordinary-user
        // run further down.
        TRegistry registry(hive_);
        registry.OpenKey(key, true);
        try {
            const unsigned char flags[4] = {1, 0, 0, 0};
            registry.WriteBinaryData("EditFlags", flags, sizeof flags);
            return "written";
        } catch (const ERegistryException& e) {
            return e.Message();
        }
    }

    // folder_ is declared before hive_ and so is built first, which hive_'s initializer needs. The
    // hive sits in a "quorvel" subfolder that the permission test later makes read-only.
    test::ScratchFolder folder_;
    const std::string hive_ = folder_.Path() + "quorvel/registry.reg";
};

// A hive written from nothing begins with this header line and one blank line.
constexpr const char* kHeader = "REGEDIT4\r\n\r\n";

TEST_F(RegistryTest, WritesEachKindOfValueInTheTextFormAndReadsItBack) {
    struct Case {
        const char* name;
        std::string value;  // written as a string unless binary
        bool binary;
        std::string line;  // the value's line(s) in the hive
        // For strings this is the length plus a terminating NUL: "/opt/quorvel cat %1" has 19
        // bytes, giving 20, and "a\nb" gives 4. Binary data reports its own length, 4 or 30.
        int dataSize;
    };
    const Case cases[] = {
        {"", "/opt/quorvel cat %1", false, "@=\"/opt/quorvel cat %1\"\r\n", 20},
        {"Quote\"And\\Slash", "a\\b\"c", false, "\"Quote\\\"And\\\\Slash\"=\"a\\\\b\\\"c\"\r\n", 6},
        {"Lines", "a\nb", false, "\"Lines\"=hex(1):61,0a,62,00\r\n", 4},
        {"EditFlags", std::string("\x01\0\0\0", 4), true, "\"EditFlags\"=hex:01,00,00,00\r\n", 4},
        {"Long", std::string(30, '\xAB'), true,
         // No line runs past 80 columns.
         "\"Long\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
         "  ab,ab,ab,ab,ab,ab,ab,ab\r\n",
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first means each case starts from nothing, so the whole file is
        // predictable.
        unlink(hive_.c_str());
        {
            TRegistry registry(hive_);
            ASSERT_TRUE(registry.OpenKey("a\\b", true));
            if (c.binary) {
                registry.WriteBinaryData(c.name, c.value.data(), c.value.size());
            } else {
                registry.WriteString(c.name, c.value);
            }
        }
        // Creating "a\b" also writes its parent "a". Each section ends with a blank line.
        EXPECT_EQ(Hive(), std::string(kHeader) +
                              "[HKEY_CLASSES_ROOT\\a]\r\n\r\n[HKEY_CLASSES_ROOT\\a\\b]\r\n" + c.line +
                              "\r\n");
        TRegistry reader(hive_);
        ASSERT_TRUE(reader.OpenKey("A\\B", false)) << "key names match whatever their case";
        EXPECT_EQ(reader.GetDataSize(c.name), c.dataSize);
        if (!c.binary) {
            EXPECT_EQ(reader.ReadString(c.name), c.value);
        }
    }
}

// The input uses LF endings, a comment, another root and a dword value. After the change, every
// byte stays the same except the one changed line, which gets CRLF and keeps its stored name case
// "editflags".
TEST_F(RegistryTest, AChangeRewritesOneValueInPlaceAndKeepsEveryOtherByte) {
    const std::string before =
        "REGEDIT4\n"
        "; a comment\n\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Blob\"=hex:00,01,\\\n    02\n"
        "\"Count\"=dword:0000002a\n\n"
        "[HKEY_CLASSES_ROOT\\Directory\\shell\\Quorvel]\n"
        "\"editflags\"=hex:00\n"
        "\"Other\" = \"this line does not parse\"\n";
    test::WriteFile(folder_.Path() + "registry.reg", before);
    const std::string hive = folder_.Path() + "registry.reg";
    TRegistry registry(hive);
    // The spaces around "=" in the "Other" line make the whole hive fail to parse, so not even an
    // existing key opens.
    EXPECT_FALSE(registry.OpenKey("Directory\\shell\\Quorvel", false)) << "a hive that does not parse";

    const std::string valid = before.substr(0, before.find("\"Other\""));
    test::WriteFile(hive, valid);
    // The same object now succeeds on the shortened file, so an earlier failed parse is not kept.
    ASSERT_TRUE(registry.OpenKey("directory\\SHELL\\quorvel", false));
    const unsigned char flags[4] = {1, 0, 0, 0};
    registry.WriteBinaryData("EditFlags", flags, sizeof flags);
    registry.CloseKey();
    EXPECT_EQ(test::ReadWhole(hive),
              valid.substr(0, valid.find("\"editflags\"")) + "\"editflags\"=hex:01,00,00,00\r\n");

    // A new key goes after its parent's last key; a last line without an
    // end gets one first.
    test::WriteFile(hive, std::string(kHeader) +
                              "[HKEY_CLASSES_ROOT\\a]\r\n[HKEY_CLASSES_ROOT\\a\\z]\r\n"
                              "[HKEY_CLASSES_ROOT\\b]\r\n@=\"x\"");
    // The new "a\m" goes after "a\z", the last key under "a", and before "b".
    ASSERT_TRUE(registry.OpenKey("a\\m", true));
    registry.WriteString("", "y");
    ASSERT_TRUE(registry.OpenKey("b", false));
    // Appending after b's unterminated last line first adds a CRLF to `@="x"`.
    registry.WriteString("v", "w");
    EXPECT_EQ(test::ReadWhole(hive), std::string(kHeader) +
                                         "[HKEY_CLASSES_ROOT\\a]\r\n[HKEY_CLASSES_ROOT\\a\\z]\r\n"
                                         "[HKEY_CLASSES_ROOT\\a\\m]\r\n@=\"y\"\r\n\r\n"
                                         "[HKEY_CLASSES_ROOT\\b]\r\n@=\"x\"\r\n\"v\"=\"w\"\r\n");
}

// Whatever line ends a hive that parses, a change leaves a hive that parses:
// here the last line ends in a lone CR (found by the registry fuzz target).
TEST_F(RegistryTest, AChangeToAHiveEndingInALoneCarriageReturnStaysReadable) {
    // One hive ends in a lone CR right after the header, the other right after a value.
    for (const char* ending : {"REGEDIT4\r\n\r", "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\x]\r\n@=\"v\"\r"}) {
        SCOPED_TRACE(ending);
        const std::string hive = folder_.Path() + "registry.reg";
        test::WriteFile(hive, ending);
        {
            TRegistry registry(hive);
            ASSERT_TRUE(registry.OpenKey("Directory\\shell\\Quorvel", true));
            registry.WriteString("", "Quorvel");
        }
        TRegistry again(hive);
        ASSERT_TRUE(again.OpenKey("Directory\\shell\\Quorvel", false)) << test::ReadWhole(hive);
        EXPECT_EQ(again.ReadString(""), "Quorvel");
    }
}

TEST_F(RegistryTest, AHiveThatCannotBeParsedFailsTheWriteAndStaysAsItWas) {
    // In order: wrong header version, value before any key, key removal, value removal,
    // unterminated string, keys differing only in case, value names differing only in case, a bad
    // hex digit, a three-digit dword, an empty key part, and a NUL inside a string. The explicit
    // length 39 keeps that NUL.
    const std::string cases[] = {
        "REGEDIT5\r\n\r\n[HKEY_CLASSES_ROOT\\a]\r\n",
        "REGEDIT4\r\n\"Loose\"=\"value before any key\"\r\n",
        "REGEDIT4\r\n[-HKEY_CLASSES_ROOT\\a]\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n\"x\"=-\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n@=\"no end\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n[HKEY_CLASSES_ROOT\\A]\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n\"x\"=\"1\"\r\n\"X\"=\"2\"\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n\"x\"=hex:0g\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n\"x\"=dword:123\r\n",
        "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\\\a]\r\n",
        std::string("REGEDIT4\r\n[HKEY_CLASSES_ROOT\\a]\r\n@=\"a\0b\"\r\n", 39),
    };
    for (const std::string& corrupt : cases) {
        SCOPED_TRACE(corrupt);
        test::WriteFile(folder_.Path() + "registry.reg", corrupt);
        TRegistry registry(folder_.Path() + "registry.reg");
        // Even with create set, the key does not open, the write throws, and the file keeps its
        // exact bytes.
        EXPECT_FALSE(registry.OpenKey("a", true));
        EXPECT_THROW(registry.WriteString("", "x"), ERegistryException);
        EXPECT_EQ(test::ReadWhole(folder_.Path() + "registry.reg"), corrupt);
    }
}

TEST_F(RegistryTest, AFailedWriteNamesTheValueAndLeavesTheHiveAsItWas) {
    // No key open: the write has nowhere to go.
    TRegistry registry(hive_);
    // The doubled backslash leaves an empty key part, so the open fails and no key is current.
    EXPECT_FALSE(registry.OpenKey("a\\\\b", true));
    try {
        registry.WriteString("", "x");
        FAIL();
    } catch (const ERegistryException& e) {
        // The message quotes the value name, which is empty for the default value.
        EXPECT_EQ(e.Message(), "Failed to set data for ''");
    }

    // A hive that this user may not read, and a folder it may not write.
    ASSERT_EQ(WriteFlags("a"), "written");
    // The scratch folder is opened to everyone, the hive is made unreadable, and the "quorvel"
    // folder is made read-only, so an ordinary user can neither read the hive nor create a file
    // beside it.
    chmod(folder_.Path().c_str(), 0777);
    chmod(hive_.c_str(), 0);
    chmod((folder_.Path() + "quorvel").c_str(), 0555);
    const std::string before = Hive();
    const std::optional<std::string> outcome = test::AsOrdinaryUser([&] { return WriteFlags("b"); });
    // Where no outcome comes back, the test is skipped rather than failed.
    if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*outcome, "Failed to set data for 'EditFlags'");
    // The hive is reread by this process, which can still read it, to show the failed write
    // changed nothing.
    EXPECT_EQ(Hive(), before);
}

TEST_F(RegistryTest, ClosingWritesTheKeysThatOpeningCreated) {
    {
        TRegistry registry(hive_);
        // Opening without create on a missing key fails and leaves no file behind.
        EXPECT_FALSE(registry.OpenKey("x", false));
        EXPECT_EQ(Hive(), "<missing>") << "looking creates nothing";
        // Both keys are written when the registry is destroyed, although no value was ever set.
        ASSERT_TRUE(registry.OpenKey("x\\y", true));
    }  // released with the key open
    EXPECT_EQ(Hive(),
              std::string(kHeader) + "[HKEY_CLASSES_ROOT\\x]\r\n\r\n[HKEY_CLASSES_ROOT\\x\\y]\r\n\r\n");
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsSubtreeAlone) {
    test::WriteFile(folder_.Path() + "registry.reg",
                    std::string(kHeader) +
                        "[HKEY_CLASSES_ROOT\\v]\r\n\r\n[HKEY_CLASSES_ROOT\\v\\c]\r\n@=\"1\"\r\n\r\n"
                        "[HKEY_CLASSES_ROOT\\v2]\r\n@=\"2\"\r\n\r\n"
                        "[HKEY_CURRENT_USER\\v]\r\n\r\n");
    TRegistry registry(folder_.Path() + "registry.reg");
    // The match ignores case and removes "v" together with "v\c". The key "v2", which only shares
    // the prefix, and "v" under HKEY_CURRENT_USER both remain.
    EXPECT_TRUE(registry.DeleteKey("V"));
    // The key is already gone, so a second delete reports false.
    EXPECT_FALSE(registry.DeleteKey("v"));
    EXPECT_EQ(
        test::ReadWhole(folder_.Path() + "registry.reg"),
        std::string(kHeader) + "[HKEY_CLASSES_ROOT\\v2]\r\n@=\"2\"\r\n\r\n[HKEY_CURRENT_USER\\v]\r\n\r\n");
}

}  // namespace
}  // namespace quorvel
