/*
 * Resolves the user's data and configuration folders from the XDG variables, falling back to
 * folders under the home folder, and creates a folder together with its missing parents. Every
 * result has its trailing slashes stripped; only a bare "/" keeps its slash.
 */
#include "platform/xdg_dirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/system_calls.h"

namespace quorvel {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty or relative HOME is ignored in favour of the user database.
    if (home != nullptr && home[0] == '/') return home;
    // A session without HOME still has a home in the user database.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string BaseFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return WithoutTrailingSlashes(value);
    std::string home = WithoutTrailingSlashes(HomeFolder());
    // Clearing a home of "/" gives "/.local/share" rather than "//.local/share".
    if (home == "/") home.clear();
    return home + fallbackUnderHome;
}

}  // namespace

std::string UserDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::string UserConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::vector<std::string> SystemConfigDirs() {
    std::vector<std::string> dirs;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = value != nullptr ? value : "";
    size_t start = 0;
    // The test uses <= so that the piece after the last colon is examined. For example, "/a::b:/c"
    // yields "", "/a", "b" and "/c"; the empty and relative pieces are dropped, leaving /a and /c.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(WithoutTrailingSlashes(dir));
        start = end + 1;
    }
    if (dirs.empty()) dirs.push_back("/etc/xdg");
    return dirs;
}

void ForceDirectories(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    if (path.empty()) return;
    struct stat st {};
    // Flags 0 follow symbolic links, so a link to a folder counts as an existing folder.
    if (SystemCalls().FstatAt(AT_FDCWD, path.c_str(), &st, 0) == 0) {
        if (!S_ISDIR(st.st_mode)) RaiseInOutError(ENOTDIR, path);
        return;
    }
    const size_t slash = path.rfind('/');
    // Parents are made first. The check slash > 0 stops before the root, and a relative name with
    // no slash stops at its first part.
    if (slash != std::string::npos && slash > 0) ForceDirectories(path.substr(0, slash));
    // EEXIST is accepted for a folder that appeared between the stat and the mkdir. errno is read
    // straight after the call that set it.
    if (SystemCalls().MkdirAt(AT_FDCWD, path.c_str(), 0777) != 0 && errno != EEXIST)
        RaiseInOutError(errno, path);
}

}  // namespace quorvel
