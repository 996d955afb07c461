// The lines one entry writes into the catalogue page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/catalogue_builder.h"
#include "platform/datetime.h"

namespace quorvel {
namespace {

TEST(GroupThousandsTest, GroupsFromTheRight) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0"},           {"999", "999"},         {"1000", "1,000"},
        {"123456", "123,456"}, {"1234567", "1,234,567"}, {"5368709120", "5,368,709,120"},
        {"", ""},             {"12", "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

class LinesTest : public ::testing::Test {
protected:
    void SetUp() override { SetDateTimeFormatsForTesting("%d/%m/%Y", "%H:%M:%S"); }
    void TearDown() override { SetDateTimeFormatsForTesting("", ""); }
};

// Only the bytes that could end the attribute or point elsewhere are
// encoded; names without them stay exactly as they are.
TEST_F(LinesTest, EntryLineEncodesOnlyUnsafeHrefBytes) {
    const struct {
        std::string name;
        std::string href;
    } cases[] = {
        {"index.htm", "index.htm"},
        {"my page.htm", "my page.htm"},
        {"a&b.htm", "a&b.htm"},
        {"a\"onclick=\"x.htm", "a%22onclick=%22x.htm"},
        {"#1.htm", "%231.htm"},
        {"50%.htm", "50%25.htm"},
        {"why?.htm", "why%3F.htm"},
        {"tab\t.htm", "tab%09.htm"},
        {"nl\n.htm", "nl%0A.htm"},
        {"del\x7f.htm", "del%7F.htm"},
        {"<x>.htm", "<x>.htm"},
        {"caf\xc3\xa9.htm", "caf\xc3\xa9.htm"},
        {"a:b\\c.htm", "a:b\\c.htm"},
    };
    for (const auto& c : cases) {
        TCatEntry entry(c.name, "T<i>\"&", "", 0, 0);
        EXPECT_EQ(EntryLine(entry), "<p><A href=\"" + c.href + "\"><b>T<i>\"&</b></A>") << c.name;
    }
}

TEST_F(LinesTest, DetailsLine) {
    const TDateTime date = EncodeDateTime(2023, 11, 2, 8, 30, 0);
    const struct {
        std::string name;
        int64_t size;
        std::string line;
    } cases[] = {
        {"a.htm", 0, "<br><b>File : </b>a.htm  02/11/2023   0 bytes"},
        {"a.htm", 1000, "<br><b>File : </b>a.htm  02/11/2023   1,000 bytes"},
        {"b c.htm", 1234567, "<br><b>File : </b>b c.htm  02/11/2023   1,234,567 bytes"},
        {"huge.htm", 5368709120, "<br><b>File : </b>huge.htm  02/11/2023   5,368,709,120 bytes"},
        {"<b>x&y\".htm", 1, "<br><b>File : </b>&lt;b&gt;x&y\".htm  02/11/2023   1 bytes"},
    };
    for (const auto& c : cases) {
        TCatEntry entry(c.name, "", "", date, c.size);
        EXPECT_EQ(DetailsLine(entry), c.line) << c.name;
    }
}

TEST_F(LinesTest, SampleLineKeepsSampleAsFound) {
    const struct {
        std::string sample;
        std::string line;
    } cases[] = {
        {"", "<br><b>Sample :</b><i></i>"},
        {" text & <b>", "<br><b>Sample :</b><i> text & <b></i>"},
    };
    for (const auto& c : cases) {
        TCatEntry entry("a.htm", "", c.sample, 0, 0);
        EXPECT_EQ(SampleLine(entry), c.line);
    }
}

}  // namespace
}  // namespace quorvel
