#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace quorvel {

namespace {

// The real calls. Wrapped in lambdas so that the C library's inline
// fortified forms and variadic open fit one plain pointer type each.
constexpr TSystemCallTable kRealCalls = {
    +[](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    +[](int dirFd, const char* path, int flags, mode_t mode) { return ::openat(dirFd, path, flags, mode); },
    +[](int fd, struct stat* st) { return ::fstat(fd, st); },
    +[](int dirFd, const char* path, struct stat* st, int flags) {
        return ::fstatat(dirFd, path, st, flags);
    },
    +[](int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); },
    +[](int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); },
    +[](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
    +[](int fd) { return ::fsync(fd); },
    +[](int fd) { return ::close(fd); },
    +[](int oldDirFd, const char* oldPath, int newDirFd, const char* newPath) {
        return ::renameat(oldDirFd, oldPath, newDirFd, newPath);
    },
    +[](int dirFd, const char* path, int flags) { return ::unlinkat(dirFd, path, flags); },
    +[](int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
        return ::linkat(oldDirFd, oldPath, newDirFd, newPath, flags);
    },
    +[](int dirFd, const char* path, int mode, int flags) { return ::faccessat(dirFd, path, mode, flags); },
    +[](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    +[](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    +[](int fd) { return ::fdopendir(fd); },
    +[](DIR* dir) { return ::readdir(dir); },
    +[](DIR* dir) { return ::closedir(dir); },
    +[](const char* path, const char* name, void* value, size_t size) {
        return ::getxattr(path, name, value, size);
    },
    +[](int fd, const char* name, void* value, size_t size) { return ::fgetxattr(fd, name, value, size); },
    +[](const char* path, const char* name, const void* value, size_t size, int flags) {
        return ::setxattr(path, name, value, size, flags);
    },
    +[](int fd, const char* name, const void* value, size_t size, int flags) {
        return ::fsetxattr(fd, name, value, size, flags);
    },
    +[](const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); },
    +[](int dirFd, const char* path, mode_t mode) { return ::mkdirat(dirFd, path, mode); },
};

// One index per entry of QUORVEL_SYSTEM_CALLS, in the same order as the table's members.
// kCallCount is the number of kinds, 24, and sizes gPlans and kCallNames.
enum TCallIndex : size_t {
#define QUORVEL_CALL_INDEX(member, name) kCall##member,
    QUORVEL_SYSTEM_CALLS(QUORVEL_CALL_INDEX)
#undef QUORVEL_CALL_INDEX
        kCallCount
};

// The id lets DisarmFault remove this fault without knowing which kind it was armed on.
struct TArmedFault {
    unsigned Id;
    TFault Fault;
};

// The faults armed on one kind of call and the calls made since the first.
struct TPlan {
    std::vector<TArmedFault> Faults;
    // Counts every call made through the shim since it was installed. Fault windows are measured
    // against it, and it is zeroed when the kind's first fault is armed and again when its last is
    // removed.
    unsigned Calls = 0;
};

TPlan gPlans[kCallCount];
// Ids are shared by all kinds and start at 1, so 0 is never handed out.
unsigned gNextId = 1;

// A failure wins over a signal, and both over a short transfer armed on the
// same call, so that a plan can cut every write short and still fail or
// interrupt one of them.
int Rank(TFaultKind kind) {
    switch (kind) {
        case TFaultKind::Fail:
            return 2;
        case TFaultKind::Signal:
            return 1;
        case TFaultKind::Short:
            return 0;
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

const TFault* ActiveFault(const TPlan& plan, unsigned call) {
    const TFault* active = nullptr;
    for (const TArmedFault& armed : plan.Faults) {
        const TFault& f = armed.Fault;
        // A fault covers calls Nth to Nth+Times-1, and Times 0 leaves the window open. For
        // example, with Nth 3 and Times 1, call 3 matches, while call 4 gives 4-3=1, which is not
        // below 1, so it is skipped.
        if (call < f.Nth || (f.Times != 0 && call - f.Nth >= f.Times)) continue;
        // The comparison is strict, so among faults of equal rank the one armed first stays
        // active.
        if (active == nullptr || Rank(f.Kind) > Rank(active->Kind)) active = &f;
    }
    return active;
}

// Stands in for one call of the table while a fault is armed on it.
template <size_t Index, auto Member>
struct TShim;

// Deduces the return and argument types from the member pointer, so one template serves every
// entry. Index selects the plan and the special cases for read, write and close.
template <size_t Index, class R, class... A, R (*TSystemCallTable::*Member)(A...)>
struct TShim<Index, Member> {
    static R Call(A... args) {
        TPlan& plan = gPlans[Index];
        // The count is raised before the lookup, so the first call through the shim is call 1,
        // which matches the default Nth of 1.
        const TFault* fault = ActiveFault(plan, ++plan.Calls);
        // The real call comes from kRealCalls, because gSystemCalls currently holds this shim.
        const auto real = kRealCalls.*Member;
        if (fault == nullptr) return real(args...);
        if (fault->Kind == TFaultKind::Signal) {
            ::raise(fault->Signal);
            // The signal is raised synchronously before the call, and the call's own result is
            // returned unchanged.
            return real(args...);
        }
        if (fault->Kind == TFaultKind::Short) {
            // Only read and write carry a byte count, so a Short fault on any other kind just
            // calls through. The three-name unpacking relies on both having exactly three
            // parameters.
            if constexpr (Index == kCallRead || Index == kCallWrite) {
                auto [fd, buffer, count] = std::tuple<A...>(args...);
                // For example, a write of 100 bytes under Bytes 64 moves at most 64. Bytes 0 turns
                // the call into a zero-byte transfer.
                return real(fd, buffer, std::min(count, fault->Bytes));
            } else {
                return real(args...);
            }
        }
        // Close really runs before the error is reported, so the descriptor is released as the
        // header describes.
        if constexpr (Index == kCallClose) real(args...);
        errno = fault->Errno;
        // fdopendir and readdir fail with null; every other call fails with -1.
        if constexpr (std::is_pointer_v<R>) {
            return nullptr;
        } else {
            return static_cast<R>(-1);
        }
    }
};

struct TCallName {
    const char* Name;
    void (*Install)();
    void (*Restore)();
};

// Built from the same X list, so entry i matches TCallIndex i. The lambdas capture nothing, so
// they convert to the plain pointers that TCallName holds.
const TCallName kCallNames[kCallCount] = {
#define QUORVEL_CALL_NAME(member, name)                                                          \
    {name, [] { gSystemCalls.member = &TShim<kCall##member, &TSystemCallTable::member>::Call; }, \
     [] { gSystemCalls.member = kRealCalls.member; }},
    QUORVEL_SYSTEM_CALLS(QUORVEL_CALL_NAME)
#undef QUORVEL_CALL_NAME
};

// Exact, case-sensitive match against the POSIX names.
size_t IndexOf(const char* call) {
    for (size_t i = 0; i < kCallCount; ++i) {
        if (std::strcmp(kCallNames[i].Name, call) == 0) return i;
    }
    throw std::invalid_argument(std::string("no system call named ") + call);
}

}  // namespace

// Starts as a copy of the real calls, so nothing is intercepted until ArmFault installs a shim.
TSystemCallTable gSystemCalls = kRealCalls;

unsigned ArmFault(const TFault& fault) {
    const size_t index = IndexOf(fault.Call);
    TPlan& plan = gPlans[index];
    // Only the first fault on a kind installs the shim and zeroes the count, so a later fault's
    // Nth counts from that first arming, not from its own.
    if (plan.Faults.empty()) {
        plan.Calls = 0;
        kCallNames[index].Install();
    }
    const unsigned id = gNextId++;
    plan.Faults.push_back({id, fault});
    return id;
}

void DisarmFault(unsigned id) {
    // Scans every kind for the id; an id that is not armed leaves everything as it was.
    for (size_t index = 0; index < kCallCount; ++index) {
        TPlan& plan = gPlans[index];
        const auto it = std::find_if(plan.Faults.begin(), plan.Faults.end(),
                                     [id](const TArmedFault& armed) { return armed.Id == id; });
        if (it == plan.Faults.end()) continue;
        plan.Faults.erase(it);
        if (plan.Faults.empty()) {
            // Once the pointer is restored the shim no longer counts, so FaultCallCount reports 0
            // for this kind.
            kCallNames[index].Restore();
            plan.Calls = 0;
        }
        return;
    }
}

// An unknown name throws std::invalid_argument through IndexOf.
unsigned FaultCallCount(const char* call) { return gPlans[IndexOf(call)].Calls; }

}  // namespace quorvel
