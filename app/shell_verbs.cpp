#include "app/shell_verbs.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/error_report.h"
#include "platform/errors.h"
#include "platform/file_manager_actions.h"
#include "platform/program_path.h"
#include "platform/registry.h"

namespace quorvel {

namespace {

constexpr const char* kFileVerbKey = "*\\shell\\Quorvel";
constexpr const char* kFolderVerbKey = "Directory\\shell\\Quorvel";
constexpr unsigned char kEditFlags[4] = {0x01, 0x00, 0x00, 0x00};

// The path of a folder ends without "/", so its folder part would be its
// parent; "/x.y" names a file inside it (never looked for), whose folder
// part is the folder itself.
constexpr const char* kInsideFolder = "/x.y";

}  // namespace

void RegisterShellVerbs(bool Pause) {
    // The path stands unquoted, as the registry has always held it; the
    // start-up joins the pieces that its blanks make.
    const std::string command = ProgramPath() + " " + (Pause ? "pause" : "cat") + " %1";

    TRegistry registry;
    registry.OpenKey(std::string(kFileVerbKey) + "\\command", true);
    registry.WriteString("", command);
    registry.CloseKey();
    registry.OpenKey(kFileVerbKey, true);
    registry.WriteBinaryData("EditFlags", kEditFlags, sizeof kEditFlags);
    registry.CloseKey();
    registry.OpenKey(std::string(kFolderVerbKey) + "\\command", true);
    registry.WriteString("", command + kInsideFolder);
    registry.CloseKey();
    registry.OpenKey(kFolderVerbKey, true);
    registry.WriteBinaryData("EditFlags", kEditFlags, sizeof kEditFlags);
    registry.CloseKey();

    ExportVerbsToFileManagers(registry, kFileVerbKey, kFolderVerbKey);
}

void UnregisterShellVerbs() {
    TRegistry registry;
    registry.DeleteKey(kFileVerbKey);
    registry.DeleteKey(kFolderVerbKey);
    RemoveVerbsFromFileManagers();
}

bool IsShellVerbOption(const std::vector<std::string>& arguments) {
    return !arguments.empty() && (arguments[0] == "--register" || arguments[0] == "--unregister");
}

int RunShellVerbOption(const std::vector<std::string>& arguments) {
    const bool registering = arguments[0] == "--register";
    const bool pause = registering && arguments.size() == 2 && arguments[1] == "--pause";
    if (arguments.size() > (pause ? 2u : 1u)) {
        std::fprintf(stderr,
                     "%s: \"--register\" takes only \"--pause\", \"--unregister\" takes nothing; "
                     "see \"quorvel --help\".\n",
                     kApplicationTitle);
        return kExitUsage;
    }
    try {
        if (registering) {
            RegisterShellVerbs(pause);
        } else {
            UnregisterShellVerbs();
        }
        // The files that hold the entry, so the user can see where it went.
        const TExportPaths paths = ExportPaths();
        for (const std::string* path : {&paths.KioFile, &paths.KioFolder, &paths.FileManagerAction,
                                        &paths.Thunar, &paths.NautilusScript, &paths.NemoScript}) {
            std::printf("%s\n", path->c_str());
        }
        return kExitDone;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", ErrorReportText(e.what()).c_str());
        return kExitFailure;
    }
}

}  // namespace quorvel
