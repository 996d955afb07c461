/*
 * Turns errno values and error codes into the messages and exceptions that the file services
 * raise. A failed call's errno goes through InOutCodeFromErrno, a search of a fixed table, to a
 * Windows system code. InOutErrorMessage picks that code's text, and EInOutError adds the path
 * when one is given. RaiseInOutError chains these steps.
 */
#include "platform/errors.h"

#include <cerrno>
#include <cstdio>

namespace quorvel {

namespace {

// Run-time library codes that have a message of their own.
constexpr int kReadBeyondEnd = 100;
constexpr int kDiskFull = 101;
constexpr int kInvalidNumericInput = 106;

// One errno value and its code. Several errno values share a code, as ENOENT, ENXIO and ENODEV all
// do.
struct ErrnoCode {
    int errnoValue;
    int code;
};

// errno values mapped to the Windows code of the same meaning. A full disk
// and an exceeded quota both arrive as the run-time library's "Disk full".
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {ELOOP, kErrorPathNotFound},
    {ENAMETOOLONG, kErrorInvalidName},
    {EINVAL, kErrorInvalidParameter},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EROFS, kErrorAccessDenied},
    {EISDIR, kErrorAccessDenied},
    {ETXTBSY, kErrorSharingViolation},
    {EBUSY, kErrorSharingViolation},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    {EFBIG, kDiskFull},
    {EEXIST, kErrorFileExists},
    {ENOMEM, kErrorNotEnoughMemory},
    {EBADF, kErrorInvalidHandle},
    {EIO, kErrorIoDevice},
    {EPIPE, kErrorBrokenPipe},
    {ENXIO, kErrorFileNotFound},
    {ENODEV, kErrorFileNotFound},
    {EOPNOTSUPP, kErrorNotSupported},
    {EMLINK, kErrorTooManyLinks},
    {ENOTEMPTY, kErrorDirNotEmpty},
};

}  // namespace

std::string InOutErrorMessage(int errorCode) {
    switch (errorCode) {
        case kErrorFileNotFound:
            return "File not found";
        case kErrorPathNotFound:
            return "Invalid filename";
        case kErrorTooManyOpenFiles:
            return "Too many open files";
        case kErrorAccessDenied:
            return "File access denied";
        case kReadBeyondEnd:
            return "Read beyond end of file";
        case kDiskFull:
            return "Disk full";
        case kInvalidNumericInput:
            return "Invalid numeric input";
        // A code without a text of its own, such as 32 from EBUSY, reads "I/O error 32".
        // Thirty-two bytes hold the prefix and any int.
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "I/O error %d", errorCode);
            return text;
        }
    }
}

int InOutCodeFromErrno(int errnoValue) {
    for (const ErrnoCode& entry : kErrnoCodes) {
        if (entry.errnoValue == errnoValue) return entry.code;
    }
    // An errno value that is not in the table, 0 included, becomes the general device error 1117.
    return kErrorIoDevice;
}

// With an empty path the message stands alone, so code 5 reads "File access denied" with no
// trailing colon.
EInOutError::EInOutError(int errorCode, const std::string& path)
    : Exception(path.empty() ? InOutErrorMessage(errorCode) : InOutErrorMessage(errorCode) + ": " + path),
      errorCode_(errorCode),
      path_(path) {}

// The message names only the path and carries no error code.
EFOpenError::EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}

void RaiseInOutError(int errnoValue, const std::string& path) {
    throw EInOutError(InOutCodeFromErrno(errnoValue), path);
}

}  // namespace quorvel
