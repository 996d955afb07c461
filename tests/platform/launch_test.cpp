// Launching documents with the desktop's default applications, waiting for
// the started process, and watching a temporary document for its read.
//
// The lookups are GIO's own, over a desktop of the test's making: two
// applications (a "browser" for text/html and an "editor" for text/plain),
// both one shell script that writes down what it was given and then behaves
// as the test asks. The system's MIME database is used as it is; no system
// application is visible.

#include "platform/launch.h"
#include "platform/errors.h"
#include "support/fake_desktop.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

using test::Desktop;
using test::FakeDesktop;
using test::ReadWhole;
using test::Recorded;
using test::ScratchFolder;
using Clock = std::chrono::steady_clock;

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string CurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class LaunchTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (!Desktop()) Desktop() = std::make_unique<FakeDesktop>();
        Desktop()->Enter();
    }
    static void TearDownTestSuite() {
        if (Desktop()) Desktop()->Leave();
    }

protected:
    void SetUp() override {
        static int serial = 0;
        record_ = Desktop()->Root() + "records/" + std::to_string(++serial);
        setenv("QUORVEL_TEST_RECORD", record_.c_str(), 1);
        setenv("QUORVEL_TEST_MODE", "record", 1);
    }
    void TearDown() override { unsetenv("QUORVEL_TEST_MODE"); }

    static FakeDesktop& Fake() { return *Desktop(); }
    std::string record_;
};

// --- Which application starts, on what, and where ---------------------------

struct OpenCase {
    const char* label;
    // Directory and file name as the caller passes them; "{site}" and
    // "{root}" stand for the test's folders, "{cwd}" for the current one.
    const char* directory;
    const char* fileName;
    const char* parameters;
    const char* role;          // which application must start
    const char* expectedPath;  // the one argument it must get; "" for none
    const char* expectedCwd;
    bool enterSite = false;  // run the launch with the site as current directory
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.label; }

std::string Expand(std::string text) {
    const std::pair<const char*, std::string> marks[] = {
        {"{site}", Desktop()->Site()},
        {"{root}", Desktop()->Root()},
        {"{cwd}", CurrentDirectory()},
    };
    for (const auto& [mark, value] : marks) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, std::string(mark).size(), value);
        }
    }
    return text;
}

const char kHostileName[] = "a b \"c\" $(touch pwned) 'd' `touch pwned2`;x.htm";

const OpenCase kOpenCases[] = {
    {"PageInDirectory", "{site}", "index.htm", "", "browser", "{site}/index.htm", "{site}"},
    {"DirectoryWithTrailingSlash", "{site}/", "index.htm", "", "browser", "{site}/index.htm", "{site}"},
    {"AbsoluteNameIgnoresDirectory", "{root}other", "{site}/index.htm", "", "browser", "{site}/index.htm",
     "{root}other"},
    {"LongUpperCaseExtension", "{site}", "PAGE.HTML", "", "browser", "{site}/PAGE.HTML", "{site}"},
    {"RelativeToCurrentDirectory", "", "index.htm", "", "browser", "{site}/index.htm", "{site}", true},
    {"ParametersNotPassedToDocument", "{site}", "index.htm", "--kiosk evil", "browser", "{site}/index.htm",
     "{site}"},
    {"HostileNameIsOneArgument", "{site}", kHostileName, "", "browser",
     "{site}/a b \"c\" $(touch pwned) 'd' `touch pwned2`;x.htm", "{site}"},
    {"NotepadWithTrailingBlank", "", "notepad.exe ", "{root}header.hc", "editor", "{root}header.hc", "{cwd}"},
    {"NotepadWithoutBlank", "", "notepad.exe", "{root}header.hc", "editor", "{root}header.hc", "{cwd}"},
    {"NotepadOnFileNotYetMade", "", "notepad.exe ", "{root}footer.hc", "editor", "{root}footer.hc", "{cwd}"},
    {"NotepadHostileParameterIsOneArgument", "", "notepad.exe ",
     "{site}/a b \"c\" $(touch pwned) 'd' `touch pwned2`;x.htm", "editor",
     "{site}/a b \"c\" $(touch pwned) 'd' `touch pwned2`;x.htm", "{cwd}"},
    {"NotepadWithoutParametersOpensEmpty", "", "notepad.exe ", "", "editor", "", "{cwd}"},
    {"NotepadRelativeParameterInDirectory", "{site}", "notepad.exe ", "index.htm", "editor",
     "{site}/index.htm", "{site}"},
};

class LaunchOpens : public LaunchTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(LaunchOpens, StartsTheDefaultApplicationOnTheDocument) {
    const OpenCase& c = GetParam();
    Fake().Write("site/index.htm", "<html><title>Index</title></html>");
    Fake().Write("site/PAGE.HTML", "<html><title>Upper</title></html>");
    Fake().Write(std::string("site/") + kHostileName, "<html></html>");
    Fake().Write("header.hc", "<html><body>");
    unlink((Fake().Root() + "footer.hc").c_str());

    const std::string before = CurrentDirectory();
    if (c.enterSite) {
        ASSERT_EQ(chdir(Fake().Site().c_str()), 0);
    }
    const std::string directory = Expand(c.directory);
    const std::string fileName = Expand(c.fileName);
    const std::string parameters = Expand(c.parameters);
    std::vector<std::string> expected = {c.role, Expand(c.expectedCwd)};
    if (*c.expectedPath) expected.push_back(Expand(c.expectedPath));
    TProcessHandle handle;
    try {
        handle = LaunchDocument(directory, fileName, parameters, SW_SHOWMAXIMIZED);
    } catch (...) {
        if (c.enterSite) (void)!chdir(before.c_str());
        throw;
    }
    if (c.enterSite) {
        ASSERT_EQ(chdir(before.c_str()), 0);
    }

    ASSERT_TRUE(handle) << "no process to wait for";
    handle.Wait();
    EXPECT_EQ(Recorded(record_), expected);
    for (const char* planted : {"pwned", "pwned2"}) {
        EXPECT_FALSE(Exists(Fake().Site() + "/" + planted)) << planted;
        EXPECT_FALSE(Exists(before + "/" + planted)) << planted;
    }
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchOpens, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Documents that cannot be opened ----------------------------------------

struct FailCase {
    const char* label;
    const char* directory;  // under the test's root
    const char* fileName;
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.label; }

const FailCase kFailCases[] = {
    {"MissingPage", "site", "absent.htm"},
    {"MissingFolder", "no-such-folder", "index.htm"},
    {"TypeWithoutApplication", "site", "data.qvunknown"},
    {"NoFileName", "site", ""},
};

class LaunchFails : public LaunchTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LaunchFails, RaisesErrorOpeningFileAndStartsNothing) {
    const FailCase& c = GetParam();
    Fake().Write("site/data.qvunknown", std::string("\x01\x02\x00\xff binary", 11));
    try {
        LaunchDocument(Fake().Root() + c.directory, c.fileName, "", SW_SHOWMAXIMIZED);
        FAIL() << "the launch went ahead";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Error opening file");
    }
    EXPECT_TRUE(Recorded(record_).empty());
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchFails, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Waiting for the started process ----------------------------------------

// No child of this process may be left over, a zombie included.
bool NoChildrenLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(LaunchTest, WaitBlocksUntilTheApplicationEnds) {
    Fake().Write("site/index.htm", "<html></html>");
    setenv("QUORVEL_TEST_MODE", "sleep", 1);
    const auto start = Clock::now();
    TProcessHandle handle = LaunchDocument(Fake().Site(), "index.htm", "", SW_SHOWMAXIMIZED);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(Exists(record_ + ".done")) << "the launch itself waited";
    handle.Wait();
    EXPECT_TRUE(Exists(record_ + ".done"));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(350));
    EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(LaunchTest, HandleClosedWithoutWaitLeavesNoZombie) {
    Fake().Write("header.hc", "<html><body>");
    {
        TProcessHandle handle = LaunchDocument("", "notepad.exe ", Fake().Root() + "header.hc", SW_SHOW);
        ASSERT_TRUE(handle);
        handle.Close();
        EXPECT_FALSE(handle);
    }
    // The editor ends by itself a moment later; nothing of it may stay.
    for (int i = 0; i < 100 && !Exists(record_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(Exists(record_));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(NoChildrenLeft());
}

// --- Watching a temporary document for its read -----------------------------

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

struct WatchCase {
    const char* label;
    const char* mode;     // what the fake browser does
    bool readBeforeExit;  // read by the time the launched process has ended
    int timeoutMs;        // the wait after the process has ended
    bool expectRead;
};

void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.label; }

const WatchCase kWatchCases[] = {
    {"BrowserReadsThePage", "read", true, 5000, true},
    {"HandedToRunningBrowser", "handoff", false, 5000, true},
    {"NobodyReads", "record", false, 200, false},
};

class LaunchWatch : public LaunchTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(LaunchWatch, TemporaryPageIsKeptUntilRead) {
    const WatchCase& c = GetParam();
    const std::string page = Fake().Write("site/$1A2B.htm", "<html><title>Catalogue</title>");
    setenv("QUORVEL_TEST_MODE", c.mode, 1);
    {
        TFileReadWatch watch(page);
        TProcessHandle handle = LaunchDocument(Fake().Site(), "$1A2B.htm", "", SW_SHOWMAXIMIZED);
        ASSERT_TRUE(handle);
        handle.Wait();
        EXPECT_EQ(watch.WaitForRead(0), c.readBeforeExit);
        const auto start = Clock::now();
        EXPECT_EQ(watch.WaitForRead(c.timeoutMs), c.expectRead);
        const auto waited = Clock::now() - start;
        if (c.expectRead) {
            EXPECT_LT(waited, std::chrono::milliseconds(c.timeoutMs)) << "waited out the limit";
            EXPECT_TRUE(watch.WaitForRead(0)) << "a read once seen stays seen";
        } else {
            EXPECT_GE(waited, std::chrono::milliseconds(c.timeoutMs - 10));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchWatch, ::testing::ValuesIn(kWatchCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Opens and closes that this process makes itself show how the watch counts.
TEST(FileReadWatch, CountsOnlyOpensMadeAfterTheWatchStarted) {
    ScratchFolder folder;
    const std::string page = folder.Write("page.htm", "<html>");
    const int fdsBefore = OpenDescriptors();
    {
        // The writer's handle, open before the watch began, closes: no read.
        const int writer = open(page.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        TFileReadWatch watch(page);
        close(writer);
        EXPECT_FALSE(watch.WaitForRead(50));

        // A reader that has opened the page and not yet let go of it is still
        // reading.
        const int reader = open(page.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_FALSE(watch.WaitForRead(50));
        close(reader);
        EXPECT_TRUE(watch.WaitForRead(1000));
    }
    EXPECT_EQ(OpenDescriptors(), fdsBefore) << "the watch left a descriptor open";
}

TEST(FileReadWatch, GivesUpAtOnceOnAFileThatIsGone) {
    struct GoneCase {
        const char* label;
        bool existsAtStart;
    };
    const GoneCase cases[] = {{"MissingFromTheStart", false}, {"DeletedWhileWatched", true}};
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder folder;
        const std::string page = folder / "page.htm";
        if (c.existsAtStart) folder.Write("page.htm", "<html>");
        TFileReadWatch watch(page);
        if (c.existsAtStart) {
            ASSERT_EQ(unlink(page.c_str()), 0);
        }
        const auto start = Clock::now();
        EXPECT_FALSE(watch.WaitForRead(5000));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    }
}

}  // namespace
}  // namespace quorvel
