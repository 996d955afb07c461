#include "platform/launch.h"

#include "platform/errors.h"
#include "platform/system_calls.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <ctime>

namespace quorvel {

namespace {

const char kLaunchError[] = "Error opening file";

// Owning wrappers, so that every exit, the error exits included, releases
// what GIO handed out.
template <typename T>
struct GObjectRef {
    T* p = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T* object) : p(object) {}
    ~GObjectRef() {
        if (p) g_object_unref(p);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

struct GErrorRef {
    GError* p = nullptr;
    ~GErrorRef() {
        if (p) g_error_free(p);
    }
};

struct GCharRef {
    gchar* p = nullptr;
    explicit GCharRef(gchar* text) : p(text) {}
    ~GCharRef() { g_free(p); }
    GCharRef(const GCharRef&) = delete;
    GCharRef& operator=(const GCharRef&) = delete;
};

bool IsNotepad(const std::string& fileName) {
    return fileName == "notepad.exe " || fileName == "notepad.exe";
}

// The directory and a name inside it, without doubling a separator that the
// directory already ends with. An absolute name stands on its own; with no
// directory a relative name is relative to the current directory.
std::string JoinPath(const std::string& directory, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// The content type is judged from the name alone, as the shell associates
// documents by their extension. Reading the file to sniff it would also
// count as an open of the document by this process, and a temporary
// catalogue being watched for the browser's read would then seem read.
std::string ContentTypeOf(GFile* file) {
    GErrorRef error;
    GObjectRef<GFileInfo> info(g_file_query_info(
        file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NONE, nullptr, &error.p));
    if (!info.p) throw Exception(kLaunchError);  // missing, or out of reach
    const char* type = g_file_info_get_attribute_string(info.p, G_FILE_ATTRIBUTE_STANDARD_FAST_CONTENT_TYPE);
    if (type && *type) return type;
    GCharRef name(g_file_get_basename(file));
    GCharRef guess(g_content_type_guess(name.p, nullptr, 0, nullptr));
    return guess.p ? guess.p : "";
}

struct LaunchState {
    bool started = false;
    // A pidfd of the started application, or -1 when it had already ended
    // and been reaped by the time it was asked for.
    int pidfd = -1;
    // The working directory the child changes to before it runs the
    // application; empty when the application's own entry names one.
    std::string workingDirectory;
};

// Runs in the forked child, before exec: only async-signal-safe calls.
void ChildSetup(gpointer data) {
    const auto* state = static_cast<const LaunchState*>(data);
    if (!state->workingDirectory.empty()) {
        // A directory that cannot be entered leaves the child where it is;
        // the document's path is absolute, so it still opens.
        (void)!chdir(state->workingDirectory.c_str());
    }
}

void RecordPid(GDesktopAppInfo*, GPid pid, gpointer data) {
    auto* state = static_cast<LaunchState*>(data);
    // Only the first process counts: a single document starts one.
    if (state->started) return;
    state->started = true;
    // At once, while the pid can only name the application: the application
    // is not our child, so once it ends and is reaped the number is free for
    // reuse. Called directly: the C library's own header for it is unusable
    // from C++.
    state->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// An application activated over D-Bus gets its request from a message that
// GIO only queued; send it now, because the program may end right after the
// launch and the message would be lost with it.
void FlushSessionBus() {
    GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (bus.p) g_dbus_connection_flush_sync(bus.p, nullptr, nullptr);
}

}  // namespace

TProcessHandle& TProcessHandle::operator=(TProcessHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void TProcessHandle::Wait() const {
    if (fd_ < 0) return;
    pollfd entry{fd_, POLLIN, 0};
    for (;;) {
        int ready = poll(&entry, 1, -1);
        if (ready > 0) break;
        if (ready < 0 && errno != EINTR) break;
    }
    // GLib hands the application to init, so usually the process is not our
    // child and there is nothing to reap. Where it is ours after all (this
    // process reaps orphans as a subreaper), reap it so no zombie stays.
    siginfo_t info{};
    while (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd_), &info, WEXITED) < 0 &&
           errno == EINTR) {
    }
}

void TProcessHandle::Close() {
    if (fd_ < 0) return;
    // A handle closed without waiting may still be the handle of a child of
    // ours that has already ended; reap it rather than leave a zombie.
    siginfo_t info{};
    (void)waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(fd_), &info, WEXITED | WNOHANG);
    close(fd_);
    fd_ = -1;
}

TProcessHandle LaunchDocument(const std::string& directory, const std::string& fileName,
                              const std::string& parameters, unsigned short showCommand) {
    // The desktop has no portable way to ask an application for a maximised
    // or a normal window; the application and the window manager decide.
    (void)showCommand;

    std::string contentType;
    GObjectRef<GFile> target;
    if (IsNotepad(fileName)) {
        // The text editor opens the file named by the parameters, which may
        // not exist yet (the editor then starts a new file of that name), so
        // its existence is not checked. No parameters: an empty editor.
        contentType = "text/plain";
        if (!parameters.empty()) {
            target.p = g_file_new_for_path(JoinPath(directory, parameters).c_str());
        }
    } else {
        // Parameters are for programs; a document's application is given
        // the document alone, which is all that opening a document means.
        if (fileName.empty()) throw Exception(kLaunchError);
        target.p = g_file_new_for_path(JoinPath(directory, fileName).c_str());
        contentType = ContentTypeOf(target.p);
    }

    GObjectRef<GAppInfo> app(g_app_info_get_default_for_type(contentType.c_str(), FALSE));
    if (!app.p || !G_IS_DESKTOP_APP_INFO(app.p)) throw Exception(kLaunchError);
    auto* desktopApp = G_DESKTOP_APP_INFO(app.p);

    LaunchState state;
    GCharRef entryPath(g_desktop_app_info_get_string(desktopApp, "Path"));
    if (!entryPath.p || !*entryPath.p) state.workingDirectory = directory;

    // The document travels as a URI in a list, never through a shell: GIO
    // hands it to the application as exactly one argument.
    GCharRef uri(target.p ? g_file_get_uri(target.p) : nullptr);
    GList* uris = nullptr;
    if (uri.p) uris = g_list_append(uris, uri.p);

    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the application through
    // an intermediate process, so it never becomes a zombie of ours even
    // when nobody waits for it; the pid reported is the application's.
    //
    // The application's own output does not belong on our terminal, where it
    // would tear the progress line, nor on our standard output, which holds
    // the catalogue's path alone (and a script reading it would wait for
    // the browser to end). Where /dev/null cannot be had, it inherits ours.
    GErrorRef error;
    const int nowhere = SystemCalls().Open("/dev/null", O_WRONLY | O_CLOEXEC, 0);
    gboolean launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
        desktopApp, uris, nullptr, G_SPAWN_SEARCH_PATH, ChildSetup, &state, RecordPid, &state, -1, nowhere,
        nowhere, &error.p);
    if (nowhere >= 0) SystemCalls().Close(nowhere);
    g_list_free(uris);
    if (!launched) {
        if (state.pidfd >= 0) close(state.pidfd);
        throw Exception(kLaunchError);
    }

    if (!state.started) {
        if (g_desktop_app_info_get_boolean(desktopApp, "DBusActivatable")) FlushSessionBus();
        return TProcessHandle();
    }
    // With no pidfd the application has already ended: nothing to wait for.
    return TProcessHandle(state.pidfd);
}

namespace {

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TFileReadWatch::TFileReadWatch(const std::string& path) {
    fd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ < 0) return;
    if (inotify_add_watch(fd_, path.c_str(),
                          IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        gone_ = (errno == ENOENT || errno == ENOTDIR);
        close(fd_);
        fd_ = -1;
    }
}

TFileReadWatch::~TFileReadWatch() {
    if (fd_ >= 0) close(fd_);
}

bool TFileReadWatch::Drain() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;  // EAGAIN: nothing more for now
        }
        if (got == 0) return false;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Opens are not counted against closes: the kernel merges like
            // events that follow each other unread, so two opens may arrive as
            // one. A reader that still holds the file once it is deleted reads
            // on undisturbed, so the first close after an open is enough. A
            // close without an open since the watch began is the writer's.
            if (event->mask & IN_OPEN) opened_ = true;
            if ((event->mask & (IN_CLOSE_NOWRITE | IN_CLOSE_WRITE)) && opened_) read_ = true;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) gone_ = true;
        }
        if (read_ || gone_) return true;
    }
}

bool TFileReadWatch::WaitForRead(int timeoutMs) {
    if (read_) return true;
    if (gone_) return false;
    if (timeoutMs < 0) timeoutMs = 0;
    const long long deadline = MonotonicMs() + timeoutMs;
    if (fd_ < 0) {
        // No watch could be set up (the limit on watches, say): give whoever
        // shows the file the whole time, rather than take it away early.
        timespec rest{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        while (nanosleep(&rest, &rest) < 0 && errno == EINTR) {
        }
        return false;
    }
    for (;;) {
        if (Drain()) return read_;
        long long left = deadline - MonotonicMs();
        if (left <= 0) return false;
        pollfd entry{fd_, POLLIN, 0};
        int ready = poll(&entry, 1, static_cast<int>(left > INT_MAX ? INT_MAX : left));
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace quorvel
