// Where the user's own data and configuration live, by the freedesktop base
// directory rules, and the making of the folders a file is written into.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not an
// absolute path (the rules ignore a relative one). No trailing "/".
std::string UserDataHome();

// $XDG_CONFIG_HOME, or ~/.config, by the same rules.
std::string UserConfigHome();

// The absolute folders of $XDG_CONFIG_DIRS in their order of preference, or
// /etc/xdg when it names none.
std::vector<std::string> SystemConfigDirs();

// Makes the folder and every missing folder above it (mode 0777 less the
// umask). Raises EInOutError with the code and the folder of the first
// step that failed; a path that exists and is no folder fails as "Invalid
// filename".
void ForceDirectories(const std::string& folder);

}  // namespace quorvel
