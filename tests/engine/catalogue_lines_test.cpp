// The lines one entry writes into the catalogue page.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/catalogue_builder.h"
#include "platform/datetime.h"
#include "support/browser_href.h"

namespace quorvel {
namespace {

// GroupThousands puts a comma before every third digit counted from the right, so "1234567" splits
// as 1 / 234 / 567. Strings of three or fewer characters, including the empty string, come back
// unchanged. The input is text, so a value past 32-bit range such as 5368709120 groups the same
// way.
TEST(GroupThousandsTest, GroupsFromTheRight) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"5368709120", "5,368,709,120"},
        {"", ""},
        {"12", "12"},
    };
    // The input is streamed on failure so a mismatch names its own case.
    for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

class LinesTest : public ::testing::Test {
protected:
    // Fixing the formats to day/month/year and hours:minutes:seconds makes the dates in
    // DetailsLine and Created lines deterministic. TearDown passes empty strings so later tests do
    // not see these formats.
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
        {"index.htm", "index.htm"},    {"my page.htm", "my page.htm"},
        {"a&b.htm", "a&amp;b.htm"},    {"a\"onclick=\"x.htm", "a%22onclick=%22x.htm"},
        {"#1.htm", "%231.htm"},        {"50%.htm", "50%25.htm"},
        {"why?.htm", "why%3F.htm"},    {"tab\t.htm", "tab%09.htm"},
        {"nl\n.htm", "nl%0A.htm"},     {"del\x7f.htm", "del%7F.htm"},
        {"<x>.htm", "<x>.htm"},        {"caf\xc3\xa9.htm", "caf\xc3\xa9.htm"},
        {"caf\xe9.htm", "caf%E9.htm"}, {"a:b\\c.htm", "a%3Ab%5Cc.htm"},
        {" lead.htm", "%20lead.htm"},
    };
    for (const auto& c : cases) {
        TCatEntry entry(c.name, "T<i>\"&</i>", "", 0, 0);
        EXPECT_EQ(EntryLine(entry), "<p><A href=\"" + c.href + "\"><b>T<i>\"&</i></b></A>") << c.name;
    }
}

// Each name's link, resolved as a browser resolves it relative to the
// catalogue, leads to that very file: never to another scheme, host, folder
// or file.
TEST_F(LinesTest, EveryHrefResolvesToItsOwnFile) {
    // The names cover path separators, scheme prefixes, text that already looks like an entity or
    // a percent escape, bytes that are not valid UTF-8, leading and trailing spaces, query and
    // fragment marks, control bytes, dot names and a base tag. Each name must come back byte for
    // byte after encoding.
    const std::string names[] = {
        "\\\\host\\share.htm",
        "http:x.htm",
        "javascript:alert(1).htm",
        "amp&amp;b.htm",
        "a&lt;b.htm",
        "a&#47;b.htm",
        "caf\xe9.htm",
        "\xc3.htm",
        "\xed\xa0\x80.htm",
        "caf\xc3\xa9 \xe2\x82\xac.htm",
        " lead.htm",
        "trail.htm ",
        "%41.htm",
        "%2e%2e",
        "q?.htm",
        "#top.htm",
        "a\"b.htm",
        "tab\tnl\ncr\r.htm",
        "..htm",
        "<base href=https:\\\\elsewhere\\>.htm",
    };
    for (const std::string& name : names) {
        const std::string line = EntryLine(TCatEntry(name, "T", "", 0, 0));
        const std::string prefix = "<p><A href=\"";
        // rfind with position 0 is a starts-with check: it returns 0 only when the line begins
        // with the prefix.
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // The first quote after the prefix must be the end of the attribute. A raw quote left in
        // the name would end the href early, and the suffix check below would fail.
        const size_t close = line.find('"', prefix.size());
        ASSERT_NE(close, std::string::npos) << line;
        EXPECT_EQ(line.substr(close), "\"><b>T</b></A>") << name;
        // ResolvedFileName receives the raw attribute text between the quotes. Comparing its
        // result with the original name means both entity encoding and percent encoding must
        // round-trip.
        EXPECT_EQ(test::ResolvedFileName(line.substr(prefix.size(), close - prefix.size())), name);
    }
}

// The title's markup ends inside the entry, whatever the page wrote.
TEST_F(LinesTest, EntryLineKeepsTheTitlesMarkupInsideTheEntry) {
    // A balanced tag is kept as it is, and an unclosed one is closed before the bold ends (the
    // <i>Tilted case). A comment opener or an anchor tag has its '<' written as &lt;, so it can
    // neither swallow the rest of the page nor nest a second link.
    const struct {
        std::string title;
        std::string line;
    } cases[] = {
        {"My <b>Page</b>", "<p><A href=\"p.htm\"><b>My <b>Page</b></b></A>"},
        {"Comment <!-- open", "<p><A href=\"p.htm\"><b>Comment &lt;!-- open</b></A>"},
        {"<a href=x>X</a>", "<p><A href=\"p.htm\"><b>&lt;a href=x>X&lt;/a></b></A>"},
        {"<i>Tilted", "<p><A href=\"p.htm\"><b><i>Tilted</i></b></A>"},
        {"No title :/srv/<!--/p.htm", "<p><A href=\"p.htm\"><b>No title :/srv/&lt;!--/p.htm</b></A>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryLine(TCatEntry("p.htm", c.title, "", 0, 0)), c.line) << c.title;
}

// The date shows as 02/11/2023 through the format fixed in SetUp, and the time part is dropped.
// Sizes are grouped by thousands and always end in "bytes", even for 1. In the name only '<' and
// '>' become entities; '&' and '"' stay raw.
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

// The sample is wrapped in italics without escaping, and its leading space and markup are kept. An
// empty sample still yields the empty italic pair.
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
