#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/dos_attrib.h"
#include "platform/errors.h"
#include "platform/program_path.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

constexpr uint32_t kDosHidden = 0x02;

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = SystemCalls().Open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A name that cannot be found because its folder is missing is a bad path,
// not a missing file, as the system's own error codes tell them apart. The
// error names shown: the path the user knows, which is not always the one
// that was opened.
[[noreturn]] void RaiseOpenError(int error, const std::string& path, const std::string& shown) {
    if (error == ENOENT) {
        const std::string folder = ExtractFilePath(path);
        struct stat st {};
        if (!folder.empty() &&
            SystemCalls().FstatAt(AT_FDCWD, folder.c_str(), &st, 0) != 0 && errno == ENOENT)
            throw EInOutError(kErrorPathNotFound, shown);
    }
    RaiseInOutError(error, shown);
}


// Writes all of data or reports the errno of the write that failed.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = SystemCalls().Write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// Closes without letting a failure of close replace the error being raised.
void CloseQuietly(int fd) {
    const int saved = errno;
    SystemCalls().Close(fd);
    errno = saved;
}

// A name beside the target that the catalogue scan never lists (it begins
// with ".") and that no other writer picks at the same moment.
std::string SideName(const std::string& folder, const std::string& base, unsigned attempt) {
    // Keep the whole name within NAME_MAX however long the target's name is.
    const std::string stem = base.substr(0, 200);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(getpid()) << 16) ^ (attempt * 2654435761u);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08lx~", mix & 0xFFFFFFFFul);
    return folder + "." + stem + suffix;
}

void SyncFolder(const std::string& folder) {
    const int fd = OpenRetrying(folder.empty() ? "." : folder.c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SystemCalls().Fsync(fd);  // durability only; the rename itself already happened
    SystemCalls().Close(fd);
}

}  // namespace

TReadFileStats& ReadFileStats() {
    static TReadFileStats stats;
    return stats;
}

TReadFile::~TReadFile() { Close(); }

void TReadFile::Open(const std::string& path) {
    Close();
    // O_NONBLOCK so that opening a FIFO without a writer returns at once;
    // the kind check below then refuses it before anything is read.
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) RaiseOpenError(errno, path, path);
    struct stat st {};
    if (SystemCalls().Fstat(fd, &st) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        RaiseInOutError(error, path);
    }
    if (!S_ISREG(st.st_mode)) {
        CloseQuietly(fd);
        throw EInOutError(kErrorAccessDenied, path);
    }
    // O_NONBLOCK stays set: reads of a regular file never block anyway.
    fd_ = fd;
    path_ = path;
    ++ReadFileStats().Opens;
}

size_t TReadFile::Read(void* buffer, size_t count) {
    if (fd_ < 0) RaiseInOutError(EBADF, path_);
    if (count > static_cast<size_t>(SSIZE_MAX)) count = static_cast<size_t>(SSIZE_MAX);
    ssize_t got;
    do {
        got = SystemCalls().Read(fd_, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) RaiseInOutError(errno, path_);
    ReadFileStats().BytesRead += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
}

void TReadFile::Seek(int64_t offset) {
    if (fd_ < 0) RaiseInOutError(EBADF, path_);
    if (SystemCalls().Lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) RaiseInOutError(errno, path_);
}

void TReadFile::Close() {
    if (fd_ >= 0) {
        SystemCalls().Close(fd_);
        fd_ = -1;
    }
}

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    const size_t nul = text.find('\0');
    const size_t end = nul == std::string::npos ? text.size() : nul;
    size_t start = 0;
    size_t pos = 0;
    while (pos < end) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, pos - start));
            ++pos;
            if (c == '\r' && pos < end && text[pos] == '\n') ++pos;
            start = pos;
        } else {
            ++pos;
        }
    }
    if (start < end) lines.push_back(text.substr(start, end - start));
    return lines;
}

std::vector<std::string> LoadTextLines(const std::string& path) {
    TReadFile file;
    try {
        file.Open(path);
    } catch (const EInOutError&) {
        throw EFOpenError(path);
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const size_t got = file.Read(buffer, sizeof buffer);
        if (got == 0) break;
        text.append(buffer, got);
        // Nothing after a NUL belongs to the text, so it need not be read.
        if (text.find('\0', text.size() - got) != std::string::npos) break;
    }
    return SplitTextLines(text);
}

std::string LoadWholeFile(const std::string& path) {
    TReadFile file;
    file.Open(path);
    std::string text;
    char buffer[65536];
    while (const size_t got = file.Read(buffer, sizeof buffer)) text.append(buffer, got);
    return text;
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
    // A link is kept as a link: its target is what gets replaced.
    std::string target = path;
    struct stat linkSt {};
    if (SystemCalls().FstatAt(AT_FDCWD, path.c_str(), &linkSt, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(linkSt.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string folder = ExtractFilePath(target);
    const std::string base = ExtractFileName(target);

    std::string sideName;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        sideName = SideName(folder, base, attempt);
        fd = OpenRetrying(sideName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    // Every failure names the file being replaced: the one beside it is
    // the program's own business.
    if (fd < 0) RaiseOpenError(errno, sideName, path);

    auto fail = [&](int error) {
        CloseQuietly(fd);
        SystemCalls().UnlinkAt(AT_FDCWD, sideName.c_str(), 0);
        RaiseInOutError(error, path);
    };

    // The replacement keeps the mode (and, where allowed, the owner) of the
    // file it replaces, so a settings file stays as private as it was.
    struct stat old {};
    if (SystemCalls().FstatAt(AT_FDCWD, target.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) {
        if (SystemCalls().Fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            if (SystemCalls().Fchown(fd, old.st_uid, old.st_gid) != 0) {
                // Not permitted for an ordinary user; the content matters more.
            }
        }
    }

    if (const int error = WriteAll(fd, content.data(), content.size())) fail(error);
    int synced;
    do {
        synced = SystemCalls().Fsync(fd);
    } while (synced != 0 && errno == EINTR);
    // EINVAL: a file system that has nothing to flush (a pipe-like special
    // mount); the content is written all the same.
    if (synced != 0 && errno != EINVAL) fail(errno);
    const int closeResult = SystemCalls().Close(fd);
    const int closeError = errno;
    fd = -1;
    if (closeResult != 0 && closeError != EINTR) {
        SystemCalls().UnlinkAt(AT_FDCWD, sideName.c_str(), 0);
        RaiseInOutError(closeError, path);
    }
    if (SystemCalls().RenameAt(AT_FDCWD, sideName.c_str(), AT_FDCWD, target.c_str()) != 0) {
        const int error = errno;
        SystemCalls().UnlinkAt(AT_FDCWD, sideName.c_str(), 0);
        RaiseInOutError(error, path);
    }
    SyncFolder(folder);
}

bool SetHiddenAttribute(const std::string& path) {
    const std::optional<uint32_t> bits = ReadDosAttrib(path);
    return WriteDosAttrib(path, bits.value_or(0) | kDosHidden);
}

bool DeleteFileAt(const std::string& path) {
    return SystemCalls().UnlinkAt(AT_FDCWD, path.c_str(), 0) == 0;
}

std::string CreateTempFileName(const std::string& folder, const std::string& prefix) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned number =
        static_cast<unsigned>((now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xFFFF);
    if (number == 0) number = 1;

    int lastError = EEXIST;
    for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%X", number);
        const std::string name = prefix + digits + ".tmp";
        const int fd =
            OpenRetrying((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            SystemCalls().Close(fd);
            return name;
        }
        lastError = errno;
        if (lastError != EEXIST) break;
        number = number >= 0xFFFF ? 1 : number + 1;
    }
    RaiseOpenError(lastError, dir + prefix, dir.empty() ? "./" : dir);
}

}  // namespace quorvel
