// The built program, run without a display on fixture folders: a copy of it
// sits in a temporary folder with its settings file and fragments beside it,
// and the desktop's applications come from a temporary XDG tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "e2e/child_process.h"
#include "support/fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::ChildRun;
using test::ReadWhole;
using test::RunChild;
using test::ScratchFolder;
using test::SetLocalMtime;

const std::string kHeader = "<html><head><title>Index</title></head><body>\n<h1>Pages</h1>\n";
const std::string kFooter = "</body>\n</html>\n";
const std::string kTitle = "Quorvel Beta v 1c";

enum class Browser { None, ReadsAtOnce, HandsOff };

// The "Created : " line as the C locale writes it for a run that began at t.
std::string CreatedLine(time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0;
    std::strftime(text, sizeof text, midnight ? "%m/%d/%y" : "%m/%d/%y %H:%M:%S", &tm);
    return std::string("Created : ") + text + "<hr>";
}

std::vector<std::string> NamesIn(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const std::regex re(pattern);
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (std::regex_match(name, re)) names.push_back(name);
    }
    return names;
}

bool IsHidden(const std::string& path) {
    char value[64] = {};
    const ssize_t n = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    return n > 0 && (std::stoul(std::string(value, static_cast<size_t>(n)), nullptr, 16) & 0x2) != 0;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        programFolder_ = fs::canonical(program_.Path()).string() + "/";
        program_path_ = programFolder_ + "quorvel";
        fs::copy_file(QUORVEL_PROGRAM, program_path_);
        program_.Write("header.hc", kHeader);
        program_.Write("footer.hc", kFooter);
        // The desktop's applications and MIME associations: only what a test
        // puts here, with the system's MIME database to tell a page's type.
        fs::create_directories(xdg_ / "share/applications");
        fs::create_directories(xdg_ / "config");
        fs::create_directories(xdg_ / "home");
        fs::create_directories(xdg_ / "data-home");
        fs::create_directory_symlink("/usr/share/mime", xdg_ / "share/mime");
    }

    void Settings(const std::string& options) { program_.Write("quorvel.ini", "[Options]\r\n" + options); }

    // A page with a title, dated 15 June 2021 10:20:30; lines end in CR LF.
    std::string Page(const std::string& name, const std::string& title, ScratchFolder* where = nullptr) {
        ScratchFolder& folder = where ? *where : site_;
        const std::string path =
            folder.Write(name, "<html><head><title>" + title + "</title></head>\r\n<body>About " + title +
                                   "</body></html>\r\n");
        SetLocalMtime(path, 2021, 6, 15, 10, 20, 30);
        return path;
    }

    // Makes the desktop's default application for text/html a script that
    // copies the page it is given to CopyPath(), and notes each start.
    void InstallBrowser(Browser kind) {
        if (kind == Browser::None) return;
        const std::string copy =
            "cat \"$1\" > '" + CopyPath() + ".part' && mv '" + CopyPath() + ".part' '" + CopyPath() + "'";
        std::string script = "#!/bin/sh\necho started >> '" + xdg_ / "launched" + "'\n";
        // What a browser says belongs neither on our terminal nor among our output.
        script += "echo 'browser output'; echo 'browser warning' >&2\n";
        if (kind == Browser::ReadsAtOnce) script += copy + "\n";
        // Like a browser that hands the page to one already running: the
        // started process ends at once, the page is read half a second later.
        else
            script += "( sleep 0.5; " + copy + " ) </dev/null >/dev/null 2>&1 &\nexit 0\n";
        const std::string scriptPath = xdg_.Write("browser.sh", script);
        fs::permissions(scriptPath, fs::perms::owner_all);
        xdg_.Write("share/applications/quorvel-test-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + scriptPath +
                       " %f\nMimeType=text/html;\nTerminal=false\n");
        xdg_.Write("config/mimeapps.list",
                   "[Default Applications]\ntext/html=quorvel-test-browser.desktop\n");
    }
    std::string CopyPath() const { return xdg_ / "copy.htm"; }
    bool BrowserStarted() const { return ReadWhole(xdg_ / "launched") != "<missing>"; }

    ChildRun Run(std::vector<std::string> arguments, std::string directory = "") {
        ChildRun run;
        run.program = program_path_;
        run.arguments = std::move(arguments);
        run.directory = std::move(directory);
        run.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_RUNTIME_DIR"};
        run.set = {
            {"LC_ALL", "C"},
            {"HOME", xdg_ / "home"},
            {"XDG_DATA_HOME", xdg_ / "data-home"},
            {"XDG_DATA_DIRS", xdg_ / "share"},
            {"XDG_CONFIG_HOME", xdg_ / "config"},
            {"XDG_CONFIG_DIRS", xdg_ / "config-dirs"},
            // No session bus: nothing outside the test tree can be asked to open a page.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + xdg_ / "no-bus"},
        };
        return run;
    }

    ScratchFolder program_;
    ScratchFolder site_;
    ScratchFolder xdg_;
    std::string programFolder_;
    std::string program_path_;
};

TEST_F(ProgramTest, DefaultsSaveTheCatalogueInReverseScanOrderWithCrLf) {
    Page("b.htm", "Bravo");
    Page("A.htm", "Alpha");
    Page("c.html", "Charlie");
    InstallBrowser(Browser::ReadsAtOnce);

    const time_t before = std::time(nullptr);
    const ChildResult r = RunChild(Run({"cat", site_ / "b.htm"}));
    const time_t after = std::time(nullptr);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, site_ / "aaIndex.htm\n");
    EXPECT_EQ(r.err, "");  // standard error is no terminal: no progress

    auto entry = [&](const std::string& name, const std::string& title) {
        return "<p><A href=\"" + name + "\"><b>" + title + "</b></A>\r\n<br><b>File : </b>" + name +
               "  06/15/21   " + std::to_string(fs::file_size(site_ / name)) + " bytes\r\n";
    };
    const std::string entries =
        entry("c.html", "Charlie") + entry("b.htm", "Bravo") + entry("A.htm", "Alpha");
    std::set<std::string> allowed;
    for (time_t t = before; t <= after; ++t)
        allowed.insert("<html><head><title>Index</title></head><body>\r\n<h1>Pages</h1>\r\n" +
                       CreatedLine(t) + "\r\n" + entries + "</body>\r\n</html>\r\n");
    const std::string written = ReadWhole(site_ / "aaIndex.htm");
    EXPECT_EQ(allowed.count(written), 1u) << written;
    EXPECT_FALSE(IsHidden(site_ / "aaIndex.htm"));
    EXPECT_FALSE(BrowserStarted());  // the job's default opens nothing
}

TEST_F(ProgramTest, ShippedFragmentsMakeACompletePageThatForbidsScripts) {
    fs::copy_file(QUORVEL_DATA_DIR "header.hc", program_ / "header.hc", fs::copy_options::overwrite_existing);
    fs::copy_file(QUORVEL_DATA_DIR "footer.hc", program_ / "footer.hc", fs::copy_options::overwrite_existing);
    Page("p.htm", "A <i>styled</i> title");
    const ChildResult r = RunChild(Run({"cat", site_ / "p.htm"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = ReadWhole(site_ / "aaIndex.htm");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n", 0), 0u) << page.substr(0, 80);
    EXPECT_TRUE(page.ends_with("</html>\r\n"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_TRUE(std::regex_search(
        page, std::regex("http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';")));
    EXPECT_EQ(page.find("script-src"), std::string::npos);
    EXPECT_NE(page.find("<A href=\"p.htm\"><b>A <i>styled</i> title</b></A>"), std::string::npos);
    // Every line ends in CR LF, whatever the fragments' own line ends.
    EXPECT_EQ(std::regex_search(page, std::regex("[^\r]\n")), false);
}

// Takes a string that GLib allocated, and frees it.
std::string TakeGString(gchar* text) {
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

// The policy admits the header's own style block by its hash and no other
// style: an edit of the block without a new hash would leave the catalogue
// unstyled (scripts/header-style-hash.py prints the hash to put there).
TEST_F(ProgramTest, ShippedHeaderPolicyAdmitsExactlyItsOwnStyleBlock) {
    // A browser hashes the block as it reads it: CR LF and CR become LF.
    const std::string header =
        std::regex_replace(ReadWhole(QUORVEL_DATA_DIR "header.hc"), std::regex("\r\n?"), "\n");
    std::smatch style;
    ASSERT_TRUE(std::regex_search(header, style, std::regex("<style>([\\s\\S]*?)</style>")));
    const std::regex opening("<style");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(header.begin(), header.end(), opening), std::sregex_iterator()),
        1);
    const std::string block = style[1];
    const std::string hex = TakeGString(
        g_compute_checksum_for_string(G_CHECKSUM_SHA256, block.data(), static_cast<gssize>(block.size())));
    std::string digest;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        digest += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    const std::string hash =
        TakeGString(g_base64_encode(reinterpret_cast<const guchar*>(digest.data()), digest.size()));

    std::smatch policy;
    ASSERT_TRUE(std::regex_search(header, policy,
                                  std::regex("http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\"")));
    const std::string directives = policy[1];
    EXPECT_NE(directives.find("style-src 'sha256-" + hash + "';"), std::string::npos)
        << directives << "\nthe style block hashes to sha256-" << hash;
    EXPECT_EQ(directives.find("unsafe-inline"), std::string::npos);
    EXPECT_NE(directives.find("base-uri 'none'"), std::string::npos)
        << "a title's <base> would move every link";
}

TEST_F(ProgramTest, UnsavedCatalogueWithoutBrowserStaysHiddenAndIsNotListedAgain) {
    Page("page.htm", "Page");
    Settings("SaveCat=0\r\nOpenBrowser=0\r\n");
    std::vector<std::string> temporaries;
    for (int run = 0; run < 2; ++run) {
        const ChildResult r = RunChild(Run({"cat", site_ / "page.htm"}));
        ASSERT_EQ(r.status, 0) << r.err;
        const auto names = NamesIn(site_.Path(), R"(\$[0-9A-F]{1,4}\.htm)");
        ASSERT_EQ(names.size(), static_cast<size_t>(run + 1));
        for (const auto& name : names) {
            EXPECT_TRUE(IsHidden(site_ / name)) << name;
            // Neither catalogue lists a temporary one.
            EXPECT_EQ(ReadWhole(site_ / name).find("href=\"$"), std::string::npos) << name;
        }
    }
    EXPECT_FALSE(fs::exists(site_ / "aaIndex.htm"));
}

TEST_F(ProgramTest, OpenedCatalogueIsReadByTheBrowserBeforeATemporaryOneIsDeleted) {
    struct Case {
        const char* name;
        Browser browser;
        bool saveCat;
    };
    const Case cases[] = {
        {"temporary, browser reads at once", Browser::ReadsAtOnce, false},
        {"temporary, browser hands off and reads later", Browser::HandsOff, false},
        {"saved, browser reads at once", Browser::ReadsAtOnce, true},
    };
    Page("page.htm", "Page");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(CopyPath());
        fs::remove(site_ / "aaIndex.htm");
        InstallBrowser(c.browser);
        Settings(std::string("OpenBrowser=1\r\nSaveCat=") + (c.saveCat ? "1" : "0") + "\r\n");

        const ChildResult r = RunChild(Run({"cat", site_ / "page.htm"}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // A saved catalogue is named; a temporary one is gone once the browser has it.
        EXPECT_EQ(r.out, c.saveCat ? site_ / "aaIndex.htm\n" : "");
        EXPECT_TRUE(BrowserStarted());
        // A temporary catalogue is gone once the program has ended; a saved one stays.
        EXPECT_TRUE(NamesIn(site_.Path(), R"(\$.*)").empty());
        EXPECT_EQ(fs::exists(site_ / "aaIndex.htm"), c.saveCat);

        // The browser got the whole page: it could still open the file when it read it.
        std::string copy;
        for (int i = 0; i < 100 && (copy = ReadWhole(CopyPath())) == "<missing>"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(copy.rfind("<html><head><title>Index</title>", 0), 0u) << copy;
        EXPECT_TRUE(copy.ends_with("</body>\r\n</html>\r\n")) << copy;
        EXPECT_NE(copy.find("<A href=\"page.htm\"><b>Page</b></A>"), std::string::npos);
        if (c.saveCat) {
            EXPECT_EQ(copy, ReadWhole(site_ / "aaIndex.htm"));
        }
    }
}

TEST_F(ProgramTest, FailuresAreReportedOnStandardErrorWithStatusOne) {
    struct Case {
        const char* name;
        std::string settings;
        std::function<void()> arrange;
        std::string message;
        std::string target;  // the catalogue that must come through untouched
    };
    Page("page.htm", "Page");
    const Case cases[] = {
        {"no application for pages", "OpenBrowser=1\r\nSaveCat=0\r\n", [] {}, "Error opening file", ""},
        {"missing header", "", [&] { fs::remove(program_ / "header.hc"); },
         "Cannot open file " + programFolder_ + "header.hc", "aaIndex.htm"},
        {"missing footer", "", [&] { fs::remove(program_ / "footer.hc"); },
         "Cannot open file " + programFolder_ + "footer.hc", "aaIndex.htm"},
        // As root, permissions stop nothing: a folder in the catalogue's place does.
        {"catalogue name taken by a folder", "OutPutFile=taken.htm\r\n",
         [&] { fs::create_directory(site_ / "taken.htm"); }, "File access denied: " + (site_ / "taken.htm"),
         "aaIndex.htm"},
        {"catalogue path through a regular file", "OutPutFile=page.htm/aaIndex.htm\r\n", [] {},
         "Invalid filename: " + (site_ / "page.htm/aaIndex.htm"), "aaIndex.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        program_.Write("header.hc", kHeader);
        program_.Write("footer.hc", kFooter);
        Settings(c.settings);
        if (!c.target.empty()) site_.Write(c.target, "earlier catalogue\r\n");
        c.arrange();

        const ChildResult r = RunChild(Run({"cat", site_ / "page.htm"}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, kTitle + ": " + c.message + ".\n");
        EXPECT_EQ(r.out, "");
        if (!c.target.empty()) {
            EXPECT_EQ(ReadWhole(site_ / c.target), "earlier catalogue\r\n");
        }
        // No temporary catalogue and no half-written file stays behind.
        for (const auto& item : fs::directory_iterator(site_.Path())) {
            const std::string name = item.path().filename().string();
            EXPECT_TRUE(name == "page.htm" || name == c.target || name == "taken.htm") << name;
        }
        fs::remove(site_ / "taken.htm");
    }
}

TEST_F(ProgramTest, PathPiecesAreJoinedAndTheirFolderCatalogued) {
    ScratchFolder base;
    fs::create_directories(base / "My Site");
    fs::create_directories(base / "Web Pages");
    const std::string myPage = base.Write("My Site/index.htm", "<title>Home</title>\r\n");
    base.Write("Web Pages/one.htm", "<title>One</title>\r\n");
    // A folder that happens to be called "x.y" changes nothing for the
    // file manager's actions, which add that name to a folder's path.
    fs::create_directories(base / "Web Pages/x.y");
    struct Case {
        std::vector<std::string> arguments;
        std::string directory;
        std::string catalogued;  // the folder that receives aaIndex.htm
    };
    const Case cases[] = {
        // A file chosen in the file manager, its path in pieces.
        {{"cat", base / "My", "Site/index.htm"}, "", base / "My Site/"},
        // A folder chosen in the file manager: its path and "/x.y".
        {{"cat", base / "Web", "Pages/x.y"}, "", base / "Web Pages/"},
        // A folder named at a terminal, without "/x.y": that folder, never the one above.
        {{"cat", base / "My", "Site"}, "", base / "My Site/"},
        {{"cat", base / "Web Pages/"}, "", base / "Web Pages/"},
        {{"cat", "."}, base / "My Site", base / "My Site/"},
        // A path that does not exist: its folder part, as before.
        {{"cat", base / "My Site/gone.htm"}, "", base / "My Site/"},
        // "cat" alone: the current directory.
        {{"cat"}, base / "Web Pages", base / "Web Pages/"},
        // A colon is part of a name, not a separator.
        {{"cat", "a:b.htm"}, base / "My Site", base / "My Site/"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const ChildResult r = RunChild(Run(c.arguments, c.directory));
        EXPECT_EQ(r.status, 0) << r.err;
        // Standard output holds the full path of the catalogue, and nothing else.
        EXPECT_EQ(r.out, c.catalogued + "aaIndex.htm\n");
        const std::string page = ReadWhole(c.catalogued + "aaIndex.htm");
        EXPECT_NE(page.find("<A href=\""), std::string::npos) << page;
        EXPECT_EQ(NamesIn(base.Path(), ".*").size(), 2u);  // nothing beside the two folders
        fs::remove(c.catalogued + "aaIndex.htm");
    }
}

TEST_F(ProgramTest, ModeWordsAndOptions) {
    Page("page.htm", "Page");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string outStart;  // standard output begins with this
        std::string errStart;
        bool fullOutput = false;  // standard output is /dev/full, which takes nothing
    };
    const auto unknown = [](const std::string& shown) {
        return kTitle + ": Unknown mode \"" + shown +
               "\": the modes are \"cat\" and \"pause\"; see \"quorvel --help\".";
    };
    const Case cases[] = {
        // A word that is no mode creates and writes nothing, and says so:
        // a typo must not look like a finished job.
        {{"Cat", site_ / "page.htm"}, 2, "", unknown("Cat")},
        {{"CAT", site_ / "page.htm"}, 2, "", unknown("CAT")},
        {{"catt", site_ / "page.htm"}, 2, "", unknown("catt")},
        {{"-h"}, 2, "", unknown("-h")},
        {{"--verbose"}, 2, "", unknown("--verbose")},
        {{""}, 2, "", unknown("")},
        {{"\033[2Jcat"}, 2, "", unknown("?[2Jcat")},
        {{"--help"}, 0, "Usage: quorvel [cat | pause] [PATH...]\n", ""},
        {{"--version"}, 0, kTitle + " (quorvel ", ""},
        // A text that cannot be written is no success.
        {{"--help"}, 1, "", kTitle + ": Disk full: standard output.", true},
        {{"--version"}, 1, "", kTitle + ": Disk full: standard output.", true},
        {{}, 2, "", kTitle + ": The settings dialog needs a display"},
        {{"pause", site_ / "page.htm"}, 2, "", kTitle + ": The settings dialog needs a display"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        SCOPED_TRACE(shown + (c.fullOutput ? " > /dev/full" : ""));
        ChildRun run = Run(c.arguments);
        if (c.fullOutput) {
            run.arguments.insert(run.arguments.begin(),
                                 {"-c", "exec \"$0\" \"$@\" > /dev/full", run.program});
            run.program = "/bin/sh";
        }
        const ChildResult r = RunChild(run);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        if (c.outStart.empty()) {
            EXPECT_EQ(r.out, "");
        }
        if (c.errStart.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // one line
        }
        EXPECT_EQ(NamesIn(site_.Path(), ".*"), std::vector<std::string>{"page.htm"});
    }
    const ChildResult help = RunChild(Run({"--help"}));
    EXPECT_NE(help.out.find(programFolder_), std::string::npos) << "the usage names the folder of the files";
    for (const char* file : {"quorvel.ini", "header.hc", "footer.hc"})
        EXPECT_NE(help.out.find(file), std::string::npos);
}

TEST_F(ProgramTest, ProgressOnATerminalAndCtrlCCancelsWithoutWriting) {
    ScratchFolder many;
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.htm", i);
        many.Write(name, "<html><head><title>Page " + std::to_string(i) + "</title></head></html>\r\n");
    }
    struct Case {
        const char* name;
        bool interrupt;
        int status;
    };
    for (const Case c : {Case{"left alone", false, 0}, Case{"Ctrl-C", true, 130}}) {
        SCOPED_TRACE(c.name);
        ChildRun run = Run({"cat", many / "p0000.htm"});
        run.stderrTerminal = true;
        bool sent = false;
        if (c.interrupt) {
            // The first thing drawn is the folder, before any page is read:
            // a Ctrl-C from then on must stop the run after some page.
            run.onStderr = [&](pid_t pid, const std::string& err) {
                if (!sent && err.find(many.Path()) != std::string::npos) {
                    ::kill(pid, SIGINT);
                    sent = true;
                }
            };
        }
        const ChildResult r = RunChild(run);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(sent, c.interrupt);
        EXPECT_EQ(r.err.rfind("\r" + many.Path(), 0), 0u) << r.err.substr(0, 200);
        EXPECT_EQ(r.err.find(kTitle), std::string::npos) << "a cancel is never reported";
        EXPECT_EQ(fs::exists(many / "aaIndex.htm"), !c.interrupt);
        EXPECT_EQ(r.out, c.interrupt ? "" : many / "aaIndex.htm\n");
        if (c.interrupt) {
            EXPECT_TRUE(r.err.ends_with("\r\033[K")) << "the progress line is cleared at the end";
        } else {
            EXPECT_NE(r.err.find("p1999.htm [################] 2000/2000 100%"), std::string::npos)
                << "the last page is drawn";
            // The line is cleared, and one summary line stays.
            EXPECT_TRUE(std::regex_search(
                r.err, std::regex("\r\033\\[KCatalogued 2000 pages in [0-9]+\\.[0-9]{2} s\\.\r?\n$")))
                << r.err.substr(r.err.size() > 200 ? r.err.size() - 200 : 0);
        }
        fs::remove(many / "aaIndex.htm");
        EXPECT_EQ(NamesIn(many.Path(), ".*").size(), 2000u);
    }
}

}  // namespace
}  // namespace quorvel
