// A desktop of the test's making, for tests that start the desktop's
// default applications: two applications (a "browser" for text/html and an
// "editor" for text/plain), both one shell script that writes down what it
// was given and then behaves as the test asks. The system's MIME database is
// used as it is; no system application is visible. GIO reads the desktop's
// entries and associations once and keeps them, so a test program makes one
// desktop (Desktop()) and enters it for the tests that need it.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"

namespace quorvel::test {

// The fake application. It records, NUL-separated: which entry started it,
// its working directory, then each argument. QUORVEL_TEST_MODE picks what it
// does afterwards: "sleep" ends after a while and leaves a marker, "read"
// reads the document, "handoff" ends at once and leaves a child behind that
// reads the document later, as a launcher does that hands the page to a
// browser already running.
inline const char kFakeApp[] = R"SH(#!/bin/sh
role=$1
shift
rec=$QUORVEL_TEST_RECORD
{
  printf '%s\0' "$role" "$(pwd)"
  for arg in "$@"; do printf '%s\0' "$arg"; done
} > "$rec.part"
mv "$rec.part" "$rec"
case "$QUORVEL_TEST_MODE" in
  sleep) sleep 0.4; : > "$rec.done" ;;
  read) cat "$1" > /dev/null ;;
  handoff) ( sleep 0.5; cat "$1" > /dev/null ) > /dev/null 2>&1 & ;;
esac
)SH";

// The variables that steer GIO's lookups, saved at the start of a suite and
// put back at its end, so other tests of this program see the environment
// they started with.
inline const char* const kSteeredVariables[] = {
    "HOME",
    "XDG_DATA_HOME",
    "XDG_DATA_DIRS",
    "XDG_CONFIG_HOME",
    "XDG_CONFIG_DIRS",
    "XDG_CURRENT_DESKTOP",
    "QUORVEL_TEST_RECORD",
    "QUORVEL_TEST_MODE",
};

inline void MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot make " + path);
    }
}

// The desktop of the test: made once per program, because GIO reads the
// desktop's entries and associations once and keeps them.
class FakeDesktop {
public:
    FakeDesktop() {
        const std::string root = folder_.Path();
        for (const char* dir : {"home", "data", "data/applications", "config", "config-dirs", "bin", "sys",
                                "site", "other", "records"}) {
            MakeDir(root + dir);
        }
        const std::string app = folder_.Write("bin/fake-app", kFakeApp);
        chmod(app.c_str(), 0755);
        folder_.Write("data/applications/quorvel-test-browser.desktop",
                      "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + app +
                          " browser %f\nMimeType=text/html;\n");
        folder_.Write("data/applications/quorvel-test-editor.desktop",
                      "[Desktop Entry]\nType=Application\nName=Test editor\nExec=" + app +
                          " editor %f\nMimeType=text/plain;\n");
        folder_.Write("config/mimeapps.list",
                      "[Default Applications]\ntext/html=quorvel-test-browser.desktop\n"
                      "text/plain=quorvel-test-editor.desktop\n");

        // The system's MIME database, reached through data folders that hold
        // nothing else, so no application of the machine takes part.
        const char* systemDirs = std::getenv("XDG_DATA_DIRS");
        std::string list = systemDirs && *systemDirs ? systemDirs : "/usr/local/share:/usr/share";
        dataDirs_ = root + "data";
        int n = 0;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            const std::string dir = list.substr(start, end - start);
            start = end + 1;
            struct stat info {};
            if (dir.empty() || stat((dir + "/mime").c_str(), &info) != 0) continue;
            const std::string mirror = root + "sys/" + std::to_string(n++);
            MakeDir(mirror);
            if (symlink((dir + "/mime").c_str(), (mirror + "/mime").c_str()) != 0) {
                throw std::runtime_error("cannot link " + mirror);
            }
            dataDirs_ += ":" + mirror;
        }
    }

    std::string Root() const { return folder_.Path(); }
    std::string Site() const { return folder_.Path() + "site"; }
    std::string Write(const std::string& name, const std::string& content) const {
        return folder_.Write(name, content);
    }

    void Enter() {
        saved_.clear();
        for (const char* name : kSteeredVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        const std::string root = folder_.Path();
        setenv("HOME", (root + "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "home/.local/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", dataDirs_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "config-dirs").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }

    void Leave() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        saved_.clear();
    }

private:
    ScratchFolder folder_;
    std::string dataDirs_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline std::unique_ptr<FakeDesktop>& Desktop() {
    static std::unique_ptr<FakeDesktop> desktop;
    return desktop;
}

// What the fake application recorded: entry, working directory, arguments.
inline std::vector<std::string> Recorded(const std::string& record) {
    const std::string text = ReadWhole(record);
    if (text == "<missing>") return {};
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(text.substr(start, end - start));
    }
    return fields;
}

}  // namespace quorvel::test
