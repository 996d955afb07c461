// The built program where a display is named: on a real X server (Xvfb) it
// catalogues with its progress window; where the named display is not
// there, it says so in one line and catalogues in the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "support/fixtures.h"
#include "support/xvfb.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::ChildRun;
using test::ReadWhole;
using test::ScratchFolder;

// Each test gets its own copy of the built program with its two fragments beside it, a two-page
// site to catalogue, and a private runtime folder; Run clears every display variable first, so
// only a case's own choice reaches the program.
class DisplayChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !QUORVEL_PROGRAM_HAS_WINDOWS
        GTEST_SKIP() << "the program is built without windows";
#endif
    }

    DisplayChoiceTest() {
        program_path_ = program_ / "quorvel";
        fs::copy_file(QUORVEL_PROGRAM, program_path_);
        program_.Write("header.hc", "<html><body>\n");
        program_.Write("footer.hc", "</body></html>\n");
        for (const char* name : {"a.htm", "b.htm"})
            site_.Write(name, std::string("<title>") + name + "</title>\n");
        // Owner-only access, as a runtime folder is expected to have; a looser mode can make Qt
        // warn on standard error, and the offscreen case requires standard error to stay empty.
        fs::permissions(runtime_.Path(), fs::perms::owner_all);
    }

    ChildResult Run(const std::map<std::string, std::string>& display) {
        ChildRun run;
        run.program = program_path_;
        // A folder's path with "/x.y" added, as a file manager's action passes it, so the site
        // folder itself is catalogued.
        run.arguments = {"cat", site_ / "x.y"};
        run.unset = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};
        run.set = display;
        // Set after the case's variables, so no case can replace the runtime folder or the locale.
        run.set["XDG_RUNTIME_DIR"] = runtime_.Path();
        run.set["LC_ALL"] = "C";
        return test::RunChild(run);
    }

    ScratchFolder program_;
    ScratchFolder site_;
    ScratchFolder runtime_;
    std::string program_path_;
};

TEST_F(DisplayChoiceTest, ADisplayThatIsNotThereLeavesTheRunToTheTerminal) {
    const std::string absent = test::AbsentX11Display();
    struct Case {
        const char* name;
        std::map<std::string, std::string> display;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no X server", {{"DISPLAY", absent}}, "cannot open the X display " + absent},
        {"no Wayland socket",
         {{"WAYLAND_DISPLAY", "wayland-77"}},
         "cannot open the Wayland display wayland-77"},
        {"Qt asked for X11 without a server",
         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", absent}},
         "cannot open a display for the Qt platform xcb"},
        {"windows that nobody sees", {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink((site_ / "aaIndex.htm").c_str());
        const ChildResult result = Run(c.display);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(ReadWhole(site_ / "aaIndex.htm"), "<missing>");
        if (c.line.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            // One line; Qt's X11 platform plugin need not be installed, in
            // which case the line says so after the display's name.
            EXPECT_EQ(result.err.rfind("Quorvel Beta v 1c: " + c.line, 0), 0u) << result.err;
            // Exactly one line: the only newline is the last character, as in "x\n", where find
            // gives 1 and size() - 1 is 1.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
            EXPECT_NE(result.err.find("; working in the terminal."), std::string::npos) << result.err;
        }
    }
}

TEST_F(DisplayChoiceTest, OnARealXServerTheProgressWindowCataloguesAndEnds) {
    test::TXvfb server;
    // An empty display name means no server could be started.
    if (server.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const ChildResult result = Run({{"DISPLAY", server.Display()}});
    EXPECT_EQ(result.status, 0) << result.err;
    // With the server there, no fallback line appears at all.
    EXPECT_EQ(result.err.find("working in the terminal"), std::string::npos) << result.err;
    const std::string catalogue = ReadWhole(site_ / "aaIndex.htm");
    EXPECT_NE(catalogue.find("a.htm"), std::string::npos);
    EXPECT_NE(catalogue.find("b.htm"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
