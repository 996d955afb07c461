#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_search.h"
#include "support/fail_call.h"
#include "support/fixtures.h"
#include "support/in_child.h"

namespace quorvel {
namespace {

using test::HangGuard;
using test::ReadWhole;
using test::ScratchFolder;

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

struct SplitCase {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
};

class SplitTextLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextLinesTest, Lines) { EXPECT_EQ(SplitTextLines(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    LineRules, SplitTextLinesTest,
    ::testing::Values(
        SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
        SplitCase{"LoneLf", "a\nb\n", {"a", "b"}}, SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}}, SplitCase{"NoFinalEnd", "a\nlast", {"a", "last"}},
        SplitCase{"EmptyLinesKept", "\n\nx\n", {"", "", "x"}}, SplitCase{"OnlyLineEnd", "\r\n", {""}},
        SplitCase{"Empty", "", {}}, SplitCase{"NulMidLine", std::string("ab\ncd\0ef\ngh", 11), {"ab", "cd"}},
        SplitCase{"NulAtStart", std::string("\0abc", 4), {}},
        SplitCase{"NulAfterCr", std::string("a\r\0\nb", 5), {"a"}},
        SplitCase{"HighBytesUntouched", "\xC3\xA9\t \x7F\n", {"\xC3\xA9\t \x7F"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

TEST(ReadFile, ReadsSeeksAndCountsBytes) {
    ScratchFolder dir;
    const std::string path = dir.Write("page.htm", "0123456789");
    const TReadFileStats before = ReadFileStats();

    TReadFile file;
    file.Open(path);
    ASSERT_TRUE(file.IsOpen());
    char buffer[16] = {};
    ASSERT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    file.Seek(7);
    ASSERT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u) << "0 at the end";
    file.Seek(0);
    EXPECT_EQ(file.Read(buffer, 2), 2u);

    EXPECT_EQ(ReadFileStats().Opens - before.Opens, 1u);
    EXPECT_EQ(ReadFileStats().BytesRead - before.BytesRead, 9u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST(ReadFile, ClosedFileAndBadSeekRaise) {
    ScratchFolder dir;
    const std::string path = dir.Write("page.htm", "abc");
    TReadFile file;
    char byte;
    try {
        file.Read(&byte, 1);
        FAIL() << "read of a closed file succeeded";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorInvalidHandle);
    }
    file.Open(path);
    try {
        file.Seek(-1);
        FAIL() << "seek before the start succeeded";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorInvalidParameter);
    }
}

TEST(ReadFile, RefusesWhatCannotBeOpenedOrIsNoRegularFile) {
    ScratchFolder dir;
    dir.Write("file", "x");
    ASSERT_EQ(mkdir((dir / "folder.htm").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.htm").c_str(), 0644), 0);  // no writer ever comes
    ASSERT_EQ(symlink("/dev/null", (dir / "null.htm").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir / "zero.htm").c_str()), 0);
    ASSERT_EQ(symlink("loop.htm", (dir / "loop.htm").c_str()), 0);

    struct Case {
        const char* name;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing.htm", kErrorFileNotFound, "File not found"},
        {"missing/inside.htm", kErrorPathNotFound, "Invalid filename"},
        {"file/inside.htm", kErrorPathNotFound, "Invalid filename"},
        {"folder.htm", kErrorAccessDenied, "File access denied"},
        {"fifo.htm", kErrorAccessDenied, "File access denied"},
        {"null.htm", kErrorAccessDenied, "File access denied"},
        {"zero.htm", kErrorAccessDenied, "File access denied"},
        {"loop.htm", kErrorPathNotFound, "Invalid filename"},
    };
    const TReadFileStats before = ReadFileStats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard;
        TReadFile file;
        try {
            file.Open(dir / c.name);
            ADD_FAILURE() << "opened";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            // The message names the file, so the user can tell which one is meant.
            EXPECT_EQ(e.Message(), std::string(c.message) + ": " + (dir / c.name));
        }
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadFileStats().Opens, before.Opens) << "a refused open is not counted";
}

TEST(ReadFile, ReopeningClosesThePreviousFile) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", "first");
    const std::string b = dir.Write("b", "second");
    TReadFile file;
    file.Open(a);
    file.Open(b);
    char buffer[16];
    const size_t got = file.Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got), "second");
}

TEST(LoadTextLines, ReadsLinesOfAFile) {
    ScratchFolder dir;
    const std::string path = dir.Write("header.hc", std::string("<html>\r\n<body>\rtail\0ignored\n", 28));
    EXPECT_EQ(LoadTextLines(path), (std::vector<std::string>{"<html>", "<body>", "tail"}));
    // Larger than one read, so the pieces must join across reads.
    std::string big;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        expected.push_back("line " + std::to_string(i));
        big += expected.back() + "\r\n";
    }
    EXPECT_EQ(LoadTextLines(dir.Write("big.hc", big)), expected);
}

// A fragment read in short pieces or interrupted reads the same lines; a
// read that fails part way raises its error instead of giving part of the
// text.
TEST(LoadTextLines, ShortInterruptedAndFailingReads) {
    ScratchFolder dir;
    const std::string path = dir.Write("header.hc", "<html>\r\n<head>\r\n<body>\n");
    const std::vector<std::string> lines{"<html>", "<head>", "<body>"};
    {
        test::ShortCall pieces("read", 1, 3, 0);
        test::FailCall interrupted("read", 2, EINTR, 2);
        EXPECT_EQ(LoadTextLines(path), lines);
    }
    test::ShortCall pieces("read", 1, 3, 0);
    test::FailCall failing("read", 3, EIO);
    try {
        LoadTextLines(path);
        ADD_FAILURE() << "loaded";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorIoDevice);
    }
}

TEST(LoadTextLines, UnopenableFileRaisesCannotOpen) {
    ScratchFolder dir;
    ASSERT_EQ(mkdir((dir / "folder.hc").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.hc").c_str(), 0644), 0);
    for (const char* name : {"missing.hc", "folder.hc", "fifo.hc"}) {
        SCOPED_TRACE(name);
        HangGuard guard;
        const std::string path = dir / name;
        try {
            LoadTextLines(path);
            ADD_FAILURE() << "loaded";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
    }
}

TEST(WriteFileAtomically, CreatesAndReplacesKeepingTheMode) {
    ScratchFolder dir;
    const std::string path = dir / "aaIndex.htm";
    WriteFileAtomically(path, "first\r\n");
    EXPECT_EQ(ReadWhole(path), "first\r\n");

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteFileAtomically(path, std::string("second\0bytes", 12));
    EXPECT_EQ(ReadWhole(path), std::string("second\0bytes", 12));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadWhole(path), "");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"aaIndex.htm"})
        << "nothing is left beside the file";
}

// A link at the path: the settings file may lead to a file kept elsewhere,
// which is then replaced; a catalogue never writes through a link, which in
// a folder that others can write could lead to any file of the user's.
TEST(WriteFileAtomically, LinkIsFollowedOnlyWhenAskedAndOtherwiseReplacedItself) {
    struct Case {
        const char* name;
        TLinkRule rule;
        const char* linkTo;  // from the folder of the link
        bool stillLink;
        const char* targetAfter;  // "<missing>": the target does not exist
    };
    const Case cases[] = {
        {"followed", TLinkRule::FollowLink, "../elsewhere/real.htm", true, "new"},
        {"replaced", TLinkRule::ReplaceLink, "../elsewhere/real.htm", false, "old"},
        {"dangling, replaced", TLinkRule::ReplaceLink, "../elsewhere/none.htm", false, "<missing>"},
        {"to a read-only file, replaced", TLinkRule::ReplaceLink, "../elsewhere/locked.htm", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0755), 0);
        dir.Write("elsewhere/real.htm", "old");
        dir.Write("elsewhere/locked.htm", "old");
        ASSERT_EQ(chmod((dir / "elsewhere/locked.htm").c_str(), 0444), 0);
        const std::string link = dir / "folder/aaIndex.htm";
        ASSERT_EQ(symlink(c.linkTo, link.c_str()), 0);

        WriteFileAtomically(link, "new", c.rule);

        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.stillLink);
        EXPECT_EQ(ReadWhole(link), "new");
        const std::string target = (dir / "folder/") + c.linkTo;
        EXPECT_EQ(ReadWhole(target), c.targetAfter);
        if (!c.stillLink) {
            EXPECT_EQ(st.st_mode & 07777, 0666u & ~CurrentUmask()) << "no mode taken from the target";
        }
        EXPECT_EQ(FolderNames(dir / "folder"), std::vector<std::string>{"aaIndex.htm"});
    }
}

// Content in pieces comes out as the pieces joined, whatever their sizes
// against the blocks they are gathered into; a source that fails keeps the
// earlier file whole and leaves nothing beside it.
TEST(WriteFileAtomically, PiecesComeOutJoinedAndAFailingSourceLeavesTheOldFile) {
    const size_t block = 64 * 1024;
    const std::vector<std::vector<size_t>> cases = {
        {},
        {0, 0},
        {1, block - 1, 1},
        {block, block},
        {block - 1, block + 1, 3},
        {std::vector<size_t>(40000, 7)},
    };
    ScratchFolder dir;
    const std::string path = dir / "aaIndex.htm";
    for (const std::vector<size_t>& sizes : cases) {
        SCOPED_TRACE(sizes.size());
        std::string expected;
        WriteFileAtomically(path, [&](const TPieceWriter& write) {
            for (size_t size : sizes) {
                std::string piece(size, static_cast<char>('a' + expected.size() % 26));
                expected += piece;
                write(piece.data(), piece.size());
            }
        });
        EXPECT_EQ(ReadWhole(path), expected);
    }
    const std::string kept = ReadWhole(path);
    EXPECT_THROW(WriteFileAtomically(path,
                                     [&](const TPieceWriter& write) {
                                         write(std::string(3 * block, 'x').data(), 3 * block);
                                         throw std::runtime_error("the source failed");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(ReadWhole(path), kept);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"aaIndex.htm"});
}

TEST(WriteFileAtomically, FailedCreationOrRenameRaisesAndLeavesNothing) {
    ScratchFolder dir;
    ASSERT_EQ(mkdir((dir / "taken.htm").c_str(), 0755), 0);
    dir.Write("file", "x");
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"missing/out.htm", kErrorPathNotFound},
        {"file/out.htm", kErrorPathNotFound},
        {"taken.htm", kErrorAccessDenied},  // a folder of that name is never replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteFileAtomically(dir / c.name, "content");
            ADD_FAILURE() << "written";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            // The file asked for, never the one written beside it.
            EXPECT_EQ(e.Path(), dir / c.name);
        }
    }
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"file", "taken.htm"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "taken.htm"));
}

std::string FailedWriteOutcome(const std::string& path, const std::string& content) {
    try {
        WriteFileAtomically(path, content);
        return "written";
    } catch (const EInOutError& e) {
        return std::to_string(e.ErrorCode()) + " " + e.Message();
    }
}

// A write that fails at any step raises the error of that step, keeps the
// earlier file whole and leaves nothing beside it.
TEST(WriteFileAtomically, FailureAtAnyStepKeepsTheOldFileAndLeavesNothing) {
    struct Case {
        const char* step;
        TFault fault;
        const char* outcome;
    };
    // The new copy is written in 4 KiB pieces: the first write is cut short
    // and later writes move the rest, so "write" 3 is the last one.
    const Case cases[] = {
        {"no space on the last write", {"write", 3, TFaultKind::Fail, ENOSPC}, "101 Disk full"},
        {"quota on the first write", {"write", 1, TFaultKind::Fail, EDQUOT}, "101 Disk full"},
        {"device error on flush", {"fsync", 1, TFaultKind::Fail, EIO}, "1117 I/O error 1117"},
        {"error reported by close", {"close", 1, TFaultKind::Fail, EIO}, "1117 I/O error 1117"},
        {"rename refused", {"renameat", 1, TFaultKind::Fail, EACCES}, "5 File access denied"},
        {"side file cannot be made", {"open", 1, TFaultKind::Fail, EROFS}, "5 File access denied"},
    };
    const std::string content(3 * 4096 - 100, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ScratchFolder dir;
        const std::string path = dir.Write("aaIndex.htm", "old catalogue");
        {
            test::ShortCall pieces("write", 1, 4096, 0);
            test::TCallFault fault(c.fault);
            // Whatever step failed, the message names the catalogue, not the copy beside it.
            EXPECT_EQ(FailedWriteOutcome(path, content), c.outcome + (": " + path));
        }
        EXPECT_EQ(ReadWhole(path), "old catalogue");
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"aaIndex.htm"});
    }
}

// Interrupted calls are made again and short writes go on from where they
// stopped, so the whole content arrives.
TEST(WriteFileAtomically, InterruptedAndShortCallsStillWriteEverything) {
    struct Case {
        TFault fault;
        unsigned calls;  // the calls of that kind made in all
    };
    // close is never made again: Linux has released the descriptor anyway.
    const Case cases[] = {
        {{"open", 1, TFaultKind::Fail, EINTR}, 3},  // side file twice, folder
        {{"write", 1, TFaultKind::Fail, EINTR, 0, 3}, 4}, {{"write", 1, TFaultKind::Short, 0, 1, 5}, 6},
        {{"fsync", 1, TFaultKind::Fail, EINTR}, 3},  // side file twice, folder
        {{"close", 1, TFaultKind::Fail, EINTR}, 2},  // side file, folder
    };
    const std::string content = "<html>\r\n" + std::string(10000, 'y') + "</html>\r\n";
    for (const Case& c : cases) {
        const TFault& fault = c.fault;
        SCOPED_TRACE(std::string(fault.Call) + (fault.Kind == TFaultKind::Short ? " short" : " EINTR"));
        ScratchFolder dir;
        const std::string path = dir.Write("aaIndex.htm", "old");
        {
            test::TCallFault guard(fault);
            WriteFileAtomically(path, content);
            EXPECT_EQ(FaultCallCount(fault.Call), c.calls);
        }
        EXPECT_EQ(ReadWhole(path), content);
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"aaIndex.htm"});
    }
}

// True when the folder's file system makes unnamed files (O_TMPFILE).
bool HasUnnamedFiles(const std::string& folder) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// A signal that ends the process in the middle of the write leaves the
// earlier file whole and nothing beside it: the side file is removed on the
// signals that a logout, a shutdown or the terminal send, and has no name at
// all while it is written where the file system allows it, so that even
// SIGKILL leaves nothing. The writes go out in small pieces and the signal
// comes with the second one.
TEST(WriteFileAtomically, SignalDuringTheWriteLeavesTheOldFileAndNothingBeside) {
    struct Case {
        const char* name;
        int signal;
        bool named;  // the file system is made to refuse unnamed files
    };
    const Case cases[] = {
        {"SIGTERM, unnamed side file", SIGTERM, false}, {"SIGTERM, named side file", SIGTERM, true},
        {"SIGHUP, named side file", SIGHUP, true},      {"SIGINT, named side file", SIGINT, true},
        {"SIGKILL, unnamed side file", SIGKILL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        if (!c.named && !HasUnnamedFiles(dir.Path())) {
            std::cout << "skipped " << c.name << ": no O_TMPFILE here\n";
            continue;
        }
        const std::string path = dir.Write("aaIndex.htm", "old catalogue");
        const std::string outcome = *test::InChild([&] {
            test::ShortCall pieces("write", 1, 100, 0);
            test::TCallFault signal({"write", 2, TFaultKind::Signal, 0, 0, 1, c.signal});
            std::unique_ptr<test::FailCall> noUnnamed;
            if (c.named) noUnnamed = std::make_unique<test::FailCall>("open", 1, EOPNOTSUPP);
            WriteFileAtomically(path, std::string(1000, 'x'));
            return std::string("written");
        });
        EXPECT_EQ(outcome, "child ended abnormally, status " + std::to_string(c.signal));
        EXPECT_EQ(ReadWhole(path), "old catalogue");
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"aaIndex.htm"});
    }
}

// A handler of the program's own for a signal stays in charge during the
// write (Ctrl-C as the user's cancel is the program's business), and every
// handler is as it was once the write is over.
TEST(WriteFileAtomically, SignalHandlersOfTheProgramStayAndAllAreRestored) {
    const std::string outcome = *test::InChild([] {
        static volatile sig_atomic_t caught = 0;
        signal(SIGINT, [](int) { caught = 1; });
        ScratchFolder dir;
        {
            test::TCallFault interrupt({"write", 1, TFaultKind::Signal, 0, 0, 1, SIGINT});
            WriteFileAtomically(dir / "aaIndex.htm", "new");
        }
        struct sigaction term {};
        sigaction(SIGTERM, nullptr, &term);
        std::string result = caught ? "caught" : "not caught";
        result += term.sa_handler == SIG_DFL ? ", SIGTERM default" : ", SIGTERM still taken";
        return result + ", " + ReadWhole(dir / "aaIndex.htm");
    });
    EXPECT_EQ(outcome, "caught, SIGTERM default, new");
}

TEST(SetHiddenAttribute, MarksHiddenAndKeepsOtherBits) {
    ScratchFolder dir;
    const std::string fresh = dir.Write("$1A.htm", "x");
    const std::string archived = dir.Write("archived.htm", "x");
    if (setxattr(archived.c_str(), "user.DOSATTRIB", "0x20", 4, 0) != 0) {
        if (errno == ENOTSUP) GTEST_SKIP() << "no user extended attributes here";
        FAIL() << std::strerror(errno);
    }
    EXPECT_TRUE(SetHiddenAttribute(fresh));
    EXPECT_TRUE(SetHiddenAttribute(archived));

    auto raw = [](const std::string& path) {
        char buffer[64];
        const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
        return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(n));
    };
    EXPECT_EQ(raw(fresh), "0x2");
    EXPECT_EQ(raw(archived), "0x22");

    for (const TSearchRec& rec : FindFiles(dir / "*.htm")) {
        SCOPED_TRACE(rec.Name);
        EXPECT_TRUE(rec.Attr & faHidden);
    }
    EXPECT_FALSE(SetHiddenAttribute(dir / "missing.htm"));
}

TEST(DeleteFileAt, RemovesFilesOnly) {
    ScratchFolder dir;
    const std::string path = dir.Write("$1.tmp", "x");
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    EXPECT_TRUE(DeleteFileAt(path));
    EXPECT_EQ(ReadWhole(path), "<missing>");
    EXPECT_FALSE(DeleteFileAt(path));
    EXPECT_FALSE(DeleteFileAt(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(CreateTempFileName, MakesNewEmptyFilesWithShortHexNames) {
    ScratchFolder dir;
    const std::regex form(R"(\$[1-9A-F][0-9A-F]{0,3}\.tmp)");
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = CreateTempFileName(dir.Path(), "$");
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        EXPECT_EQ(ReadWhole(dir / name), "") << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 40u) << "every call gives a new name";
    // Without the trailing "/" the folder means the same.
    const std::string more = CreateTempFileName(dir.Path().substr(0, dir.Path().size() - 1), "$");
    EXPECT_EQ(names.count(more), 0u);
    EXPECT_EQ(ReadWhole(dir / more), "");
}

TEST(CreateTempFileName, EmptyFolderIsTheCurrentDirectory) {
    ScratchFolder dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    const std::string name = CreateTempFileName("", "$");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{name});
}

TEST(CreateTempFileName, StepsPastEveryTakenNameAndFailsWhenAllAreTaken) {
    ScratchFolder dir;
    for (unsigned n = 1; n <= 0xFFFF; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "q%X.tmp", n);
        const int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    ASSERT_EQ(unlink((dir / "q7B.tmp").c_str()), 0);
    EXPECT_EQ(CreateTempFileName(dir.Path(), "q"), "q7B.tmp") << "the one free name is found";
    try {
        CreateTempFileName(dir.Path(), "q");
        FAIL() << "a name was made with every name taken";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorFileExists);
    }
}

TEST(CreateTempFileName, MissingFolderRaises) {
    ScratchFolder dir;
    try {
        CreateTempFileName(dir / "missing/", "$");
        FAIL() << "created";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), kErrorPathNotFound);
        EXPECT_EQ(e.Message(), "Invalid filename: " + (dir / "missing/")) << "the folder is named";
    }
}

}  // namespace
}  // namespace quorvel
