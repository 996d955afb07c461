/*
 * These tests check how the error helpers turn errno values into I/O codes and messages. Several
 * errno values share one code, and an errno with no match becomes 1117. Only some codes have a
 * named message; every other code reads "I/O error" followed by the number. They also check the
 * messages of the file-open and abort exceptions.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace quorvel {
namespace {

// For each errno, the code from InOutCodeFromErrno must match the code carried by the thrown
// EInOutError, and Message() and what() must give the same text.
TEST(InOutErrors, ErrnoGivesTheCodeAndMessageOfTheSameMeaning) {
    struct Case {
        int errnoValue;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, 2, "File not found"},      {ENOTDIR, 3, "Invalid filename"},
        {ELOOP, 3, "Invalid filename"},     {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"}, {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},   {EROFS, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},  {ENOSPC, 101, "Disk full"},
        {EDQUOT, 101, "Disk full"},         {EFBIG, 101, "Disk full"},
        {EEXIST, 80, "I/O error 80"},       {EBADF, 6, "I/O error 6"},
        {EINVAL, 87, "I/O error 87"},       {ENAMETOOLONG, 123, "I/O error 123"},
        {EIO, 1117, "I/O error 1117"},      {EOPNOTSUPP, 50, "I/O error 50"},
        {9999, 1117, "I/O error 1117"},  // an errno without a match is a device error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(InOutCodeFromErrno(c.errnoValue), c.code);
        try {
            RaiseInOutError(c.errnoValue);
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Only the run-time codes 100, 101 and 106 are named here. Zero, negatives and the largest int
// fall back to "I/O error" with the number printed as it is.
TEST(InOutErrors, MessagesOfTheRunTimeCodes) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {-1, "I/O error -1"},
        {2147483647, "I/O error 2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InOutErrorMessage(c.code), c.message);
        EXPECT_EQ(EInOutError(c.code).Message(), c.message);
    }
}

// The message is the fixed prefix followed by the path, so an empty path leaves the trailing
// space. Binding the temporary to a base reference keeps it alive and shows Message() gives the
// same text through Exception.
TEST(FileOpenError, NamesThePath) {
    EXPECT_EQ(EFOpenError("/opt/quorvel/header.hc").Message(), "Cannot open file /opt/quorvel/header.hc");
    const Exception& asBase = EFOpenError("");
    EXPECT_EQ(asBase.Message(), "Cannot open file ");
    EXPECT_EQ(EAbort().Message(), "Operation aborted");
}

}  // namespace
}  // namespace quorvel
