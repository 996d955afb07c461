// The error classes of the system. Failures are exceptions; only the
// catalogue job catches anything (the user's cancel, EAbort).
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// The general error: a message, shown by the application's default error
// report as the message followed by ".".
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// An input/output failure carrying the Windows system error code whose
// meaning matches the failure, so that messages read as the system's own.
// When the failure concerns a file or folder, its path follows the message
// ("File access denied: /srv/www/private.htm"), so the user can tell which
// one is meant.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode, const std::string& path = {});
    int ErrorCode() const { return errorCode_; }
    const std::string& Path() const { return path_; }

private:
    int errorCode_;
    std::string path_;
};

// The silent abort: the user's cancel. It unwinds like any other error and
// is never shown.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A fragment file that cannot be opened: "Cannot open file %s".
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& path);
};

// Windows system error codes used by the file services.
enum WinError : int {
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorSharingViolation = 32,
    kErrorNotSupported = 50,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorBrokenPipe = 109,
    kErrorInvalidName = 123,
    kErrorDirNotEmpty = 145,
    kErrorIoDevice = 1117,
    kErrorTooManyLinks = 1142,
};

// The message of an input/output error code: "File not found" for 2,
// "Invalid filename" for 3, ... and "I/O error %d" for any code without a
// message of its own.
std::string InOutErrorMessage(int errorCode);

// The input/output error code for an errno value. The run-time library
// reports the two "disk full" system codes as its own code 101.
int InOutCodeFromErrno(int errnoValue);

// Throws the EInOutError that matches errnoValue, naming path when given.
[[noreturn]] void RaiseInOutError(int errnoValue, const std::string& path = {});

}  // namespace quorvel
