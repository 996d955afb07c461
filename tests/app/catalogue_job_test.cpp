// The catalogue job through a face that records what it is told, over real
// folders of pages, with the fragments and settings in a test program folder.
#include "app/catalogue_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/program_path.h"
#include "support/fail_call.h"
#include "support/fixtures.h"
#include "support/in_child.h"

namespace quorvel {
namespace {

using test::ReadWhole;
using test::ScratchFolder;
using test::SetLocalMtime;

// Records every face call as one line of text, in order, so a test can compare the whole sequence.
// The two hooks let a test act at the moment before or after a page is read.
class TRecordingFace : public TJobFace {
public:
    void ShowFolder(const std::string& folder) override { Calls.push_back("folder " + folder); }
    void SetMaximum(int maxValue) override {
        Calls.push_back("max " + std::to_string(maxValue));
        // The hook runs after the call is recorded, so anything it triggers appears later in
        // Calls.
        if (OnMaximum) OnMaximum();
    }
    void PageDone(const std::string& fileName) override { Calls.push_back("done " + fileName); }
    void Hide() override { Calls.push_back("hide"); }
    void Close() override { Calls.push_back("close"); }
    void ProcessMessages() override {
        Calls.push_back("messages");
        if (OnMessages) OnMessages();
    }

    std::vector<std::string> Calls;
    std::function<void()> OnMaximum;   // a page is about to be read
    std::function<void()> OnMessages;  // a page has been read
};

// What a job writes to its path output, caught in a pipe.
class CaughtOutput {
public:
    // If pipe2 fails, the failure is recorded as an expectation and both descriptors stay -1.
    CaughtOutput() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
    ~CaughtOutput() {
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    int Fd() const { return fds_[1]; }
    // Everything written so far; the pipe is closed for writing.
    std::string Take() {
        ::close(fds_[1]);
        // Marking the write end closed keeps the destructor from closing it a second time.
        fds_[1] = -1;
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    int fds_[2] = {-1, -1};
};

// The fragments end lines with "\n" alone; the expected catalogue below shows each of them with
// "\r\n".
const std::string kHeader = "<html><head><title>Cat</title></head><body>\n<h1>Pages</h1>\n";
const std::string kFooter = "</body>\n</html>\n";

class CatalogueJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own program folder, a fixed clock and fixed formats, so the "Created
        // :" line is predictable. TearDown puts all three back to their empty settings.
        SetProgramFolderForTesting(program_.Path());
        SetClockForTesting(EncodeDateTime(2024, 3, 5, 14, 7, 9));
        SetDateTimeFormatsForTesting("%Y-%m-%d", "%H:%M:%S");
        program_.Write("header.hc", kHeader);
        program_.Write("footer.hc", kFooter);
    }
    void TearDown() override {
        SetProgramFolderForTesting("");
        SetClockForTesting(0);
        SetDateTimeFormatsForTesting("", "");
    }

    // A page with a title, dated 15 June 2021 10:20:30.
    std::string Page(const std::string& name, const std::string& title) {
        // The page text ends with "\r\n", and its time is set after writing so that the write does
        // not overwrite it.
        const std::string path =
            site_.Write(name, "<html><head><title>" + title + "</title></head><body>Text of " + title +
                                  "</body></html>\r\n");
        SetLocalMtime(path, 2021, 6, 15, 10, 20, 30);
        return path;
    }

    // Replaces the whole settings file, so each call starts from only the keys it is given under
    // [Options].
    void Settings(const std::string& options) { program_.Write("quorvel.ini", "[Options]\r\n" + options); }

    ScratchFolder program_;
    ScratchFolder site_;
};

TEST_F(CatalogueJobTest, TempCatalogueNameIsFreeInTheCataloguedFolder) {
    // The current directory is elsewhere: the name must be free where the
    // catalogue goes, not where the process happens to stand.
    ScratchFolder elsewhere;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(elsewhere.Path().c_str()), 0);

    // A "$", one to four uppercase hex digits, then ".htm".
    const std::regex form(R"(\$[0-9A-F]{1,4}\.htm)");
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        const std::string name = MakeTempCatalogueName(site_.Path(), ".htm");
        ASSERT_TRUE(std::regex_match(name, form)) << name;
        ASSERT_TRUE(seen.insert(name).second) << "name given twice: " << name;
        // ReadWhole gives "<missing>" for a file that does not exist, so this asserts that the
        // name was free.
        ASSERT_EQ(ReadWhole(site_ / name), "<missing>") << name << " already existed";
        // Occupy it, as the job's catalogue would, so the next name must step past it.
        site_.Write(name, "occupied");
    }
    ASSERT_EQ(::chdir(previous), 0);

    // No reservation is left behind, in the folder or in the current directory.
    for (const auto* folder : {&site_, &elsewhere}) {
        // The job must leave no ".tmp" file behind in either folder.
        for (const auto& item : std::filesystem::directory_iterator(folder->Path()))
            EXPECT_NE(item.path().extension(), ".tmp") << item.path();
    }
}

TEST_F(CatalogueJobTest, TempCatalogueNameStepsPastCataloguesOfEveryNumberNearTheClock) {
    // The naming starts from a number taken from the clock; occupy the
    // ".htm" names of the next few seconds' numbers, whose ".tmp" names are
    // all free, so that a free reservation alone is not enough.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds of the monotonic clock, kept to 16 bits, as the test's estimate of where the
    // naming starts. The 1000 names that follow cover the numbers of about the next second.
    const unsigned start = static_cast<unsigned>((now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xFFFF);
    std::set<std::string> occupied;
    for (unsigned i = 0; i < 1000; ++i) {
        char name[16];
        // The mask wraps past FFFF back to 0, as a 16-bit number would.
        std::snprintf(name, sizeof name, "$%X.htm", (start + i) & 0xFFFF);
        occupied.insert(name);
        site_.Write(name, "a user's page");
    }
    const std::string name = MakeTempCatalogueName(site_.Path(), ".htm");
    EXPECT_EQ(occupied.count(name), 0u) << name;
    EXPECT_EQ(ReadWhole(site_ / name), "<missing>");
    for (const auto& kept : occupied) ASSERT_EQ(ReadWhole(site_ / kept), "a user's page") << kept;
    // Still exactly the 1000 planted files, so the returned name was not created and no
    // reservation remained.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(site_.Path()), {}), 1000);
}

TEST_F(CatalogueJobTest, TempCatalogueNameInAMissingFolderIsAnInOutError) {
    // The trailing "/" names a missing folder; choosing a name there must raise rather than return
    // one.
    EXPECT_THROW(MakeTempCatalogueName(site_ / "no-such-folder/", ".htm"), EInOutError);
}

TEST(FolderFromArgumentsTest, JoinsThePiecesAndKeepsTheFolderPart) {
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
    };
    // The first argument is the mode; the remaining pieces are joined with single blanks before
    // the folder part is taken.
    const Case cases[] = {
        {{"cat", "/w/index.htm"}, "/w/"},
        // A path with a blank arrives in pieces and is joined again.
        {{"cat", "/tmp/x/My", "Site/index.htm"}, "/tmp/x/My Site/"},
        // A folder from the verb carries "/x.y" behind it.
        {{"cat", "/srv/Web", "Pages/x.y"}, "/srv/Web Pages/"},
        // Two blanks in a row were split away by the shell: they come back as one.
        {{"cat", "/a/two", "blanks/p.htm"}, "/a/two blanks/"},
        // An empty piece (from quoting) keeps its blank on both sides.
        {{"cat", "/a/two", "", "blanks/p.htm"}, "/a/two  blanks/"},
        {{"cat"}, ""},
        {{"cat", "index.htm"}, ""},
        // Colons and backslashes are ordinary bytes of a name.
        {{"cat", "a:b.htm"}, ""},
        {{"cat", "dir\\page.htm"}, ""},
        {{"cat", "/w/a:b/c\\d.htm"}, "/w/a:b/"},
        {{"cat", "/"}, "/"},
        {{"pause", "/w/sub/"}, "/w/sub/"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Brackets each argument in the failure message, so empty pieces and blanks can be seen.
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(FolderFromArguments(c.arguments), c.folder) << shown;
    }
}

TEST_F(CatalogueJobTest, LoadSettingsReadsTheTenKeysWithTheJobsDefaults) {
    struct Case {
        const char* name;
        // The fields after the name follow the ten keys in the order they are checked below.
        const char* ini;  // nullptr: no settings file
        std::string outputFile;
        bool sampleText, openBrowser, details, searchSubs;
        int probe;
        bool pause;
        int sort;
        bool saveCat;
        std::string sortDirection;
    };
    const Case cases[] = {
        {"no settings file", nullptr, "aaIndex.htm", false, false, true, false, 1, false, 0, true, "D"},
        {"empty section", "", "aaIndex.htm", false, false, true, false, 1, false, 0, true, "D"},
        {"every key set",
         "OutPutFile=list.htm\r\nSampleText=1\r\nOpenBrowser=1\r\nDetails=0\r\nSearchSubs=1\r\n"
         "probe=0\r\nPause=1\r\nSort=3\r\nSaveCat=0\r\nSortDirection=A\r\n",
         "list.htm", true, true, false, true, 0, true, 3, false, "A"},
        // The dialog's file: its nine keys, no probe.
        {"as the dialog writes it",
         "OutPutFile=aaIndex.htm\r\nSampleText=0\r\nOpenBrowser=1\r\nDetails=1\r\nSearchSubs=0\r\n"
         "Pause=0\r\nSort=3\r\nSortDirection=D\r\nSaveCat=0\r\n",
         "aaIndex.htm", false, true, true, false, 1, false, 3, false, "D"},
        {"empty name and direction", "OutPutFile=\r\nSortDirection=\r\n", "", false, false, true, false, 1,
         false, 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps one case's settings from reaching the next.
        std::filesystem::remove(program_ / "quorvel.ini");
        if (c.ini) Settings(c.ini);
        TRecordingFace face;
        TCatalogueJob job(face, {"cat", site_ / "index.htm"});
        job.LoadSettings();
        EXPECT_EQ(job.OutputFile, c.outputFile);
        EXPECT_EQ(job.SampleText, c.sampleText);
        EXPECT_EQ(job.OpenBrowser, c.openBrowser);
        EXPECT_EQ(job.Details, c.details);
        EXPECT_EQ(job.SearchSubs, c.searchSubs);
        EXPECT_EQ(job.Probe, c.probe);
        EXPECT_EQ(job.Pause, c.pause);
        EXPECT_EQ(job.SortMode, c.sort);
        EXPECT_EQ(job.SaveCat, c.saveCat);
        EXPECT_EQ(job.SortDirection, c.sortDirection);
        // LoadSettings creates the builder and hands it the four settings it shares with the job.
        ASSERT_NE(job.Builder, nullptr);
        EXPECT_EQ(job.Builder->SampleText, c.sampleText);
        EXPECT_EQ(job.Builder->SearchSubs, c.searchSubs);
        EXPECT_EQ(job.Builder->Probe, c.probe);
        EXPECT_EQ(job.Builder->Details, c.details);
        EXPECT_FALSE(job.Builder->Cancelled);
        // Loading settings tells the face nothing.
        EXPECT_TRUE(face.Calls.empty());
    }
}

TEST_F(CatalogueJobTest, DefaultRunSavesTheCatalogueInReverseScanOrderWithCrLf) {
    Page("b.htm", "Bravo");
    Page("A.htm", "Alpha");
    Page("c.html", "Charlie");
    TRecordingFace face;
    TCatalogueJob job(face, {"cat", site_ / "b.htm"});
    ASSERT_TRUE(job.RunCatalogue());

    const std::string size = std::to_string(std::filesystem::file_size(site_ / "b.htm"));
    auto entry = [&](const std::string& name, const std::string& title) {
        return "<p><A href=\"" + name + "\"><b>" + title + "</b></A>\r\n<br><b>File : </b>" + name +
               "  2021-06-15   " + std::to_string(std::filesystem::file_size(site_ / name)) + " bytes\r\n";
    };
    // The expected file has the fragments' lines turned into CRLF, the Created line from the fixed
    // clock and formats, then one entry per page with its date and size, and finally the footer.
    const std::string expected =
        "<html><head><title>Cat</title></head><body>\r\n<h1>Pages</h1>\r\n"
        "Created : 2024-03-05 14:07:09<hr>\r\n" +
        entry("c.html", "Charlie") + entry("b.htm", "Bravo") + entry("A.htm", "Alpha") +
        "</body>\r\n</html>\r\n";
    EXPECT_EQ(ReadWhole(site_ / "aaIndex.htm"), expected);
    // After the run, OutputFile holds the full path rather than the bare setting.
    EXPECT_EQ(job.OutputFile, site_ / "aaIndex.htm");
}

TEST_F(CatalogueJobTest, FaceIsToldTheFolderEveryPageAndTheCloseInCatModeOnly) {
    Page("one.htm", "One");
    Page("two.htm", "Two");
    struct Case {
        const char* mode;
        bool closes;
    };
    for (const Case c : {Case{"cat", true}, Case{"pause", false}}) {
        SCOPED_TRACE(c.mode);
        TRecordingFace face;
        TCatalogueJob job(face, {c.mode, site_ / "one.htm"});
        ASSERT_TRUE(job.RunCatalogue());
        // For each page: the maximum before the read, the page's name, then the message pump after
        // it. Only the "cat" mode ends with a close.
        std::vector<std::string> expected = {
            "folder " + site_.Path(), "max 2",   "done one.htm", "messages", "max 2",
            "done two.htm",           "messages"};
        if (c.closes) expected.push_back("close");
        EXPECT_EQ(face.Calls, expected);
        // A finished run counts the close as a cancel request, which changes nothing.
        EXPECT_EQ(job.Builder->Cancelled, c.closes);
        // Removing the catalogue means the next mode also starts from a folder with only the two
        // pages.
        std::filesystem::remove(site_ / "aaIndex.htm");
    }
}

TEST_F(CatalogueJobTest, EmptyArgumentsDoNothing) {
    TRecordingFace face;
    TCatalogueJob job(face, {});
    EXPECT_TRUE(job.RunCatalogue());
    EXPECT_TRUE(face.Calls.empty());
    EXPECT_EQ(job.Builder, nullptr);
}

// With "cat" alone the folder is empty, so the face shows "" and OutputFile stays relative; the
// printed path is still made absolute.
TEST_F(CatalogueJobTest, CatAloneCataloguesTheCurrentDirectory) {
    Page("here.htm", "Here");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(site_.Path().c_str()), 0);
    TRecordingFace face;
    CaughtOutput output;
    TCatalogueJob job(face, {"cat"}, output.Fd());
    const bool done = job.RunCatalogue();
    // The directory is restored before the result is asserted, so a failed run does not leave the
    // process standing in site_.
    ASSERT_EQ(::chdir(previous), 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(face.Calls.front(), "folder ");
    EXPECT_EQ(job.OutputFile, "aaIndex.htm");
    // The path printed is a full one, usable from anywhere.
    EXPECT_EQ(output.Take(), std::filesystem::canonical(site_.Path()).string() + "/aaIndex.htm\n");
    EXPECT_NE(ReadWhole(site_ / "aaIndex.htm").find("<A href=\"here.htm\"><b>Here</b></A>"),
              std::string::npos);
}

TEST_F(CatalogueJobTest, CancelStopsAfterTheCurrentPageAndWritesNothing) {
    for (const char* name : {"p1.htm", "p2.htm", "p3.htm", "p4.htm"}) Page(name, name);
    const std::string earlier = site_.Write("aaIndex.htm", "an earlier catalogue\r\n");
    struct Case {
        const char* mode;
        const char* settings;
        bool closes;
    };
    // The SaveCat=0 case shows that a cancelled run leaves no temporary catalogue either.
    const Case cases[] = {
        {"cat", "", true},
        {"pause", "", false},
        {"cat", "SaveCat=0\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.settings);
        Settings(c.settings);
        TRecordingFace face;
        TCatalogueJob job(face, {c.mode, site_ / "p1.htm"});
        int pages = 0;
        // Cancels during the second page's message pump, so the third page is never started.
        face.OnMessages = [&] {
            if (++pages == 2) job.Cancel();
        };
        EXPECT_FALSE(job.RunCatalogue());
        EXPECT_EQ(pages, 2);
        EXPECT_EQ(face.Calls.back(), c.closes ? "close" : "messages");
        EXPECT_EQ(ReadWhole(earlier), "an earlier catalogue\r\n");
        // Nothing else appeared: the four pages and the earlier catalogue.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(site_.Path()), {}), 5);
    }
}

TEST_F(CatalogueJobTest, WrittenCatalogueIsNamedOnALineOfItsOwnAndACancelNamesNothing) {
    for (const char* name : {"p1.htm", "p2.htm"}) Page(name, name);
    struct Case {
        const char* name;
        const char* mode;
        const char* settings;
        bool cancel;
        const char* printed;  // a pattern for the whole output
    };
    // Prefixes each regex metacharacter in the folder path with a backslash ($& is the matched
    // character), so the path matches only itself.
    const std::string site = std::regex_replace(site_.Path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    const Case cases[] = {
        {"saved", "cat", "", false, "aaIndex\\.htm\n"},
        {"temporary", "cat", "SaveCat=0\r\n", false, "\\$[0-9A-F]{1,4}\\.htm\n"},
        {"after the settings dialog", "pause", "", false, "aaIndex\\.htm\n"},
        {"cancelled", "cat", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.settings);
        TRecordingFace face;
        CaughtOutput output;
        TCatalogueJob job(face, {c.mode, site_ / "p1.htm"}, output.Fd());
        if (c.cancel) face.OnMessages = [&] { job.Cancel(); };
        EXPECT_EQ(job.RunCatalogue(), !c.cancel);
        const std::string printed = output.Take();
        // A case with no pattern matches only empty output.
        const std::string pattern = *c.printed ? site + c.printed : "";
        EXPECT_TRUE(std::regex_match(printed, std::regex(pattern))) << printed;
        if (!c.cancel) {
            // The printed line is exactly the final OutputFile, whether the catalogue was saved or
            // temporary.
            EXPECT_EQ(printed, job.OutputFile + "\n");
        }
        std::filesystem::remove(site_ / "aaIndex.htm");
    }
}

TEST_F(CatalogueJobTest, PathThatCannotBePrintedIsAnErrorAfterTheCatalogueIsWritten) {
    Page("page.htm", "Page");
    // Every write to /dev/full fails as a full disk, so printing the path fails after the
    // catalogue has already been written.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    TRecordingFace face;
    TCatalogueJob job(face, {"cat", site_ / "page.htm"}, full);
    try {
        job.RunCatalogue();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Disk full: standard output");
    }
    ::close(full);
    // The face has already closed when the print error comes out.
    EXPECT_EQ(face.Calls.back(), "close");
    EXPECT_NE(ReadWhole(site_ / "aaIndex.htm").find("<A href=\"page.htm\">"), std::string::npos);
}

TEST_F(CatalogueJobTest, CancelBeforeTheBuilderExistsChangesNothing) {
    TRecordingFace face;
    // In "pause" mode with a missing page, a Cancel before the run neither creates a builder nor
    // stops the run from succeeding.
    TCatalogueJob job(face, {"pause", site_ / "x.htm"});
    job.Cancel();
    EXPECT_EQ(job.Builder, nullptr);
    EXPECT_TRUE(job.RunCatalogue());
}

TEST_F(CatalogueJobTest, FailuresPassOnAfterTheFaceClosesAndLeaveTheEarlierCatalogueWhole) {
    Page("page.htm", "Page");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"missing header", [&] { std::filesystem::remove(program_ / "header.hc"); },
         "Cannot open file " + program_.Path() + "header.hc"},
        {"missing footer", [&] { std::filesystem::remove(program_ / "footer.hc"); },
         "Cannot open file " + program_.Path() + "footer.hc"},
        // The catalogue's name is taken by a folder: the replacement cannot land.
        {"target is a folder",
         [&] {
             // A folder takes the catalogue's name, so the file cannot be put in its place.
             Settings("OutPutFile=taken.htm\r\n");
             std::filesystem::create_directory(site_ / "taken.htm");
         },
         "File access denied: " + (site_ / "taken.htm")},
        // The name leads through a regular file: nothing can be created there.
        {"path through a file", [&] { Settings("OutPutFile=page.htm/aaIndex.htm\r\n"); },
         "Invalid filename: " + (site_ / "page.htm/aaIndex.htm")},
    };
    // Written once before the loop. Every case checks that it is still whole, in both modes.
    const std::string earlier = site_.Write("aaIndex.htm", "earlier\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fragments and settings are restored before each case, so only that case's
        // arrangement is in effect.
        program_.Write("header.hc", kHeader);
        program_.Write("footer.hc", kFooter);
        std::filesystem::remove(program_ / "quorvel.ini");
        c.arrange();
        for (const char* mode : {"cat", "pause"}) {
            TRecordingFace face;
            TCatalogueJob job(face, {mode, site_ / "page.htm"});
            try {
                job.RunCatalogue();
                ADD_FAILURE() << mode << ": no error";
            } catch (const EAbort&) {
                ADD_FAILURE() << mode << ": a failure came out as a cancel";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.message) << mode;
            }
            // The close reaches the face only in "cat" mode, even when the run fails.
            EXPECT_EQ(face.Calls.back() == "close", std::string(mode) == "cat") << mode;
            EXPECT_EQ(ReadWhole(earlier), "earlier\r\n");
        }
    }
}

// Failures of the system's calls while a page is read or the catalogue is
// written: the error passes on, the earlier catalogue stays whole and
// nothing is left beside it.
TEST_F(CatalogueJobTest, FailedReadsAndWritesLeaveTheEarlierCatalogueWholeAndNothingBeside) {
    Page("page.htm", "Page");
    const std::string catalogue = site_ / "aaIndex.htm";
    {
        TRecordingFace face;
        TCatalogueJob job(face, {"cat", site_ / "page.htm"});
        ASSERT_TRUE(job.RunCatalogue());
    }
    // The catalogue goes out in 64-byte writes, so its last write is this one.
    const unsigned lastWrite = static_cast<unsigned>((ReadWhole(catalogue).size() + 63) / 64);
    // More than two writes keep the failing write distinct from the first one.
    ASSERT_GT(lastWrite, 2u);

    std::vector<std::unique_ptr<test::TCallFault>> faults;
    auto arm = [&faults](const TFault& fault) {
        faults.push_back(std::make_unique<test::TCallFault>(fault));
    };
    struct Case {
        const char* name;
        std::function<void(TRecordingFace&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"read error on the third read of the page",
         [&](TRecordingFace& face) {
             face.OnMaximum = [&] {
                 // Armed just before the page is read, so counting starts at that read. Every read
                 // moves at most 16 bytes (Times 0), and on read 3 the failure outranks the short
                 // transfer.
                 arm({"read", 1, TFaultKind::Short, 0, 16, 0});
                 arm({"read", 3, TFaultKind::Fail, EIO});
             };
         },
         "I/O error 1117: " + (site_ / "page.htm")},
        {"no space on the last write of the catalogue",
         [&](TRecordingFace& face) {
             face.OnMessages = [&] {
                 // Armed after the page is read, so only the catalogue's writes are counted. Every
                 // write moves at most 64 bytes, and with Times 0 every write from lastWrite
                 // onwards fails with ENOSPC.
                 arm({"write", 1, TFaultKind::Short, 0, 64, 0});
                 arm({"write", lastWrite, TFaultKind::Fail, ENOSPC, 0, 0});
             };
         },
         "Disk full: " + catalogue},
        {"rename refused",
         [&](TRecordingFace& face) {
             // The first rename after the page is read is refused.
             face.OnMessages = [&] { arm({"renameat", 1, TFaultKind::Fail, EACCES}); };
         },
         "File access denied: " + catalogue},
        // An empty catalogue must not pass for the folder's pages.
        {"folder cannot be listed",
         [&](TRecordingFace&) {
             // Armed before the job starts: the folder cannot be opened for listing at all.
             arm({"fdopendir", 1, TFaultKind::Fail, EACCES});
         },
         "File access denied: " + site_.Path()},
        {"folder listing breaks off",
         [&](TRecordingFace&) {
             // The first readdir succeeds, so the listing breaks off partway through.
             arm({"readdir", 2, TFaultKind::Fail, EIO});
         },
         "I/O error 1117: " + site_.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier catalogue is restored before each case, since every case checks that it
        // survived.
        site_.Write("aaIndex.htm", "earlier\r\n");
        TRecordingFace face;
        c.arrange(face);
        TCatalogueJob job(face, {"cat", site_ / "page.htm"});
        try {
            job.RunCatalogue();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        faults.clear();
        EXPECT_EQ(face.Calls.back(), "close");
        EXPECT_EQ(ReadWhole(catalogue), "earlier\r\n");
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(site_.Path()))
            names.insert(item.path().filename());
        // Only the page and the untouched earlier catalogue remain, so no temporary file was left.
        EXPECT_EQ(names, (std::set<std::string>{"aaIndex.htm", "page.htm"}));
    }
}

// A link in the catalogue's place, planted by anyone who may write the
// folder, is replaced by the catalogue; the file it leads to stays as it was.
TEST_F(CatalogueJobTest, LinkInTheCataloguesPlaceIsReplacedNotWrittenThrough) {
    Page("page.htm", "Page");
    ScratchFolder elsewhere;
    const std::string victim = elsewhere.Write("notes.txt", "the user's own notes\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    // The catalogue's name is a symbolic link to a file that is not in the catalogued folder.
    ASSERT_EQ(::symlink(victim.c_str(), (site_ / "aaIndex.htm").c_str()), 0);

    TRecordingFace face;
    TCatalogueJob job(face, {"cat", site_ / "page.htm"});
    ASSERT_TRUE(job.RunCatalogue());

    EXPECT_EQ(ReadWhole(victim), "the user's own notes\n");
    struct stat st {};
    ASSERT_EQ(::lstat((site_ / "aaIndex.htm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The new catalogue must not have copied the target's 0600 mode.
    EXPECT_NE(st.st_mode & 0777, 0600u) << "the mode of the link's target was taken over";
    EXPECT_NE(ReadWhole(site_ / "aaIndex.htm").find("<A href=\"page.htm\">"), std::string::npos);
}

TEST_F(CatalogueJobTest, UnsavedCatalogueStaysHiddenAndIsNotListedAgain) {
    Page("page.htm", "Page");
    Settings("SaveCat=0\r\n");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        TRecordingFace face;
        TCatalogueJob job(face, {"cat", site_ / "page.htm"});
        ASSERT_TRUE(job.RunCatalogue());
        const std::string name = ExtractFileName(job.OutputFile);
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\$[0-9A-F]{1,4}\.htm)"))) << name;
        EXPECT_EQ(ExtractFilePath(job.OutputFile), site_.Path());
        const std::string content = ReadWhole(job.OutputFile);
        // Only the page is listed, never an earlier temporary catalogue.
        EXPECT_EQ(std::count(face.Calls.begin(), face.Calls.end(), "done page.htm"), 1);
        EXPECT_EQ(content.find("<A href=\"$"), std::string::npos) << content;
        // Reading one byte less than the buffer leaves a terminating zero in place.
        char attribute[64] = {};
        const ssize_t n =
            ::getxattr(job.OutputFile.c_str(), "user.DOSATTRIB", attribute, sizeof attribute - 1);
        ASSERT_GT(n, 0) << "no hidden attribute on " << job.OutputFile;
        // The attribute is hex text; bit 0x2 must be set for the file to count as hidden.
        EXPECT_NE(std::stoul(std::string(attribute, static_cast<size_t>(n)), nullptr, 16) & 0x2, 0u);
        if (run == 0)
            first = job.OutputFile;
        else
            EXPECT_NE(job.OutputFile, first);
    }
}

// A saved catalogue without write permission is one the user protected: the
// run fails with the error of the creation, as a write in place would, even
// though the folder would let a new copy be renamed over it.
TEST_F(CatalogueJobTest, ReadOnlyCatalogueIsNotReplaced) {
    Page("page.htm", "Page");
    const std::string earlier = site_.Write("aaIndex.htm", "protected\r\n");
    // The catalogue is read-only while its folder stays writable by everyone.
    ASSERT_EQ(::chmod(earlier.c_str(), 0444), 0);
    // Everything else is open to the ordinary user: only the mode protects it.
    ASSERT_EQ(::chmod(site_.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(program_.Path().c_str(), 0755), 0);
    const std::string page = site_ / "page.htm";
    // Returns no value when the test cannot switch to an ordinary user; otherwise it returns the
    // message and the face's last call.
    const auto result = test::AsOrdinaryUser([&page] {
        TRecordingFace face;
        TCatalogueJob job(face, {"cat", page});
        try {
            job.RunCatalogue();
        } catch (const Exception& e) {
            return e.Message() + " / " + face.Calls.back();
        }
        return std::string("no error");
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "File access denied: " + earlier + " / close");
    EXPECT_EQ(ReadWhole(earlier), "protected\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(earlier.c_str(), &st), 0);
    // The owner is unchanged, so the file was not replaced by a copy made by the ordinary user.
    EXPECT_EQ(st.st_uid, ::geteuid()) << "the catalogue was replaced by another user's copy";
    // Just the page and the protected catalogue remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(site_.Path()), {}), 2);
}

}  // namespace
}  // namespace quorvel
