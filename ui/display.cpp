/*
 * Decides, before Qt starts, whether a visible display can be reached, judging only by the
 * process's environment and by really connecting. It tries the platforms QT_QPA_PLATFORM lists, or
 * else xcb and Wayland in an order set by the session type. A working X11 connection is handed
 * back in the choice so it stays open, while a Wayland socket is only probed and closed. When
 * nothing opens, the choice carries a reason naming the displays, unless only invisible platforms
 * were asked for.
 */
#include "ui/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

namespace quorvel {

namespace {

std::string Variable(const char* name) {
    // An unset variable reads as empty, the same as one set to nothing.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Empty parts are dropped: "xcb;;wayland;" gives xcb and wayland.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

enum class TPlatformKind { x11, wayland, invisible, other };

TPlatformKind KindOf(const std::string& platform) {
    // "name:option=value" passes options to the plugin.
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb") return TPlatformKind::x11;
    // Any plugin name that starts with wayland, such as wayland-egl, counts as Wayland.
    if (StartsWith(name, "wayland")) return TPlatformKind::wayland;
    if (name == "offscreen" || name == "minimal") return TPlatformKind::invisible;
    return TPlatformKind::other;
}

// Opens the display and keeps it open in choice; false when it fails.
bool Opens(TPlatformKind kind, const TDisplayEnvironment& environment, TDisplayChoice& choice) {
    switch (kind) {
        case TPlatformKind::x11:
            choice.keepOpen = OpenX11Display(environment.x11Display);
            return choice.keepOpen != nullptr;
        case TPlatformKind::wayland:
            return WaylandDisplayOpens(environment);
        case TPlatformKind::invisible:
            // Offscreen and minimal show no window, so they never count as a display found.
            return false;
        case TPlatformKind::other:
            // A frame buffer or a VNC server asked for by name: nothing to test
            // before Qt opens it.
            return true;
    }
    return false;
}

std::string NamedDisplays(const TDisplayEnvironment& environment) {
    std::string named;
    if (!environment.x11Display.empty()) named = "the X display " + environment.x11Display;
    if (!environment.waylandDisplay.empty())
        named +=
            (named.empty() ? "" : " or ") + std::string("the Wayland display ") + environment.waylandDisplay;
    return named;
}

}  // namespace

std::shared_ptr<void> OpenX11Display(const std::string& display) {
    if (display.empty()) return nullptr;
    // xcb_connect always returns a connection object, an erring one when
    // the display cannot be opened, and it must be freed either way.
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(display.c_str(), nullptr), xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()) != 0) return nullptr;
    return connection;
}

bool X11DisplayOpens(const std::string& display) { return OpenX11Display(display) != nullptr; }

bool WaylandDisplayOpens(const TDisplayEnvironment& environment) {
    // A socket already handed over in WAYLAND_SOCKET is taken as open without a test.
    if (!environment.waylandSocket.empty()) return true;
    // A relative name lives in the runtime folder: with no WAYLAND_DISPLAY and a runtime folder of
    // /tmp/r the path is /tmp/r/wayland-0, while an absolute name is used as it is.
    const std::string name = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    std::string path = name;
    if (name[0] != '/') {
        if (environment.runtimeDir.empty()) return false;
        path = environment.runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must fit in sun_path, since the copy below includes the
    // zero.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool opened = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return opened;
}

TDisplayEnvironment TDisplayEnvironment::FromProcess() {
    TDisplayEnvironment environment;
    environment.qtPlatform = Variable("QT_QPA_PLATFORM");
    environment.x11Display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.waylandSocket = Variable("WAYLAND_SOCKET");
    environment.runtimeDir = Variable("XDG_RUNTIME_DIR");
    environment.sessionType = Variable("XDG_SESSION_TYPE");
    return environment;
}

bool PlatformPluginInstalled(const std::string& name) {
    // Looks in each QT_PLUGIN_PATH folder and then in Qt's own plugin folder for a file such as
    // libqxcb.so under platforms.
    QStringList folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const QStringList pattern{QString::fromStdString("libq" + name + "*.so")};
    for (const QString& folder : folders) {
        if (!QDir(folder + "/platforms").entryList(pattern, QDir::Files).isEmpty()) return true;
    }
    return false;
}

TDisplayChoice ChooseDisplay(const TDisplayEnvironment& environment) {
    TDisplayChoice choice;
    if (!environment.qtPlatform.empty()) {
        bool triedVisible = false;
        // Each entry between semicolons is tried in turn and the first that opens wins;
        // choice.platform stays empty on this path.
        for (const std::string& platform : Split(environment.qtPlatform, ';')) {
            const TPlatformKind kind = KindOf(platform);
            if (Opens(kind, environment, choice)) {
                choice.available = true;
                return choice;
            }
            triedVisible = triedVisible || kind != TPlatformKind::invisible;
        }
        // Asked for windows that nobody sees: the terminal, without a word.
        if (triedVisible)
            choice.reason = "cannot open a display for the Qt platform " + environment.qtPlatform;
        return choice;
    }

    const bool waylandSession = environment.sessionType == "wayland";
    const bool waylandNamed = !environment.waylandDisplay.empty() || !environment.waylandSocket.empty();
    std::vector<std::string> order{"xcb"};
    // Without a Wayland session xcb comes first: a Wayland session gives wayland then xcb, a named
    // Wayland display in another session gives xcb then wayland, and with neither only xcb is
    // tried.
    if (waylandNamed || waylandSession) order.insert(waylandSession ? order.begin() : order.end(), "wayland");
    std::string missing;
    for (const std::string& platform : order) {
        const TPlatformKind kind = KindOf(platform);
        // xcb is skipped without a word when DISPLAY is unset.
        if (kind == TPlatformKind::x11 && environment.x11Display.empty()) continue;
        if (!PlatformPluginInstalled(platform)) {
            missing += " (Qt's " + platform + " platform is not installed)";
            continue;
        }
        if (Opens(kind, environment, choice)) {
            choice.available = true;
            choice.platform = platform;
            return choice;
        }
    }
    const std::string named = NamedDisplays(environment);
    // A missing plugin shows up in the reason only when some display was named; with none named
    // the reason stays empty.
    if (!named.empty()) choice.reason = "cannot open " + named + missing;
    return choice;
}

}  // namespace quorvel
