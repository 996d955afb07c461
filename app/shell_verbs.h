// The context-menu verb "Quorvel" on every file and on every folder: its
// registration under HKEY_CLASSES_ROOT, the export of what is registered to
// the desktop's file managers, and its removal.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

// Registers the verb for "*" (every file) and "Directory" (folders). The
// command starts this program with "pause" when Pause is set, else "cat",
// then the chosen item's path; a folder's path is followed by "/x.y" so
// that its folder part is the folder itself. Raises ERegistryException
// ("Failed to set data for '%s'") at the first value that cannot be
// written; the values before it stay. After a registration the verbs are
// exported to the file managers' context menus.
void RegisterShellVerbs(bool Pause);

// Removes the two verbs from the registry and every context-menu entry the
// export wrote, and nothing else.
void UnregisterShellVerbs();

// The command-line options "--register", "--register --pause" and
// "--unregister": true for an argument list this handles.
bool IsShellVerbOption(const std::vector<std::string>& arguments);

// Runs such an option; the exit status (0 done, 1 an error written to
// standard error, 2 a misused option, with one line saying so).
int RunShellVerbOption(const std::vector<std::string>& arguments);

}  // namespace quorvel
