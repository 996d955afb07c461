/*
 * Tests the path helpers: splitting a path at its last "/" into a folder that keeps the slash and
 * a name, finding the running program's path with links resolved, and moving its folder for tests.
 * The override test ends by passing an empty folder, which brings back the real path for the tests
 * that follow.
 */
#include "platform/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace quorvel {
namespace {

TEST(ProgramPath, SplitsAtTheLastSlashOnly) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/home/u/site/index.htm", "/home/u/site/", "index.htm"},
        {"index.htm", "", "index.htm"},
        {"/home/u/site/", "/home/u/site/", ""},
        {"/", "/", ""},
        {"", "", ""},
        {"site/a:b.htm", "site/", "a:b.htm"},  // ":" and "\" are ordinary bytes here
        {"site/a\\b.htm", "site/", "a\\b.htm"},
        {"c:\\x.y", "", "c:\\x.y"},
        {"//two//slashes", "//two//", "slashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
    }
}

TEST(ProgramPath, IsTheRunningProgramWithLinksResolved) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // realpath returning the same string shows that no link, "." or ".." is left in the path.
    char* real = realpath(path.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(path, real);
    std::free(real);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ProgramFolder(), ExtractFilePath(path));
    // The folder ends in "/", so folder plus name gives back the full path.
    EXPECT_EQ(ProgramFolder().back(), '/');
}

TEST(ProgramPath, TestsCanPlaceTheFolderElsewhere) {
    const std::string real = ProgramPath();
    // A folder given without the final "/" gets one, so both spellings yield "/srv/copy/".
    SetProgramFolderForTesting("/srv/copy");
    EXPECT_EQ(ProgramFolder(), "/srv/copy/");
    EXPECT_EQ(ProgramPath(), "/srv/copy/" + ExtractFileName(real));
    SetProgramFolderForTesting("/srv/copy/");
    EXPECT_EQ(ProgramFolder(), "/srv/copy/");
    SetProgramFolderForTesting("");
    EXPECT_EQ(ProgramPath(), real);
}

}  // namespace
}  // namespace quorvel
