// The display test: a named display that is not there gives no display,
// one that is there gives one, and the platforms that show nothing count
// as none.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/xvfb.h"
#include "ui/display.h"

namespace quorvel {
namespace {

using test::ScratchFolder;

// A Unix socket at path: listening (a compositor that accepts) or only
// bound (one that refuses every connection).
class TSocket {
public:
    TSocket(const std::string& path, bool listening) {
        // SOCK_CLOEXEC keeps the descriptor out of any program the test process starts.
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The value-initialised address leaves sun_path zero-filled, and at most its size less one
        // byte is copied. The path therefore always ends in a null, and a longer path is cut
        // short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // Binding creates the socket file. Without listen, a connect to it is refused, which
        // stands for a compositor that does not accept.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            // Once the socket is listening, a connect succeeds even though nothing ever calls
            // accept.
            EXPECT_EQ(::listen(fd_, 4), 0);
        }
    }
    ~TSocket() { ::close(fd_); }

private:
    int fd_;
};

TEST(DisplayTest, AWaylandDisplayOpensOnlyWhenItsSocketAccepts) {
    ScratchFolder runtime;
    TSocket accepting(runtime / "wayland-7", true);
    TSocket refusing(runtime / "wayland-8", false);
    struct Case {
        const char* name;
        std::string display;
        std::string runtimeDir;
        std::string handedDown;
        bool opens;
    };
    // A bare name is looked up in the runtime folder, so it cannot open without one, while a full
    // path needs no folder. An empty name falls back to a default name that is absent here. A
    // handed-down connection counts as open even with no name and no runtime folder.
    const Case cases[] = {
        {"a name in the runtime folder", "wayland-7", runtime.Path(), "", true},
        {"a full path", runtime / "wayland-7", "", "", true},
        {"a socket that refuses", "wayland-8", runtime.Path(), "", false},
        {"no such socket", "wayland-9", runtime.Path(), "", false},
        {"a name without a runtime folder", "wayland-7", "", "", false},
        {"the default name, not there", "", runtime.Path(), "", false},
        {"a connection handed down", "", "", "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplayEnvironment environment;
        environment.waylandDisplay = c.display;
        environment.runtimeDir = c.runtimeDir;
        environment.waylandSocket = c.handedDown;
        EXPECT_EQ(WaylandDisplayOpens(environment), c.opens);
    }
}

TEST(DisplayTest, AnX11DisplayOpensOnlyWhenItsServerAnswers) {
    // An empty name, a display with no server and a string that is not a display name all give
    // false without throwing.
    EXPECT_FALSE(X11DisplayOpens(""));
    EXPECT_FALSE(X11DisplayOpens(test::AbsentX11Display()));
    EXPECT_FALSE(X11DisplayOpens("not a display"));
    test::TXvfb server;
    // An empty name from TXvfb means no server could be started, so only the positive check is
    // skipped.
    if (server.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_TRUE(X11DisplayOpens(server.Display()));
}

TEST(DisplayTest, ChoosesAPlatformOnlyForADisplayThatOpens) {
    const std::string absent = test::AbsentX11Display();
    test::TXvfb server;
    const bool haveServer = !server.Display().empty();
    // Together with haveServer, this decides below whether the cases needing a real X server can
    // run.
    const bool haveX11Plugin = PlatformPluginInstalled("xcb");
    struct Case {
        const char* name;
        std::string qtPlatform;
        std::string display;
        bool available;
        std::string platform;
        std::string reason;
    };
    // offscreen and minimal show nothing, so they are not available and give no reason, even with
    // an X display named. A platform list that cannot open is named whole in the reason. A linuxfb
    // frame buffer named explicitly is accepted without being checked.
    const Case cases[] = {
        {"nothing named", "", "", false, "", ""},
        {"an X display that is not there", "", absent, false, "", "cannot open the X display " + absent},
        {"offscreen shows nothing", "offscreen", server.Display(), false, "", ""},
        {"minimal shows nothing", "minimal", "", false, "", ""},
        {"xcb asked for, no server", "offscreen;xcb", absent, false, "",
         "cannot open a display for the Qt platform offscreen;xcb"},
        {"a frame buffer asked for by name is trusted", "linuxfb:fb=/dev/fb0", "", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplayEnvironment environment;
        environment.qtPlatform = c.qtPlatform;
        environment.x11Display = c.display;
        const TDisplayChoice choice = ChooseDisplay(environment);
        EXPECT_EQ(choice.available, c.available);
        EXPECT_EQ(choice.platform, c.platform);
        EXPECT_EQ(choice.reason, c.reason);
    }
    // The cases above run either way; only the ones needing a live server and the xcb plugin are
    // skipped.
    if (!haveServer || !haveX11Plugin)
        GTEST_SKIP() << "no Xvfb or no Qt X11 platform: the cases with a server are not run";
    TDisplayEnvironment environment;
    environment.x11Display = server.Display();
    TDisplayChoice choice = ChooseDisplay(environment);
    EXPECT_TRUE(choice.available);
    // With no platform named, a reachable X display chooses xcb.
    EXPECT_EQ(choice.platform, "xcb");
    environment.qtPlatform = "xcb";
    choice = ChooseDisplay(environment);
    EXPECT_TRUE(choice.available);
    // When the environment already names xcb, the display is available but the chosen platform is
    // left empty.
    EXPECT_EQ(choice.platform, "");
}

}  // namespace
}  // namespace quorvel
