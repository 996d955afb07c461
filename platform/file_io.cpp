#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/dos_attrib.h"
#include "platform/errors.h"
#include "platform/program_path.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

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
        if (!folder.empty() && SystemCalls().FstatAt(AT_FDCWD, folder.c_str(), &st, 0) != 0 &&
            errno == ENOENT)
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
    const int fd = OpenRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    SystemCalls().Fsync(fd);  // durability only; the rename itself already happened
    SystemCalls().Close(fd);
}

// The side file that a replacement is written to, removed on every way out
// but success: an error, and the signals that end the process by default
// (a logout's SIGHUP, a shutdown's SIGTERM, Ctrl-C, Ctrl-\). Where the file
// system allows it the file has no name at all until its content is
// complete and flushed (O_TMPFILE, then linkat), so that even SIGKILL
// leaves nothing behind.
class TSideFile {
public:
    // shown: the path that an error names, the file being replaced; the one
    // beside it is the program's own business.
    TSideFile(const std::string& folder, const std::string& base, const std::string& shown)
        : folder_(folder), base_(base), shown_(shown) {}
    ~TSideFile() {
        if (fd_ >= 0) CloseQuietly(fd_);
        if (!name_.empty()) Remove();
        DisarmSignals();
    }
    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }

    // Opens the file to write; raises EInOutError when it cannot be made.
    void Create() {
        ArmSignals();
        fd_ = OpenRetrying(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
        // The file system (or the kernel) has no unnamed files: a named one,
        // hidden from the catalogue scan, removed on the signals above.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            RaiseOpenError(errno, folder_ + base_, shown_);
        CreateNamed();
    }

    // Flushes the content and, for an unnamed file, gives it its side name.
    void Complete() {
        int synced;
        do {
            synced = SystemCalls().Fsync(fd_);
        } while (synced != 0 && errno == EINTR);
        // EINVAL: a file system with nothing to flush; the content is there.
        if (synced != 0 && errno != EINVAL) Fail(errno);
        if (unnamed_) Link();
        const int closed = SystemCalls().Close(fd_);
        const int error = errno;
        fd_ = -1;
        // EINTR: Linux has released the descriptor and kept the content.
        if (closed != 0 && error != EINTR) Fail(error);
    }

    // The file has been renamed over the target: nothing is left to remove.
    void Release() {
        name_.clear();
        DisarmSignals();
    }

    // Removes the file and raises the error.
    [[noreturn]] void Fail(int error) {
        if (fd_ >= 0) CloseQuietly(fd_);
        fd_ = -1;
        if (!name_.empty()) Remove();
        DisarmSignals();
        RaiseInOutError(error, shown_);
    }

private:
    void CreateNamed() {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            SetName(SideName(folder_, base_, attempt));
            fd_ = OpenRetrying(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) return;
            const int error = errno;
            name_.clear();
            if (error != EEXIST) RaiseOpenError(error, folder_ + base_, shown_);
        }
        RaiseOpenError(EEXIST, folder_ + base_, shown_);
    }

    // Links the unnamed file into the folder under a fresh side name. The
    // descriptor's entry in /proc links it without the privilege that
    // linkat's AT_EMPTY_PATH needs.
    void Link() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            SetName(SideName(folder_, base_, attempt));
            if (SystemCalls().LinkAt(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return;
            const int error = errno;
            name_.clear();
            if (error != EEXIST) Fail(error);
        }
        Fail(EEXIST);
    }

    void SetName(const std::string& name) {
        // The signal handler reads the name: it is only ever complete there.
        gSideArmed = 0;
        name_ = name;
        if (name.size() < sizeof gSidePath) {
            std::memcpy(gSidePath, name.c_str(), name.size() + 1);
            gSideArmed = 1;
        }
    }

    void Remove() {
        gSideArmed = 0;
        SystemCalls().UnlinkAt(AT_FDCWD, name_.c_str(), 0);
        name_.clear();
    }

    static void OnSignal(int signal) {
        if (gSideArmed) ::unlink(gSidePath);  // async-signal-safe
        ::signal(signal, SIG_DFL);
        ::raise(signal);  // delivered with its default action once this returns
    }

    // Only signals whose default action would end the process are taken
    // over: a handler of the program's own (Ctrl-C as cancel) stays.
    void ArmSignals() {
        for (size_t i = 0; i < kSignalCount; ++i) {
            struct sigaction previous {};
            if (sigaction(kSignals[i], nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
                (previous.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_handler = OnSignal;
            sigemptyset(&action.sa_mask);
            for (int other : kSignals) sigaddset(&action.sa_mask, other);
            if (sigaction(kSignals[i], &action, nullptr) == 0) taken_[i] = true;
        }
    }

    void DisarmSignals() {
        gSideArmed = 0;
        for (size_t i = 0; i < kSignalCount; ++i) {
            if (!taken_[i]) continue;
            ::signal(kSignals[i], SIG_DFL);
            taken_[i] = false;
        }
    }

    static constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
    static constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
    static inline char gSidePath[PATH_MAX + 1];
    static inline volatile sig_atomic_t gSideArmed = 0;

    std::string folder_;
    std::string base_;
    std::string shown_;
    std::string name_;
    int fd_ = -1;
    bool unnamed_ = false;
    bool taken_[kSignalCount] = {};
};

}  // namespace

bool MayFollowLink(uid_t linkOwner, uid_t targetOwner) {
    return linkOwner == geteuid() || linkOwner == targetOwner;
}

TReadFileStats& ReadFileStats() {
    static TReadFileStats stats;
    return stats;
}

TReadFile::~TReadFile() { Close(); }

TReadFile::TReadFile(TReadFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), size_(other.size_) {
    other.fd_ = -1;
}

TReadFile& TReadFile::operator=(TReadFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

// O_NONBLOCK so that opening a FIFO without a writer returns at once; the
// kind check then refuses it before anything is read.
constexpr int kReadOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

void TReadFile::Open(const std::string& path) {
    const TOpenedItem item = OpenAnyIn(AT_FDCWD, path, path);
    if (!S_ISREG(item.Stat.st_mode) || item.RefusedLink) {
        Close();
        throw EInOutError(kErrorAccessDenied, path);
    }
}

TOpenedItem TReadFile::OpenAnyIn(int folderFd, const std::string& name, const std::string& path) {
    Close();
    auto openName = [&](int flags) {
        if (folderFd == AT_FDCWD) return OpenRetrying(name.c_str(), flags);
        int fd;
        do {
            fd = SystemCalls().OpenAt(folderFd, name.c_str(), flags, 0);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = openName(kReadOpenFlags | O_NOFOLLOW);
    // ELOOP: the name is a symbolic link. Its owner is checked against the
    // file it leads to once that is open, below.
    struct stat link {};
    bool isLink = false;
    if (fd < 0 && errno == ELOOP) {
        isLink = SystemCalls().FstatAt(folderFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISLNK(link.st_mode);
        fd = openName(kReadOpenFlags);
    }
    if (fd < 0) RaiseOpenError(errno, path, path);
    TOpenedItem item;
    if (SystemCalls().Fstat(fd, &item.Stat) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        RaiseInOutError(error, path);
    }
    item.RefusedLink = isLink && !MayFollowLink(link.st_uid, item.Stat.st_uid);
    // O_NONBLOCK stays set: reads of a regular file never block anyway.
    fd_ = fd;
    path_ = path;
    size_ = static_cast<int64_t>(item.Stat.st_size);
    // Only an open that can lead to reads counts.
    if (S_ISREG(item.Stat.st_mode) && !item.RefusedLink) ++ReadFileStats().Opens;
    return item;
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

void WriteFileAtomically(const std::string& path, const std::string& content, TLinkRule links) {
    WriteFileAtomically(
        path, [&](const TPieceWriter& write) { write(content.data(), content.size()); }, links);
}

void WriteFileAtomically(const std::string& path,
                         const std::function<void(const TPieceWriter& write)>& source, TLinkRule links) {
    std::string target = path;
    struct stat linkSt {};
    const bool isLink = SystemCalls().FstatAt(AT_FDCWD, path.c_str(), &linkSt, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(linkSt.st_mode);
    if (isLink && links == TLinkRule::FollowLink) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string folder = ExtractFilePath(target);
    const std::string base = ExtractFileName(target);

    // The replacement keeps the mode (and, where allowed, the owner) of the
    // regular file it replaces, so a settings file stays as private as it
    // was; a link that is itself replaced lends nothing of its target.
    struct stat old {};
    const bool replacesFile =
        SystemCalls().FstatAt(AT_FDCWD, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode);

    TSideFile side(folder, base, path);
    side.Create();
    if (replacesFile) {
        if (SystemCalls().Fchmod(side.Fd(), old.st_mode & 07777) != 0) side.Fail(errno);
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            if (SystemCalls().Fchown(side.Fd(), old.st_uid, old.st_gid) != 0) {
                // Not permitted for an ordinary user; the content matters more.
            }
        }
    }
    // The pieces are gathered into blocks; an error raised by the source
    // leaves through the side file's guard, which removes it.
    constexpr size_t kBlock = 64 * 1024;
    std::string block;
    block.reserve(kBlock);
    auto flush = [&](const char* data, size_t size) {
        if (const int error = WriteAll(side.Fd(), data, size)) side.Fail(error);
    };
    source([&](const char* data, size_t size) {
        if (block.size() + size > kBlock) {
            flush(block.data(), block.size());
            block.clear();
            if (size >= kBlock) {
                flush(data, size);
                return;
            }
        }
        block.append(data, size);
    });
    flush(block.data(), block.size());
    side.Complete();
    if (SystemCalls().RenameAt(AT_FDCWD, side.Name().c_str(), AT_FDCWD, target.c_str()) != 0)
        side.Fail(errno);
    side.Release();
    SyncFolder(folder);
}

bool SetHiddenAttribute(const std::string& path) {
    const std::optional<uint32_t> bits = ReadDosAttrib(path);
    return WriteDosAttrib(path, bits.value_or(0) | kDosHidden);
}

bool DeleteFileAt(const std::string& path) { return SystemCalls().UnlinkAt(AT_FDCWD, path.c_str(), 0) == 0; }

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && SystemCalls().FstatAt(AT_FDCWD, path.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

int WriteWhole(int fd, std::string_view text) { return WriteAll(fd, text.data(), text.size()); }

std::string CreateTempFileName(const std::string& folder, const std::string& prefix) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned number = static_cast<unsigned>((now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xFFFF);
    if (number == 0) number = 1;

    int lastError = EEXIST;
    for (unsigned attempt = 0; attempt < 0xFFFF; ++attempt) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%X", number);
        const std::string name = prefix + digits + ".tmp";
        const int fd = OpenRetrying((dir + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
