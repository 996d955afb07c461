// Whether the program's windows can be shown, and on which of Qt's
// platforms. The answer is tested, not guessed from the environment: the
// display is opened the way the window library will open it and closed
// again, so that a display that is named but not there (an X server that is
// gone, a Wayland socket that refuses) leads to the terminal rather than to
// an abort inside Qt.
#pragma once

#include <memory>
#include <string>

namespace quorvel {

// The variables that decide where windows go; empty means unset.
struct TDisplayEnvironment {
    std::string qtPlatform;      // QT_QPA_PLATFORM: Qt's platforms to try, ";" between them
    std::string x11Display;      // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string waylandSocket;   // WAYLAND_SOCKET: a connection handed down already
    std::string runtimeDir;      // XDG_RUNTIME_DIR, where Wayland sockets live
    std::string sessionType;     // XDG_SESSION_TYPE: "wayland" tries Wayland first

    static TDisplayEnvironment FromProcess();
};

struct TDisplayChoice {
    bool available = false;
    // The platform to hand to Qt; empty lets Qt follow QT_QPA_PLATFORM.
    std::string platform;
    // The connection that the test opened, kept until Qt has made its own:
    // an X server with no other client starts over when its last client
    // leaves, and would refuse Qt for that moment.
    std::shared_ptr<void> keepOpen;
    // Why the display that was named cannot be used, for the one line that
    // says so; empty when none was named, or only one that nobody sees.
    std::string reason;
};

// Tries the platforms in Qt's order: those of QT_QPA_PLATFORM when it is
// set, else X11 then Wayland (Wayland first in a Wayland session), each
// only when its Qt plugin is installed. X11 is opened with the X protocol's
// whole handshake, authorisation included; Wayland by connecting to its
// socket. The platforms that show nothing to anyone (offscreen, minimal) do
// not count as a display: a message box there could never be dismissed.
TDisplayChoice ChooseDisplay(const TDisplayEnvironment& environment);

// The X display opened with the whole connection setup, authorisation
// included, as Qt's X11 platform opens it; none when that fails. The
// connection closes when the last copy goes.
std::shared_ptr<void> OpenX11Display(const std::string& display);
bool X11DisplayOpens(const std::string& display);
// A Wayland display is a socket: WAYLAND_DISPLAY as a path, or a name in
// XDG_RUNTIME_DIR ("wayland-0" when unset); WAYLAND_SOCKET hands one down
// already. A compositor that is there accepts the connection; nothing is
// said on it before the first request.
bool WaylandDisplayOpens(const TDisplayEnvironment& environment);

// Whether Qt has a platform plugin whose file name begins with
// "libq" + name, in its plugin folders.
bool PlatformPluginInstalled(const std::string& name);

}  // namespace quorvel
