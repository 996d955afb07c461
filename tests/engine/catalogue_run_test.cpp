// Whole runs of the builder over real folders, with the fragments in a
// program folder of the test's own and the clock fixed at 05/03/2024
// 14:07:09.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue_builder.h"
#include "engine_fixture.h"
#include "platform/errors.h"
#include "support/fail_call.h"

namespace quorvel {
namespace {

using test::ProgramFolderScope;
using test::ScratchFolder;
using test::SetLocalMtime;
using test::WriteFile;
using namespace std::string_literals;

// The clock is fixed, so this line is the same in every run. It is always the third output line,
// after the two header lines.
const std::string kCreated = "Created : 05/03/2024 14:07:09<hr>";

// This builds the expected line with no encoding, so it fits only names and titles that EntryLine
// leaves unchanged.
std::string Entry(const std::string& name, const std::string& title) {
    return "<p><A href=\"" + name + "\"><b>" + title + "</b></A>";
}

// Events and counts of one run, as the progress window sees them.
struct RunLog {
    // Holds "start" or "done <name>" entries in the order the events fire.
    std::vector<std::string> events;
    std::vector<int> countsAtStart;  // FileCount at each OnFileStart
    // Counts OnFinish calls: 1 after a run that completes, 0 after one that throws.
    int finished = 0;

    // Overwrites any handlers already set on the builder. Tests that need their own OnFileDone
    // save this one and call it first.
    void Watch(TCatalogueBuilder& builder) {
        builder.OnFileStart = [this](TCatalogueBuilder& b) {
            events.push_back("start");
            countsAtStart.push_back(b.FileCount);
        };
        builder.OnFileDone = [this](TCatalogueBuilder&, const std::string& name) {
            events.push_back("done " + name);
        };
        builder.OnFinish = [this](TCatalogueBuilder&) { ++finished; };
    }
};

class RunTest : public ::testing::Test {
protected:
    // The header fragment ends every line with CRLF, and the footer uses a bare LF with no final
    // line end. Both split into plain lines, giving "<html>", "<body>" and "</body>", "</html>".
    RunTest() : program_("<html>\r\n<body>\r\n", "</body>\n</html>") {}

    // A page whose title is its name without ".htm".
    void Page(const std::string& name) {
        // The title is the text before the first dot, so "C.HTM" gets "C" and "a.b.htm" would get
        // "a".
        WriteFile(pages_ / name, "<title>" + name.substr(0, name.find('.')) + "</title>");
    }

    // Run replaces whatever the list held, so a fresh list is enough here.
    TStringList RunBuilder() {
        builder_.Folder = pages_.Path();
        TStringList output;
        builder_.Run(output);
        return output;
    }

    ProgramFolderScope program_;
    ScratchFolder pages_;
    TCatalogueBuilder builder_;
};

// b.htm is written before a.htm, so the a-then-b order in the output does not come from creation
// order.
TEST_F(RunTest, WholeCatalogueWithDetailsAndSamples) {
    // a.htm has no title tag, yet its entry shows "Ant". The expected samples, " walks" and "
    // buzz", keep only the text after the title word, leading space included.
    const std::string pageA = "<h1>Ant</h1> walks";
    const std::string pageB = "<title>Bee</title>\r\n<p>Bee buzz</p>";
    WriteFile(pages_ / "b.htm", pageB);
    WriteFile(pages_ / "a.htm", pageA);
    SetLocalMtime(pages_ / "a.htm", 2021, 6, 7, 10, 0, 0);
    // The details lines use the raw byte counts of the written strings. Both are below 1000, so no
    // comma appears.
    SetLocalMtime(pages_ / "b.htm", 2022, 1, 31, 23, 59, 58);
    builder_.Details = true;
    builder_.SampleText = true;
    int finished = 0;
    builder_.OnFinish = [&](TCatalogueBuilder& sender) {
        EXPECT_EQ(&sender, &builder_);
        ++finished;
    };
    const TStringList expected = {
        "<html>",
        "<body>",
        kCreated,
        Entry("a.htm", "Ant"),
        "<br><b>File : </b>a.htm  07/06/2021   " + std::to_string(pageA.size()) + " bytes",
        "<br><b>Sample :</b><i> walks</i>",
        Entry("b.htm", "Bee"),
        "<br><b>File : </b>b.htm  31/01/2022   " + std::to_string(pageB.size()) + " bytes",
        "<br><b>Sample :</b><i> buzz</i>",
        "</body>",
        "</html>",
    };
    builder_.Folder = pages_.Path();
    // The list is pre-filled to show that Run discards existing lines rather than appending to
    // them.
    TStringList output = {"replaced"};
    builder_.Run(output);
    EXPECT_EQ(output, expected);
    // Output still points at the caller's list after Run returns.
    EXPECT_EQ(builder_.Output, &output);
    EXPECT_EQ(builder_.FileCount, 2);
    EXPECT_EQ(finished, 1);
}

// Without Details the sample line follows the entry directly. A page holding only a title gives an
// empty sample.
TEST_F(RunTest, SampleLineFollowsEntryWithoutDetails) {
    WriteFile(pages_ / "only.htm", "<title>Only</title>");
    builder_.SampleText = true;
    const TStringList expected = {
        "<html>",  "<body>", kCreated, Entry("only.htm", "Only"), "<br><b>Sample :</b><i></i>",
        "</body>", "</html>"};
    EXPECT_EQ(RunBuilder(), expected);
}

TEST_F(RunTest, ScanListsOnlyVisibleRegularPages) {
    Page("a.htm");
    Page(".hidden.htm");
    Page("b.html");
    Page("C.HTM");
    Page("ro.htm");
    // Read-only mode still allows reading, so ro.htm must appear.
    chmod((pages_ / "ro.htm").c_str(), 0444);
    Page("notes.txt");
    Page("page.htm.bak");
    std::filesystem::create_directory(pages_ / "sub.htm");
    ASSERT_EQ(mkfifo((pages_ / "pipe.htm").c_str(), 0644), 0);  // opened, it would block
    ASSERT_EQ(symlink("pipe.htm", (pages_ / "to-pipe.htm").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (pages_ / "zero.htm").c_str()), 0);  // read, it never ends
    ASSERT_EQ(symlink("sub.htm", (pages_ / "to-sub.htm").c_str()), 0);
    ASSERT_EQ(symlink("gone.htm", (pages_ / "dangling.htm").c_str()), 0);
    ASSERT_EQ(symlink("a.htm", (pages_ / "link.htm").c_str()), 0);
    const test::BoundSocket sock(pages_ / "sock.htm");
    std::vector<std::string> started;
    std::vector<int> counts;
    builder_.OnFileStart = [&](TCatalogueBuilder& b) { counts.push_back(b.FileCount); };
    builder_.OnFileDone = [&](TCatalogueBuilder&, const std::string& name) { started.push_back(name); };
    // The guard is held only across the run. Resetting it right after Run ends its watch before
    // the assertions.
    std::optional<test::HangGuard> guard(std::in_place);  // a special file read would hang
    const TStringList output = RunBuilder();
    guard.reset();
    // link.htm resolves to a.htm, so its entry shows a.htm's title "a" under the link's own name.
    const std::vector<std::string> names = {"a.htm", "b.html", "C.HTM", "link.htm", "ro.htm"};
    EXPECT_EQ(started, names);
    // What the listing tells is counted from the start: none of these
    // items is ever counted, so the count never changes.
    EXPECT_EQ(counts, std::vector<int>(names.size(), 5));
    EXPECT_EQ(builder_.FileCount, 5);
    const TStringList expected = {"<html>",
                                  "<body>",
                                  kCreated,
                                  Entry("a.htm", "a"),
                                  Entry("b.html", "b"),
                                  Entry("C.HTM", "C"),
                                  Entry("link.htm", "a"),
                                  Entry("ro.htm", "ro"),
                                  "</body>",
                                  "</html>"};
    EXPECT_EQ(output, expected);
}

// Pages hidden or marked system through user.DOSATTRIB are known only once
// opened: each lowers FileCount before the next page is reported, no event
// fires for it, and the count ends exact.
TEST_F(RunTest, PagesHiddenByAttributeLowerTheCountBeforeTheyWouldBeReported) {
    Page("a.htm");
    Page("h.htm");
    Page("s.htm");
    Page("z.htm");
    // Samba's binary form, longer than a first small read of the value.
    const std::string system = "0x24"s + '\0' + std::string(100, '\x01');
    // The first setxattr doubles as a probe: if user attributes are rejected, the test is skipped
    // rather than failed. The length 3 includes the literal's trailing NUL.
    if (setxattr((pages_ / "h.htm").c_str(), "user.DOSATTRIB", "0x2", 3, 0) != 0)
        GTEST_SKIP() << "the temporary file system keeps no user extended attributes";
    ASSERT_EQ(setxattr((pages_ / "s.htm").c_str(), "user.DOSATTRIB", system.data(), system.size(), 0), 0);
    RunLog log;
    log.Watch(builder_);
    const TStringList output = RunBuilder();
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "done a.htm", "start", "done z.htm"}));
    // The count starts at 4 from the listing. By z.htm's start it is 2, because both marked pages
    // lowered it after being opened.
    EXPECT_EQ(log.countsAtStart, (std::vector<int>{4, 2}));
    EXPECT_EQ(builder_.FileCount, 2);
    EXPECT_EQ(log.finished, 1);
    EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated, Entry("a.htm", "a"), Entry("z.htm", "z"),
                                   "</body>", "</html>"}));
}

// Each page costs one open relative to the folder, one stat and one
// attribute read, all on the open file: no call walks a page's path.
TEST_F(RunTest, EachPageIsLookedAtThroughItsOpenFileOnly) {
    for (const char* name : {"a.htm", "b.htm", "c.htm", "d.htm"}) Page(name);
    builder_.Details = true;
    builder_.SampleText = true;
    // SortMode 3 orders by file date, so the dates used for sorting must also come from the single
    // fstat per page.
    builder_.SortMode = 3;
    // Faults that never strike, only to count the calls made.
    constexpr unsigned kNever = 1u << 30;
    const char* counted[] = {"openat", "fstat", "fgetxattr", "fstatat", "getxattr", "lseek"};
    std::vector<std::unique_ptr<test::FailCall>> counters;
    for (const char* call : counted) counters.push_back(std::make_unique<test::FailCall>(call, kNever, EIO));
    const TStringList output = RunBuilder();
    // Three head lines (two header lines and Created), three lines per page with details and
    // samples, and two footer lines.
    EXPECT_EQ(output.size(), 3u + 4u * 3u + 2u);
    EXPECT_EQ(FaultCallCount("openat"), 4u);
    EXPECT_EQ(FaultCallCount("fstat"), 2u + 4u);  // the two fragments, then each page
    EXPECT_EQ(FaultCallCount("fgetxattr"), 4u);
    // With fstatat, getxattr and lseek all at zero, no page is looked up by path and no file is
    // rewound.
    EXPECT_EQ(FaultCallCount("fstatat"), 0u);
    EXPECT_EQ(FaultCallCount("getxattr"), 0u);
    EXPECT_EQ(FaultCallCount("lseek"), 0u);
}

// A fresh builder, not the fixture's, checks the defaults. No page event fires, OnFinish still
// fires once, and only header, Created and footer remain.
TEST_F(RunTest, EmptyFolder) {
    TCatalogueBuilder builder;
    builder.Folder = pages_.Path();
    int events = 0;
    int finished = 0;
    builder.OnFileStart = [&](TCatalogueBuilder&) { ++events; };
    builder.OnFileDone = [&](TCatalogueBuilder&, const std::string&) { ++events; };
    builder.OnFinish = [&](TCatalogueBuilder&) { ++finished; };
    TStringList output = {"old"};
    builder.Run(output);
    EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated, "</body>", "</html>"}));
    EXPECT_EQ(builder.FileCount, 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(finished, 1);
}

// A missing folder is no folder without pages: the run fails as a page that
// cannot be read makes it fail.
TEST_F(RunTest, MissingFolderRaises) {
    TCatalogueBuilder builder;
    // The trailing slash stays in Folder, and the error message repeats Folder exactly as set.
    builder.Folder = pages_ / "nowhere/";
    int finished = 0;
    builder.OnFinish = [&](TCatalogueBuilder&) { ++finished; };
    TStringList output = {"old"};
    try {
        builder.Run(output);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Invalid filename: " + builder.Folder);
    }
    // The header and Created line are already written when listing fails, so the output shows how
    // far the run got.
    EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated}));
    EXPECT_EQ(finished, 0);
}

TEST_F(RunTest, OrderBySortModeAndDirection) {
    // Scan order is a b c d e; titles and dates put them in other orders.
    const struct {
        const char* name;
        const char* title;
        // The day sets each page's mtime, giving a date order of c e a D b, unlike both the name
        // order and the title order.
        int day;
    } pages[] = {{"a.htm", "Delta", 3},
                 {"b.htm", "alpha", 5},
                 {"c.htm", "Echo", 1},
                 {"D.htm", "Bravo", 4},
                 {"e.htm", "charlie", 2}};
    for (const auto& p : pages) {
        WriteFile(pages_ / p.name, std::string("<title>") + p.title + "</title>");
        SetLocalMtime(pages_ / p.name, 2020, 1, p.day, 12, 0, 0);
    }
    // Only "D" reverses the order; "d", "A" and "" all stay ascending. Modes 0, -1 and 1 give name
    // order ignoring case, which places D between c and e. Mode 2 orders by title ignoring case,
    // and mode 3 by date, oldest first.
    const struct {
        int mode;
        const char* direction;
        std::vector<std::string> order;
    } cases[] = {
        {0, "", {"a", "b", "c", "D", "e"}},  {0, "D", {"e", "D", "c", "b", "a"}},
        {0, "d", {"a", "b", "c", "D", "e"}}, {0, "A", {"a", "b", "c", "D", "e"}},
        {-1, "", {"a", "b", "c", "D", "e"}}, {1, "", {"a", "b", "c", "D", "e"}},
        {1, "D", {"e", "D", "c", "b", "a"}}, {2, "", {"b", "D", "e", "a", "c"}},
        {2, "D", {"c", "a", "e", "D", "b"}}, {3, "", {"c", "e", "a", "D", "b"}},
        {3, "D", {"b", "D", "a", "e", "c"}},  // newest first
        {7, "", {"D", "e", "c", "a", "b"}},   // all tie: the quicksort's own order
        {7, "D", {"b", "a", "c", "e", "D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " '" + c.direction + "'");
        TCatalogueBuilder builder;
        builder.Folder = pages_.Path();
        builder.SortMode = c.mode;
        builder.SortDirection = c.direction;
        TStringList output;
        builder.Run(output);
        std::vector<std::string> order;
        // Skips the three head lines and the two footer lines. Each entry's name is cut from after
        // href=" up to the first dot.
        for (size_t i = 3; i + 2 < output.size(); ++i) {
            const size_t start = output[i].find("href=\"") + 6;
            order.push_back(output[i].substr(start, output[i].find('.') - start));
        }
        EXPECT_EQ(order, c.order);
    }
}

// The cancel check also runs after the last page, before the footer is written. So a Cancel set
// there still aborts, and OnFinish never fires.
TEST_F(RunTest, CancelDuringLastPage) {
    Page("a.htm");
    Page("b.htm");
    int finished = 0;
    builder_.OnFileDone = [&](TCatalogueBuilder& b, const std::string& name) {
        if (name == "b.htm") b.Cancelled = true;
    };
    builder_.OnFinish = [&](TCatalogueBuilder&) { ++finished; };
    TStringList output;
    builder_.Folder = pages_.Path();
    EXPECT_THROW(builder_.Run(output), EAbort);
    EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated}));
    EXPECT_EQ(finished, 0);
}

// Run does not clear Cancelled at its start. The first page is read and reported and the pump
// runs, then the check throws. FileCount is already 2 because it comes from the listing before any
// page is read.
TEST_F(RunTest, CancelledBeforeRunReadsFirstPageOnly) {
    Page("a.htm");
    Page("b.htm");
    builder_.Cancelled = true;
    std::vector<std::string> events;
    builder_.OnFileStart = [&](TCatalogueBuilder&) { events.push_back("start"); };
    builder_.OnFileDone = [&](TCatalogueBuilder&, const std::string& name) {
        events.push_back("done " + name);
    };
    builder_.ProcessMessages = [&] { events.push_back("pump"); };
    TStringList output;
    builder_.Folder = pages_.Path();
    EXPECT_THROW(builder_.Run(output), EAbort);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "done a.htm", "pump"}));
    EXPECT_EQ(builder_.FileCount, 2);
    EXPECT_TRUE(builder_.Cancelled);
}

// The pump runs after each page and before the check, so a Cancel that
// arrives there stops the run at that page.
TEST_F(RunTest, CancelFromMessagePump) {
    Page("a.htm");
    Page("b.htm");
    Page("c.htm");
    int pumped = 0;
    builder_.ProcessMessages = [&] {
        // Cancelling on the second pump stops the run after b.htm, so no third pump happens.
        if (++pumped == 2) builder_.Cancelled = true;
    };
    TStringList output;
    builder_.Folder = pages_.Path();
    EXPECT_THROW(builder_.Run(output), EAbort);
    EXPECT_EQ(pumped, 2);
}

// The time is left off only at exactly midnight; one second later it shows.
TEST_F(RunTest, CreatedLineAtMidnightShowsDateOnly) {
    const struct {
        TDateTime now;
        const char* line;
    } cases[] = {
        {EncodeDateTime(2024, 3, 5, 0, 0, 0), "Created : 05/03/2024<hr>"},
        {EncodeDateTime(2024, 3, 5, 0, 0, 1), "Created : 05/03/2024 00:00:01<hr>"},
        {EncodeDateTime(2024, 12, 31, 23, 59, 59), "Created : 31/12/2024 23:59:59<hr>"},
    };
    for (const auto& c : cases) {
        SetClockForTesting(c.now);
        TCatalogueBuilder builder;
        builder.Folder = pages_.Path();
        TStringList output;
        builder.Run(output);
        // With no pages the output is two header lines, Created and two footer lines, so index 2
        // is the Created line.
        ASSERT_EQ(output.size(), 5u);
        EXPECT_EQ(output[2], c.line);
    }
}

// CRLF, CR and LF each end one line, while "\n\r" counts as two ends and gives an empty line. A
// NUL ends the text. A final line without an end still counts, but a trailing end adds no empty
// line.
TEST(FragmentTest, LineRules) {
    const struct {
        const char* name;
        std::string header;
        TStringList lines;
    } cases[] = {
        {"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
        {"EveryLineEnd", "a\r\nb\rc\nd\n\re\r\n", {"a", "b", "c", "d", "", "e"}},
        {"NulEndsText", "h1\r\nh2\0ignored\r\nmore"s, {"h1", "h2"}},
        {"Empty", "", {}},
        {"OnlyLineEnd", "\r\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same text serves as header and footer, so the expected output is the lines, then
        // Created, then the lines again.
        ProgramFolderScope program(c.header, c.header);
        ScratchFolder pages;
        TCatalogueBuilder builder;
        builder.Folder = pages.Path();
        TStringList output;
        builder.Run(output);
        TStringList expected = c.lines;
        expected.push_back(kCreated);
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(output, expected);
    }
}

TEST(FragmentTest, MissingFragments) {
    for (const char* missing : {"header.hc", "footer.hc"}) {
        SCOPED_TRACE(missing);
        ProgramFolderScope program("head\r\n", "foot\r\n");
        const std::string path = program.Dir() / missing;
        std::filesystem::remove(path);
        ScratchFolder pages;
        WriteFile(pages / "a.htm", "<title>a</title>");
        TCatalogueBuilder builder;
        builder.Folder = pages.Path();
        int events = 0;
        builder.OnFileStart = [&](TCatalogueBuilder&) { ++events; };
        TStringList output = {"kept"};
        try {
            builder.Run(output);
            FAIL() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
        const bool header = std::string(missing) == "header.hc";
        // A missing header fails before the list is touched, so "kept" survives. A missing footer
        // fails after the header and Created line are written. No page event fires in either case,
        // so the footer is loaded before any page is read.
        const TStringList expected = header ? TStringList{"kept"} : TStringList{"head", kCreated};
        EXPECT_EQ(output, expected);
        EXPECT_EQ(events, 0);
    }
}

// A page removed after the folder was listed but before its turn is no
// longer a page of the folder: it is left out, as if the folder had been
// listed a moment later, and nothing is reported of it.
TEST_F(RunTest, PageGoneBeforeItsTurnIsLeftOut) {
    Page("a.htm");
    Page("b.htm");
    Page("c.htm");
    RunLog log;
    log.Watch(builder_);
    // Keeps RunLog's handler so the replacement below can chain to it.
    const auto watchDone = builder_.OnFileDone;
    builder_.OnFileDone = [&](TCatalogueBuilder& b, const std::string& name) {
        watchDone(b, name);
        // b.htm disappears after the listing, so the count starts at 3 and drops to 2 when b.htm
        // is found gone.
        if (name == "a.htm") std::filesystem::remove(pages_ / "b.htm");
    };
    const TStringList output = RunBuilder();
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "done a.htm", "start", "done c.htm"}));
    EXPECT_EQ(log.countsAtStart, (std::vector<int>{3, 2}));
    EXPECT_EQ(builder_.FileCount, 2);
    EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated, Entry("a.htm", "a"), Entry("c.htm", "c"),
                                   "</body>", "</html>"}));
}

// A call that fails on the second page, once the first has been read. A
// page that exists but cannot be opened or looked at fails the run where it
// would be read: after its OnFileStart, with its own path, before any
// entry line; an attribute that cannot be read counts as none.
TEST_F(RunTest, FailureOnAnOpenPage) {
    const struct {
        const char* call;
        int error;
        int code;  // 0: the run completes
        const char* message;
    } cases[] = {
        {"openat", EACCES, kErrorAccessDenied, "File access denied"},
        {"openat", EMFILE, kErrorTooManyOpenFiles, "Too many open files"},
        {"fstat", EIO, kErrorIoDevice, "I/O error 1117"},
        {"fgetxattr", EIO, 0, ""},
        {"read", EIO, kErrorIoDevice, "I/O error 1117"},
    };
    Page("a.htm");
    Page("b.htm");
    Page("c.htm");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::strerror(c.error));
        TCatalogueBuilder builder;
        builder.Folder = pages_.Path();
        RunLog log;
        log.Watch(builder);
        std::optional<test::FailCall> fault;
        const auto watchDone = builder.OnFileDone;
        builder.OnFileDone = [&](TCatalogueBuilder& b, const std::string& name) {
            watchDone(b, name);
            // The fault is armed only after a.htm is done, so the first matching call afterwards,
            // on b.htm, is the one that fails.
            if (name == "a.htm") fault.emplace(c.call, 1, c.error);
        };
        TStringList output;
        try {
            builder.Run(output);
            // Only the fgetxattr case gets here: an unreadable attribute counts as none, so all
            // three pages are listed.
            EXPECT_EQ(c.code, 0) << "no error";
            EXPECT_EQ(log.events, (std::vector<std::string>{"start", "done a.htm", "start", "done b.htm",
                                                            "start", "done c.htm"}));
            EXPECT_EQ(output.size(), 3u + 3u + 2u);
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            // The message is the error code's text, then ": ", then the full path of the failing
            // page.
            EXPECT_EQ(e.Message(), std::string(c.message) + ": " + (pages_ / "b.htm"));
            EXPECT_EQ(log.events, (std::vector<std::string>{"start", "done a.htm", "start"}));
            EXPECT_EQ(output, (TStringList{"<html>", "<body>", kCreated}));
            EXPECT_EQ(log.finished, 0);
        }
    }
}

// An exception thrown by a handler passes out of Run unchanged. The output then holds only the
// three head lines.
TEST_F(RunTest, ErrorFromEventPassesOut) {
    Page("a.htm");
    builder_.OnFileDone = [](TCatalogueBuilder&, const std::string&) { throw Exception("handler failed"); };
    TStringList output;
    builder_.Folder = pages_.Path();
    EXPECT_THROW(builder_.Run(output), Exception);
    EXPECT_EQ(output.size(), 3u);
}

// <b>.htm gets "<b>" as its title, which nests inside the bold. Its href keeps the angle brackets,
// only the quote in the other name is percent-encoded, and the details line escapes '<' and '>'.
TEST_F(RunTest, HostileNamesStayInsideTheirAttribute) {
    Page("a\"onclick=\"x.htm");
    Page("<b>.htm");
    builder_.Details = true;
    SetLocalMtime(pages_ / "a\"onclick=\"x.htm", 2020, 2, 3, 4, 5, 6);
    SetLocalMtime(pages_ / "<b>.htm", 2020, 2, 3, 4, 5, 6);
    const TStringList output = RunBuilder();
    // Nine lines: three head lines, two lines per page with details, and two footer lines.
    ASSERT_EQ(output.size(), 9u);
    EXPECT_EQ(output[3], "<p><A href=\"<b>.htm\"><b><b></b></b></A>");
    EXPECT_EQ(output[4], "<br><b>File : </b>&lt;b&gt;.htm  03/02/2020   " +
                             std::to_string(std::string("<title><b></title>").size()) + " bytes");
    EXPECT_EQ(output[5], "<p><A href=\"a%22onclick=%22x.htm\"><b>a\"onclick=\"x</b></A>");
}

}  // namespace
}  // namespace quorvel
