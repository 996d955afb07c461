// The desktop install: "cmake --install" into a prefix with a blank in it,
// the context-menu entry that the installed program registers, and the
// removal of both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "support/fixtures.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::ChildRun;
using test::RunChild;

TEST(InstallTest, PutsQuorvelOnTheDesktopRunsItFromTheContextMenuAndTakesItAllOffAgain) {
    test::ScratchFolder scratch;
    const std::string root = fs::canonical(scratch.Path()).string() + "/";
    const std::string prefix = root + "my prefix";
    const std::map<std::string, std::string> xdg{{"XDG_DATA_HOME", root + "data"},
                                                 {"XDG_CONFIG_HOME", root + "config"},
                                                 {"XDG_CONFIG_DIRS", root + "etc"}};

    const ChildResult install =
        RunChild({QUORVEL_CMAKE, {"--install", QUORVEL_BUILD_DIR, "--prefix", prefix}, "", {}, {"DESTDIR"}});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    // One folder holds the program and its files; the PATH gets a link.
    const std::string program = prefix + "/lib/quorvel/quorvel";
    for (const std::string& file :
         {program, prefix + "/lib/quorvel/header.hc", prefix + "/lib/quorvel/footer.hc",
          prefix + "/share/icons/hicolor/scalable/apps/quorvel.svg", prefix + "/share/man/man1/quorvel.1"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    ASSERT_TRUE(fs::is_symlink(prefix + "/bin/quorvel"));
    EXPECT_EQ(fs::canonical(prefix + "/bin/quorvel").string(), program);

    // The applications menu entry starts the settings tool and is valid.
    const std::string entry = prefix + "/share/applications/quorvel.desktop";
    EXPECT_NE(test::ReadWhole(entry).find("\nExec=\"" + program + "\"\n"), std::string::npos)
        << test::ReadWhole(entry);
    const ChildResult validate = RunChild({"/usr/bin/desktop-file-validate", {entry}});
    EXPECT_EQ(validate.status, 0) << validate.out << validate.err;

    // Registered through the link, the entries name the real program, and
    // the file managers' script catalogues a folder whose name has blanks.
    ChildRun registerRun{prefix + "/bin/quorvel", {"--register"}, "", xdg, {}};
    const ChildResult registered = RunChild(registerRun);
    ASSERT_EQ(registered.status, 0) << registered.err;
    const std::string script = root + "data/nautilus/scripts/Quorvel";
    EXPECT_NE(test::ReadWhole(script).find("'" + program + "' 'cat'"), std::string::npos);
    const std::string site = root + "my  site";
    fs::create_directory(site);
    test::WriteFile(site + "/page.htm", "<title>A page</title>");
    const ChildResult run = RunChild({script, {site}, root, xdg, {"DISPLAY", "WAYLAND_DISPLAY"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::ReadWhole(site + "/aaIndex.htm").find("A page"), std::string::npos);

    // Unregistering and uninstalling leave the folders and nothing else.
    ChildRun unregisterRun = registerRun;
    unregisterRun.arguments = {"--unregister"};
    EXPECT_EQ(RunChild(unregisterRun).status, 0);
    EXPECT_FALSE(fs::exists(script));
    const ChildResult uninstall = RunChild(
        {QUORVEL_CMAKE,
         {"-DQUORVEL_BINARY_DIR=" QUORVEL_BUILD_DIR, "-P", QUORVEL_SOURCE_DIR "/cmake/uninstall.cmake"}});
    EXPECT_EQ(uninstall.status, 0) << uninstall.err;
    for (const auto& item : fs::recursive_directory_iterator(prefix)) {
        EXPECT_TRUE(item.is_directory()) << item.path() << " is left";
    }
}

}  // namespace
}  // namespace quorvel
