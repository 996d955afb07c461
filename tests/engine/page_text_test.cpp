// Titles and samples read from real pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/catalogue_builder.h"
#include "engine/page_reader.h"
#include "engine_fixture.h"
#include "platform/errors.h"
#include "support/read_both_ways.h"

namespace quorvel {
namespace {

using test::ScratchFolder;
using test::WriteFile;
using namespace std::string_literals;

// Stands for "No title :" followed by the page's full path.
const std::string kNoTitle = "@no-title";

std::string Lines(int count, const std::string& line) {
    std::string out;
    for (int i = 0; i < count; ++i) out += line + "\r\n";
    return out;
}

struct TitleCase {
    const char* name;
    std::string page;
    int probe;
    std::string title;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, ReadsTitle) {
    const TitleCase& c = GetParam();
    ScratchFolder dir;
    const std::string path = dir / "page.htm";
    WriteFile(path, c.page);
    TCatalogueBuilder builder;
    builder.Probe = c.probe;
    TCatEntry entry("page.htm", "", "", 0, 0);
    builder.ReadPageInfo(path, entry);
    const std::string expected = c.title == kNoTitle ? "No title :" + path : c.title;
    EXPECT_EQ(entry.Title, expected);
    EXPECT_EQ(entry.FileName, "page.htm");
}

const std::string k300(300, 'q');

INSTANTIATE_TEST_SUITE_P(
    Chain, TitleTest,
    ::testing::Values(
        TitleCase{"LowerCaseTitle", "<html><head><title>My Page</title></head>\r\n<body>x", 0, "My Page"},
        TitleCase{"AttributeNotFoundHeadingUsed", "<TITLE lang=en>Attr</TITLE>\r\n<H1>Heading</H1>", 0,
                  "Heading"},
        TitleCase{"BlankBeforeBracketNotFound", "<TITLE >Blank</TITLE>\r\n<h2>Two</h2>", 0, "Two"},
        TitleCase{"EmptyTitleGoesToHeadings", "<TITLE>  \t </TITLE>\r\n<H3>Three</H3>", 0, "Three"},
        TitleCase{"HeadingsTriedInOrder", "<H4>four</H4>\r\n<H2>two</H2>\r\n<H3>three</H3>", 0, "two"},
        TitleCase{"SplitTitleJoined", "<TITLE>My\r\n  Page</TITLE>", 0, "MyPage"},
        TitleCase{"MarkupKeptInside", "<title>A <b>bold</b> one</title>", 0, "A <b>bold</b> one"},
        TitleCase{"UnclosedTitleRunsToEnd", "<title>Open\r\nrest\r\n", 0, "Openrest"},
        TitleCase{"PlainTextLimitedTo61", k300, 0, k300.substr(0, 61)},
        TitleCase{"BlankPage", "  \r\n\r\n \t \r\n", 0, kNoTitle}, TitleCase{"EmptyPage", "", 0, kNoTitle},
        // The closing tag counts only after the opening one.
        TitleCase{"ClosingTagInFrontIgnored", "</TITLE><TITLE>Home</TITLE>", 0, "Home"},
        TitleCase{"ClosingTagOnlyInFrontContinues", "</h1><h1>Ab\r\ncd</h1>", 0, "Abcd"},
        // A NUL ends the line that holds it; the title goes on with the
        // following lines.
        TitleCase{"NulInsideTitleLine", "<TITLE>Ab\0cd</TITLE>\r\nEf\r\nGh</TITLE>z"s, 0, "AbEfGh"},
        TitleCase{"CtrlZEndsPage", "<p>Body\x1a<TITLE>Late</TITLE>", 0, "Body"},
        TitleCase{"CtrlZInsideTitle", "<TITLE>Cut\x1ahere</TITLE>", 0, "Cut"},
        // 1010 bytes: the closing tag begins after the 1000th, so only the
        // 993 bytes after the opening tag are kept, then the next line.
        TitleCase{"LongLineCut", "<TITLE>" + std::string(995, 'a') + "</TITLE>\r\nnext</TITLE>", 0,
                  std::string(993, 'a') + "next"},
        TitleCase{"LfOnlyPageIsOneLine", "<html>\n<title>Lf</title>\n<p>x\n", 0, "Lf"},
        TitleCase{"LfOnlyTitleBeyond1000NotSeen", "<p>" + std::string(1200, 'x') + "\n<title>Far</title>\n",
                  0, std::string(61, 'x')},
        TitleCase{"CrOnlyLines", "<p>\r<TITLE>Cr</TITLE>\r", 0, "Cr"},
        // The probe bound: with Probe 1 a search reads 51 counted lines.
        TitleCase{"Probe51stLineFound", Lines(50, "x") + "<TITLE>T51</TITLE>", 1, "T51"},
        TitleCase{"Probe52ndLineNotFound", Lines(51, "x") + "<TITLE>T52</TITLE>", 1, std::string(51, 'x')},
        TitleCase{"ProbeBlankLinesNotCounted", Lines(50, "x\r\n\r\n   \t") + "<TITLE>Blanks</TITLE>", 1,
                  "Blanks"},
        TitleCase{"ProbeZeroFindsAnyLine", Lines(200, "x") + "<TITLE>Deep</TITLE>", 0, "Deep"},
        TitleCase{"ProbeOtherThanOneUnbounded", Lines(200, "x") + "<TITLE>Deep</TITLE>", 2, "Deep"},
        TitleCase{"Probe60OneLetterLines", Lines(60, "y"), 1, std::string(51, 'y')},
        TitleCase{"NoProbe60OneLetterLines", Lines(60, "y"), 0, std::string(60, 'y')},
        // Continuation lines count towards the bound.
        TitleCase{"ProbeCountsContinuation", "<TITLE>a\r\n" + Lines(60, "b") + "</TITLE>", 1,
                  "a" + std::string(51, 'b')},
        // The tags are tried in their order wherever they stand on the page.
        TitleCase{"TitleAfterHeadingsWins", "<H1>one</H1>\r\n<h2>two</h2>\r\n<title>t</title>", 0, "t"},
        TitleCase{"HeadingsInReverseOrder",
                  "<H4>four</H4>\r\n<H3>three</H3>\r\n<H1>one\r\n</H1>\r\n<TITLE> </TITLE>", 0, "one"},
        TitleCase{"SecondOfTwoElementsNotUsed", "<H2></H2>\r\n<H2>later</H2>\r\n<H3>three</H3>", 0, "three"},
        // One element's lines may hold another tag's element.
        TitleCase{"EmptyTitleInsideHeading", "<H1>a\r\n<TITLE></TITLE>\r\nb</H1>", 0, "a<TITLE></TITLE>b"},
        TitleCase{"HeadingInsideOpenTitle", "<TITLE>\r\n<H1>x</H1>\r\n</TITLE>", 0, "<H1>x</H1>"},
        // The tag searches do not skip script blocks; the plain text does.
        TitleCase{"TitleInsideScript", "<script>\r\nvar t = '<TITLE>In script</TITLE>';\r\n</script>", 0,
                  "In script"},
        TitleCase{"PlainTextSkipsScript", "<script>\r\nhidden\r\n</script>\r\nshown", 0, "shown"},
        // Each search counts its own lines: the title search ends on its
        // 51st line, the heading's search finds its tag on its own 51st.
        TitleCase{"ProbeEachSearchCountsItsOwnLines", Lines(49, "x") + "<TITLE>\r\n</TITLE><H1>h1</H1>\r\n",
                  1, "h1"},
        TitleCase{"ProbeHeadingPast51stLineNotSeen", Lines(51, "x") + "<H3>deep</H3>", 1,
                  std::string(51, 'x')},
        TitleCase{"NoProbeHeadingPast51stLineSeen", Lines(51, "x") + "<H3>deep</H3>", 0, "deep"},
        // Past the first 64 KiB, which are kept in memory.
        TitleCase{"HeadingFarPastKeptPart", Lines(20000, "<p>words") + "<h4>far</h4>", 0, "far"},
        TitleCase{"TitleFarPastKeptPartWinsOverHeading",
                  "<H1>near</H1>\r\n" + Lines(20000, "<p>words") + "<title>far</title>", 0, "far"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

struct SampleCase {
    const char* name;
    std::string page;
    std::string title;
    std::string sample;  // what Sample holds after, starting from "old"
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, FillsSample) {
    const SampleCase& c = GetParam();
    ScratchFolder dir;
    const std::string path = dir / "s.htm";
    WriteFile(path, c.page);
    TCatalogueBuilder builder;
    builder.SampleText = true;
    TCatEntry entry("s.htm", "", "old", 0, 0);
    builder.ReadPageInfo(path, entry);
    EXPECT_EQ(entry.Title, c.title == kNoTitle ? "No title :" + path : c.title);
    EXPECT_EQ(entry.Sample, c.sample);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleTest,
    ::testing::Values(SampleCase{"TitleRemovedBlankKept", "<title>Home</title>\r\n<p>Home sweet home</p>",
                                 "Home", " sweet home"},
                      SampleCase{"WholeTextIsTitleStoresEmpty", "<title>Only</title>", "Only", ""},
                      SampleCase{"BlankPageLeavesSample", " \r\n\r\n", kNoTitle, "old"},
                      SampleCase{"MarkupOnlyLeavesSample", "<html><body></body></html>", kNoTitle, "old"},
                      SampleCase{"TitleFromPlainTextRemoved", "Hello\r\nWorld", "HelloWorld", ""},
                      SampleCase{"LfBetweenWordsStays", "<h1>T</h1>\nalpha\nbeta", "T", "\nalpha\nbeta"},
                      // The last line of a block that never closes is read as text, also
                      // when it is cut at 1000 bytes and its rest runs past what was read.
                      SampleCase{"UnclosedScriptToTheEndPastKeptPart",
                                 "<title>t</title>\r\n" + Lines(20000, "<p>") + "<script>\r\n" +
                                     std::string(1000, 'x') + std::string(70000, 'y'),
                                 "t", std::string(255, 'x')},
                      // 256 bytes are read ("t" and 255 of the letters); then the title goes.
                      SampleCase{"SampleLimitedTo256", "<title>t</title>" + std::string(300, 'z'), "t",
                                 std::string(255, 'z')}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

struct PlainCase {
    const char* name;
    std::string page;
    int limit;
    std::string text;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class PlainTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextTest, ReadsTextOutsideMarkup) {
    const PlainCase& c = GetParam();
    ScratchFolder dir;
    WriteFile(dir / "p.htm", c.page);
    TCatalogueBuilder builder;
    TPageReader reader(dir / "p.htm");
    EXPECT_EQ(builder.ReadPlainText(c.limit, reader), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, PlainTextTest,
    ::testing::Values(
        PlainCase{"LinesJoined", "Hello\r\nWorld", 255, "HelloWorld"},
        PlainCase{"Limit255Gives256", std::string(300, 'k'), 255, std::string(256, 'k')},
        PlainCase{"GreaterThanIsText", "a > b", 255, "a > b"},
        PlainCase{"MarkupSpansLines", "a <span\r\nclass=x> b", 255, "a  b"},
        PlainCase{"NestedBrackets", "a<x<y>z>b", 255, "ab"},
        PlainCase{"LongMarkupNested",
                  "a<div title=\"" + std::string(40, 'c') + "<b>" + std::string(30, 'd') + "\">b", 255, "ab"},
        PlainCase{"EntitiesPassThrough", "a &amp; b", 255, "a &amp; b"},
        // Words before the opening tag are lost, the lines inside are
        // dropped, the closing line is read whole.
        PlainCase{"ScriptSeveralLines", "Before <script>\r\nvar a;\r\n  x</script> After\r\nNext", 255,
                  "x AfterNext"},
        PlainCase{"ScriptCapitals", "<SCRIPT>\r\nhidden\r\n</script>shown", 255, "shown"},
        PlainCase{"AppletClosedByScript", "<applet code=x>\r\nhidden\r\n</SCRIPT>shown", 255, "shown"},
        PlainCase{"ScriptClosedByApplet", "<script>\r\nhidden\r\n</applet>shown", 255, "shown"},
        PlainCase{"BlockLinesKeepBlanks", "w\r\n<script>\r\n\r\n   </script>x", 255, "w   x"},
        PlainCase{"ScriptNeverClosed", "a\r\n<script>\r\nh1\r\nh2\r\nlast", 255, "alast"},
        PlainCase{"OpeningLineIsLast", "a\r\nb <script>", 255, "ab"},
        // A block closed on its own line takes out only the part between
        // its tags; later lines are kept.
        PlainCase{"OneLineBlock", "Hi <script src=x></script> there\r\nmore", 255, "Hi  theremore"},
        PlainCase{"TwoOneLineBlocks", "a<script>1</script>b<applet>2</applet>c\r\nd", 255, "abcd"},
        PlainCase{"OneLineBlockThenOpenBlock", "a<script>1</script>b<script>\r\nhidden\r\n</script>c", 255,
                  "c"}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

struct RemoveCase {
    std::string sub;
    std::string s;
    std::string result;
};

TEST(RemoveAllTest, TakesOutEveryOccurrence) {
    const RemoveCase cases[] = {
        {"ab", "xabyabz", "xyz"},
        {"ab", "aabb", ""},  // formed where the two sides meet
        {"abc", "ababcc", ""},
        {"aa", "aaa", "a"},
        {"", "abc", "abc"},  // an empty text is never found
        {"AB", "ab", "ab"},  // letter case matters
        {"x", "", ""},
        {"Home", "HomeHome sweet home", " sweet home"},
    };
    for (const RemoveCase& c : cases) {
        EXPECT_EQ(RemoveAll(c.sub, c.s), c.result) << c.sub << " in " << c.s;
    }
}

TEST(ReadPageInfoTest, MissingPageRaisesAndLeavesEntry) {
    ScratchFolder dir;
    TCatalogueBuilder builder;
    builder.SampleText = true;
    TCatEntry entry("gone.htm", "t", "s", 1.5, 7);
    try {
        builder.ReadPageInfo(dir / "gone.htm", entry);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 2);
        EXPECT_EQ(e.Message(), "File not found: " + (dir / "gone.htm"));
    }
    EXPECT_EQ(entry.Title, "t");
    EXPECT_EQ(entry.Sample, "s");
    EXPECT_EQ(entry.FileName, "gone.htm");
}

// A page without a title or text is listed by its path, which is text and
// never markup: a name made of a tag shows as that text and adds no element
// to the catalogue.
TEST(ReadPageInfoTest, PathInTheFallbackTitleIsNoMarkup) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"<base href=https:\\\\elsewhere\\>.htm", "&lt;base href=https:\\\\elsewhere\\&gt;.htm"},
        {"<meta http-equiv=refresh content=0;url=x>.htm",
         "&lt;meta http-equiv=refresh content=0;url=x&gt;.htm"},
        {"fish&chips.htm", "fish&amp;chips.htm"},
        {"plain name.htm", "plain name.htm"},
    };
    ScratchFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / c.name, "<html><body></body></html>");
        TCatalogueBuilder builder;
        TCatEntry entry(c.name, "", "", 0, 0);
        builder.ReadPageInfo(dir / c.name, entry);
        EXPECT_EQ(entry.Title, "No title :" + dir.Path() + c.shown);
        EXPECT_EQ(entry.FileName, c.name);
        EXPECT_EQ(entry.Title.find_first_of("<>"), std::string::npos);
    }
}

TEST(ReadPageInfoTest, FileNameIsAfterLastSlashOnly) {
    ScratchFolder dir;
    const std::string names[] = {"a:b.htm", "a\\b.htm", "plain.htm"};
    for (const std::string& name : names) {
        WriteFile(dir / name, "<title>x</title>");
        TCatalogueBuilder builder;
        TCatEntry entry("", "", "", 0, 0);
        builder.ReadPageInfo(dir / name, entry);
        EXPECT_EQ(entry.FileName, name);
    }
}

TEST(ReadPageInfoTest, DirectoryIsRefused) {
    ScratchFolder dir;
    TCatalogueBuilder builder;
    TCatEntry entry("d", "", "", 0, 0);
    EXPECT_THROW(builder.ReadPageInfo(dir.Path(), entry), EInOutError);
    EXPECT_EQ(entry.Title, "");
}

// A page put together from the pieces the searches react to, in an order
// drawn from seed: tags of the title chain in either case and out of order,
// their closing tags, script and applet blocks, line ends of every kind,
// blanks, NUL, now and then a Ctrl-Z or a line longer than 1000 bytes.
std::string PieceSoup(uint32_t seed, size_t pieces) {
    static const char* const kPieces[] = {"<TITLE>",   "</TITLE>", "<title>",  "</title>",  "<H1>",
                                          "</H1>",     "<h2>",     "</H2>",    "<H3>",      "</h3>",
                                          "<h4>",      "</H4>",    "<script>", "</script>", "<APPLET code=x>",
                                          "</applet>", "<p>",      "</p>",     "<",         ">",
                                          "\r\n",      "\r\n",     "\r\n",     "\n",        "\r",
                                          "  ",        "\t",       "word",     "Page",      "x y",
                                          "&amp;"};
    std::string page;
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (size_t i = 0; i < pieces; ++i) {
        const uint32_t roll = next() % 1000;
        if (roll < 3)
            page += std::string(900 + next() % 400, 'L');
        else if (roll < 5)
            page += '\0';
        else if (roll < 6)
            page += '\x1a';
        else
            page += kPieces[next() % std::size(kPieces)];
    }
    return page;
}

// The title chain and the sample, read the way the reader reads, against
// the same rules written out plainly: with the probe on and off, samples on
// and off, on small pages and on pages past the first 64 KiB.
TEST(ReadPageInfoTest, GivesWhatThePlainReadingRulesGive) {
    ScratchFolder dir;
    const std::string path = dir / "soup.htm";
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const size_t pieces = seed % 50 == 0 ? 40000 : 10 + seed % 400;
        const std::string page = PieceSoup(seed, pieces);
        WriteFile(path, page);
        for (int probe : {0, 1}) {
            for (bool sampleText : {false, true}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", probe " + std::to_string(probe) +
                             (sampleText ? ", samples" : ""));
                const test::TBothReadings read =
                    test::ReadBothWays(path, "soup.htm", page, probe, sampleText);
                ASSERT_EQ(read.entry.Title, read.title);
                ASSERT_EQ(read.entry.Sample, read.sample);
            }
        }
    }
}

// A tag is found where it stands in the line upper-cased, and only there:
// letters of the line fold, the tag's own letters do not.
TEST(FindTagTextTest, MatchesTheLineUpperCased) {
    struct Case {
        const char* tag;
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {"<TITLE>", "<TiTlE>Mixed</tItLe>", "Mixed"},
        {"<TITLE>", "<<TITLE<TITLE>After false starts</TITLE>", "After false starts"},
        {"<TITLE>", "<TITL", ""},
        {"<title>", "<title>small tag</title>", ""},
        {"TITLE>", "<title>no bracket</title>", "no bracket</title>"},
        {"<H1>", "x<h1>a</h2>b</H1>", "a</h2>b"},
        {"<H1>", "<h1>\xe9t\xc9</h1>", "\xe9t\xc9"},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir / "p.htm";
        WriteFile(path, c.line);
        TCatalogueBuilder builder;
        TPageReader reader(path);
        EXPECT_EQ(builder.FindTagText(c.tag, reader), c.text) << c.tag << " in " << c.line;
    }
}

}  // namespace
}  // namespace quorvel
