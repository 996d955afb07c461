// The system calls that the platform layer makes on files and folders, all
// through one table of function pointers. Production code calls
// SystemCalls().Read(...) and never ::read directly, so a test can make one
// kind of call fail, come back short or be interrupted at a chosen moment,
// without privileges and without touching the real file system's state.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// X(member, name): every call of the table, by its member and the name that
// a fault plan uses for it (the name of the POSIX call).
#define QUORVEL_SYSTEM_CALLS(X) \
    X(Open, "open")             \
    X(OpenAt, "openat")         \
    X(Fstat, "fstat")           \
    X(FstatAt, "fstatat")       \
    X(Read, "read")             \
    X(Write, "write")           \
    X(Lseek, "lseek")           \
    X(Fsync, "fsync")           \
    X(Close, "close")           \
    X(RenameAt, "renameat")     \
    X(UnlinkAt, "unlinkat")     \
    X(LinkAt, "linkat")         \
    X(FaccessAt, "faccessat")   \
    X(Fchmod, "fchmod")         \
    X(Fchown, "fchown")         \
    X(FdOpenDir, "fdopendir")   \
    X(ReadDir, "readdir")       \
    X(CloseDir, "closedir")     \
    X(GetXattr, "getxattr")     \
    X(FGetXattr, "fgetxattr")   \
    X(SetXattr, "setxattr")     \
    X(FSetXattr, "fsetxattr")   \
    X(ReadLink, "readlink")     \
    X(MkdirAt, "mkdirat")

namespace quorvel {

struct TSystemCallTable {
    int (*Open)(const char* path, int flags, mode_t mode);
    int (*OpenAt)(int dirFd, const char* path, int flags, mode_t mode);
    int (*Fstat)(int fd, struct stat* st);
    int (*FstatAt)(int dirFd, const char* path, struct stat* st, int flags);
    ssize_t (*Read)(int fd, void* buffer, size_t count);
    ssize_t (*Write)(int fd, const void* buffer, size_t count);
    off_t (*Lseek)(int fd, off_t offset, int whence);
    int (*Fsync)(int fd);
    // The descriptor is released even when close reports an error.
    int (*Close)(int fd);
    int (*RenameAt)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath);
    int (*UnlinkAt)(int dirFd, const char* path, int flags);
    int (*LinkAt)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags);
    int (*FaccessAt)(int dirFd, const char* path, int mode, int flags);
    int (*Fchmod)(int fd, mode_t mode);
    int (*Fchown)(int fd, uid_t owner, gid_t group);
    DIR* (*FdOpenDir)(int fd);
    // Returns null with errno untouched at the end, null with errno set on
    // an error: callers clear errno before each call.
    dirent* (*ReadDir)(DIR* dir);
    int (*CloseDir)(DIR* dir);
    ssize_t (*GetXattr)(const char* path, const char* name, void* value, size_t size);
    ssize_t (*FGetXattr)(int fd, const char* name, void* value, size_t size);
    int (*SetXattr)(const char* path, const char* name, const void* value, size_t size, int flags);
    int (*FSetXattr)(int fd, const char* name, const void* value, size_t size, int flags);
    ssize_t (*ReadLink)(const char* path, char* buffer, size_t size);
    int (*MkdirAt)(int dirFd, const char* path, mode_t mode);
};

// The table every caller goes through. It holds the real calls unless a
// fault plan (below) stands in for some of them.
extern TSystemCallTable gSystemCalls;
inline const TSystemCallTable& SystemCalls() { return gSystemCalls; }

// ---- Fault plans, for tests and fuzzing ----
//
// A fault applies to one kind of call, named as in QUORVEL_SYSTEM_CALLS,
// from its Nth call (1 = the first) counted since the first fault on that
// kind was armed, for Times calls in a row (0: every call from then on).
// Where several apply, a failure wins over a signal, and both over a short
// transfer.
enum class TFaultKind {
    Fail,    // the call is not made; it returns its failure value with Errno
             // (close is made, then reports Errno, as Linux releases the fd)
    Short,   // read or write moves at most Bytes bytes
    Signal,  // the process raises Signal, then the call is made
};

struct TFault {
    const char* Call = "";
    unsigned Nth = 1;
    TFaultKind Kind = TFaultKind::Fail;
    int Errno = 0;
    size_t Bytes = 0;
    unsigned Times = 1;
    int Signal = 0;
};

// Arms a fault; returns an id for DisarmFault. An unknown call name throws
// std::invalid_argument, so a misspelt plan cannot pass silently.
unsigned ArmFault(const TFault& fault);
// Removes the fault; a kind with no fault left gets its real call back and
// its count starts again from zero.
void DisarmFault(unsigned id);
// The calls of a kind made since its first fault was armed (0 when none is).
unsigned FaultCallCount(const char* call);

}  // namespace quorvel
