// The verbs registered under HKEY_CLASSES_ROOT, exported to the context
// menus of the desktop's file managers, each in its own format:
//
// | file manager        | file                                                   |
// |---------------------|--------------------------------------------------------|
// | Dolphin (KIO)       | $XDG_DATA_HOME/kio/servicemenus/quorvel-file.desktop,  |
// |                     | .../quorvel-folder.desktop (service menus)             |
// | Caja, PCManFM(-Qt)  | $XDG_DATA_HOME/file-manager/actions/quorvel.desktop    |
// | Thunar              | $XDG_CONFIG_HOME/Thunar/uca.xml (two custom actions)   |
// | Nautilus            | $XDG_DATA_HOME/nautilus/scripts/Quorvel                |
// | Nemo                | $XDG_DATA_HOME/nemo/scripts/Quorvel                    |
//
// Every entry hands the program exactly what the verb's command line
// names: the mode word, then the chosen item's path followed by what the
// command puts behind "%1" ("/x.y" for a folder), as one argument. The
// item's path is never part of a text that a shell reads as commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class TRegistry;

// A verb's command text taken apart. The text is the program's path
// (unquoted, blanks and all, or in double quotes), a blank, the mode word,
// a blank, "%1" and what follows it directly.
struct TVerbCommand {
    std::string Program;
    std::string Mode;
    std::string PathSuffix;
};
std::optional<TVerbCommand> ParseVerbCommand(const std::string& text);

// The exported files' content, from the file verb's and the folder verb's
// commands.
std::string KioServiceMenu(const TVerbCommand& command, bool forFolders);
std::string FileManagerAction(const TVerbCommand& file, const TVerbCommand& folder);
std::string FileManagerScript(const TVerbCommand& file, const TVerbCommand& folder);

// Thunar's custom actions with ours put in (an earlier copy of ours
// replaced), or taken out; every other byte of the file stays. Raises
// Exception when existing does not parse as XML.
std::string MergeThunarActions(const std::string& existing, const TVerbCommand& file,
                               const TVerbCommand& folder);
std::string RemoveThunarActions(const std::string& existing);

// Where each exported file goes.
struct TExportPaths {
    std::string KioFile, KioFolder, FileManagerAction, Thunar, NautilusScript, NemoScript;
};
TExportPaths ExportPaths();

// Writes every file manager's entry from the two verbs' commands in the
// registry (keys fileVerbKey and folderVerbKey, each with its "command"
// subkey), making missing folders. Every file is attempted; the first
// failure is raised at the end. Returns the paths written.
std::vector<std::string> ExportVerbsToFileManagers(TRegistry& registry, const std::string& fileVerbKey,
                                                   const std::string& folderVerbKey);

// Removes every entry that the export writes, leaving the rest of Thunar's
// file as it is. Returns the paths changed or removed.
std::vector<std::string> RemoveVerbsFromFileManagers();

}  // namespace quorvel
