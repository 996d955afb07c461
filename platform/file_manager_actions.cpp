// How each file manager receives the chosen item, from its public
// documentation:
// - desktop-entry Exec keys (Dolphin's service menus, the file-manager
//   actions of Caja and PCManFM): arguments split by the Desktop Entry
//   rules, %f standing alone is replaced by the item's path as one
//   argument. A field code inside a longer argument is undefined there, so
//   a path suffix cannot be written as "%f/x.y"; instead a fixed /bin/sh
//   script receives program, mode word, suffix and path as positional
//   parameters and joins path and suffix. The shell reads only that fixed
//   text: the path is data in "$3", never code;
// - Thunar puts the item's path, quoted for the shell, in place of %f and
//   splits the command by shell rules, without running a shell; the same
//   fixed script serves there;
// - Nautilus and Nemo scripts get the chosen items as their arguments. Nemo
//   also has its own action files, but how their tokens are quoted has
//   changed between releases and cannot carry every path (quotes, blanks
//   in runs), so Nemo gets the script that Nautilus gets.
#include "platform/file_manager_actions.h"

#include <fcntl.h>
#include <glib.h>

#include <cerrno>
#include <exception>
#include <string_view>

#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/program_path.h"
#include "platform/registry.h"
#include "platform/system_calls.h"
#include "platform/xdg_dirs.h"

namespace quorvel {

namespace {

constexpr const char* kMenuName = "Quorvel";
constexpr const char* kTooltip = "Catalogue the HTML pages of this folder";
constexpr const char* kIconName = "quorvel";
constexpr const char* kShell = "/bin/sh";
// Program, mode word, suffix and path arrive as $0 to $3.
constexpr const char* kJoinScript = "exec \"$0\" \"$1\" \"$3$2\"";
constexpr std::string_view kThunarFileId = "quorvel-file";
constexpr std::string_view kThunarFolderId = "quorvel-folder";

// ------------------------------------------------------------ quoting

// One argument of a desktop entry's Exec key: in double quotes when it holds
// a reserved character, with ", `, $ and \ escaped inside them; a literal %
// doubled.
std::string ExecArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quoted = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string out = quoted ? "\"" : "";
    for (const char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quoted) out += '"';
    return out;
}

// A value of type string in a desktop entry: \, line ends and tabs escaped.
std::string DesktopString(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A word for the POSIX shell: in single quotes, a quote written as '\''.
std::string ShellWord(std::string_view word) {
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string XmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The words that run a verb's command on the item that %f stands for.
std::vector<std::string> CommandWords(const TVerbCommand& command) {
    if (command.PathSuffix.empty()) return {command.Program, command.Mode};
    return {kShell, "-c", kJoinScript, command.Program, command.Mode, command.PathSuffix};
}

std::string DesktopExec(const TVerbCommand& command) {
    std::string exec;
    for (const std::string& word : CommandWords(command)) exec += ExecArgument(word) + " ";
    return DesktopString(exec + "%f");
}

// Thunar reads % as the start of a parameter and %% as a percent sign.
std::string ThunarCommand(const TVerbCommand& command) {
    std::string line;
    for (const std::string& word : CommandWords(command)) {
        for (const char c : ShellWord(word)) line += c == '%' ? std::string("%%") : std::string(1, c);
        line += ' ';
    }
    return line + "%f";
}

// ------------------------------------------------------------ Thunar file

constexpr std::string_view kThunarSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";

bool IsWellFormedXml(const std::string& text) {
    GMarkupParser parser{};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_DEFAULT_FLAGS, nullptr, nullptr);
    const bool ok =
        g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), nullptr) &&
        g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    return ok;
}

// The next start of the element name at or after from, outside comments
// and character data; npos when there is none.
size_t FindElement(const std::string& text, std::string_view name, size_t from) {
    for (size_t pos = text.find('<', from); pos != std::string::npos; pos = text.find('<', pos + 1)) {
        if (text.compare(pos, 4, "<!--") == 0) {
            pos = text.find("-->", pos + 4);
            if (pos == std::string::npos) return pos;
            continue;
        }
        if (text.compare(pos, 9, "<![CDATA[") == 0) {
            pos = text.find("]]>", pos + 9);
            if (pos == std::string::npos) return pos;
            continue;
        }
        if (text.compare(pos, name.size(), name) == 0) {
            const char next = pos + name.size() < text.size() ? text[pos + name.size()] : '\0';
            if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r')
                return pos;
        }
    }
    return std::string::npos;
}

std::string ThunarAction(const std::string& id, const TVerbCommand& command, bool forFolders) {
    std::string action = "<action>\n";
    action += "\t<icon>" + std::string(kIconName) + "</icon>\n";
    action += "\t<name>" + std::string(kMenuName) + "</name>\n";
    action += "\t<unique-id>" + id + "</unique-id>\n";
    action += "\t<command>" + XmlText(ThunarCommand(command)) + "</command>\n";
    action += "\t<description>" + std::string(kTooltip) + "</description>\n";
    action += "\t<patterns>*</patterns>\n";
    if (forFolders) {
        action += "\t<directories/>\n";
    } else {
        action += "\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n";
    }
    action += "</action>\n";
    return action;
}

void RaiseUnlessWellFormed(const std::string& text) {
    if (!IsWellFormedXml(text)) throw Exception("Thunar's custom actions are not well-formed XML");
}

// ------------------------------------------------------------ writing files

void WriteExported(const std::string& path, const std::string& content, bool executable) {
    ForceDirectories(ExtractFilePath(path));
    WriteFileAtomically(path, content);
    // Scripts run, and Dolphin shows a service menu of the user's own only
    // when it may be run.
    if (!executable) return;
    const int fd = SystemCalls().Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) RaiseInOutError(errno, path);
    const int result = SystemCalls().Fchmod(fd, 0755);
    const int error = errno;
    SystemCalls().Close(fd);
    if (result != 0) RaiseInOutError(error, path);
}

std::optional<std::string> LoadIfPresent(const std::string& path) {
    try {
        return LoadWholeFile(path);
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == kErrorFileNotFound || e.ErrorCode() == kErrorPathNotFound) return std::nullopt;
        throw;
    }
}

// Thunar reads the user's file instead of the system's, so a first file of
// the user's own starts from the system's actions, which stay offered.
std::string ThunarStartingPoint(const std::string& userFile) {
    if (std::optional<std::string> text = LoadIfPresent(userFile)) return *text;
    for (const std::string& dir : SystemConfigDirs()) {
        try {
            if (std::optional<std::string> text = LoadIfPresent(dir + "/Thunar/uca.xml")) {
                if (IsWellFormedXml(*text)) return *text;
            }
        } catch (const EInOutError&) {
            // An unreadable system file is no starting point; try the next.
        }
    }
    return std::string(kThunarSkeleton);
}

TVerbCommand ReadVerbCommand(TRegistry& registry, const std::string& verbKey) {
    std::optional<std::string> text;
    if (registry.OpenKey(verbKey + "\\command", false)) text = registry.ReadString("");
    registry.CloseKey();
    std::optional<TVerbCommand> command = text ? ParseVerbCommand(*text) : std::nullopt;
    if (!command) throw Exception("The command of " + verbKey + " cannot be given to the file managers");
    return *command;
}

}  // namespace

std::optional<TVerbCommand> ParseVerbCommand(const std::string& text) {
    // The item stands once, after the mode word.
    const size_t item = text.find(" %1");
    if (item == std::string::npos || item == 0 || text.find("%1") != item + 1 ||
        text.find("%1", item + 3) != std::string::npos)
        return std::nullopt;
    TVerbCommand command;
    command.PathSuffix = text.substr(item + 3);
    const size_t blank = text.rfind(' ', item - 1);
    if (blank == std::string::npos || blank == 0) return std::nullopt;
    command.Mode = text.substr(blank + 1, item - blank - 1);
    command.Program = text.substr(0, blank);
    if (command.Program.size() >= 2 && command.Program.front() == '"' && command.Program.back() == '"')
        command.Program = command.Program.substr(1, command.Program.size() - 2);
    if (command.Mode.empty() || command.Program.empty()) return std::nullopt;
    return command;
}

std::string KioServiceMenu(const TVerbCommand& command, bool forFolders) {
    std::string entry = "[Desktop Entry]\n";
    entry += "Type=Service\n";
    entry += "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    entry += forFolders ? "MimeType=inode/directory;\n" : "MimeType=all/allfiles;\n";
    entry += "Actions=quorvel;\n";
    entry += "\n[Desktop Action quorvel]\n";
    entry += "Name=" + std::string(kMenuName) + "\n";
    entry += "Icon=" + std::string(kIconName) + "\n";
    entry += "Exec=" + DesktopExec(command) + "\n";
    return entry;
}

std::string FileManagerAction(const TVerbCommand& file, const TVerbCommand& folder) {
    // Profiles are tried in order; a folder is matched first.
    std::string entry = "[Desktop Entry]\n";
    entry += "Type=Action\n";
    entry += "Name=" + std::string(kMenuName) + "\n";
    entry += "Tooltip=" + std::string(kTooltip) + "\n";
    entry += "Icon=" + std::string(kIconName) + "\n";
    entry += "Profiles=folder;file;\n";
    entry += "\n[X-Action-Profile folder]\n";
    entry += "MimeTypes=inode/directory;\n";
    entry += "Exec=" + DesktopExec(folder) + "\n";
    entry += "\n[X-Action-Profile file]\n";
    entry += "MimeTypes=all/allfiles;\n";
    entry += "Exec=" + DesktopExec(file) + "\n";
    return entry;
}

std::string FileManagerScript(const TVerbCommand& file, const TVerbCommand& folder) {
    auto run = [](const TVerbCommand& command) {
        return ShellWord(command.Program) + " " + ShellWord(command.Mode) + " \"$item\"" +
               (command.PathSuffix.empty() ? "" : ShellWord(command.PathSuffix));
    };
    std::string script = "#!/bin/sh\n";
    script += "# The context-menu entry \"Quorvel\", written by \"quorvel --register\" and\n";
    script += "# removed by \"quorvel --unregister\". Each chosen item arrives as an\n";
    script += "# argument and is handed on whole, as data.\n";
    script += "for item in \"$@\"; do\n";
    script += "    if [ -d \"$item\" ]; then\n";
    script += "        " + run(folder) + "\n";
    script += "    else\n";
    script += "        " + run(file) + "\n";
    script += "    fi\n";
    script += "done\n";
    return script;
}

std::string RemoveThunarActions(const std::string& existing) {
    RaiseUnlessWellFormed(existing);
    std::string text = existing;
    size_t from = 0;
    for (;;) {
        const size_t start = FindElement(text, "<action", from);
        if (start == std::string::npos) break;
        const size_t close = text.find("</action>", start);
        if (close == std::string::npos) break;
        size_t end = close + 9;
        const size_t idStart = text.find("<unique-id>", start);
        const size_t idEnd = text.find("</unique-id>", start);
        bool ours = false;
        if (idStart < close && idEnd < close && idStart + 11 <= idEnd) {
            const std::string_view id = std::string_view(text).substr(idStart + 11, idEnd - idStart - 11);
            ours = id == kThunarFileId || id == kThunarFolderId;
        }
        if (!ours) {
            from = end;
            continue;
        }
        // The action's own line goes with it: its indentation and line end.
        size_t lineStart = start;
        while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) --lineStart;
        if (lineStart == 0 || text[lineStart - 1] == '\n') {
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
            if (end < text.size() && text[end] == '\r') ++end;
            if (end < text.size() && text[end] == '\n') ++end;
        } else {
            lineStart = start;
        }
        text.erase(lineStart, end - lineStart);
        from = lineStart;
    }
    return text;
}

std::string MergeThunarActions(const std::string& existing, const TVerbCommand& file,
                               const TVerbCommand& folder) {
    std::string text = RemoveThunarActions(existing);
    const size_t close = text.rfind("</actions>");
    if (close == std::string::npos) throw Exception("Thunar's custom actions have no <actions> element");
    std::string ours = ThunarAction(std::string(kThunarFileId), file, false) +
                       ThunarAction(std::string(kThunarFolderId), folder, true);
    if (close > 0 && text[close - 1] != '\n') ours = "\n" + ours;
    text.insert(close, ours);
    return text;
}

TExportPaths ExportPaths() {
    const std::string data = UserDataHome();
    return {
        data + "/kio/servicemenus/quorvel-file.desktop", data + "/kio/servicemenus/quorvel-folder.desktop",
        data + "/file-manager/actions/quorvel.desktop",  UserConfigHome() + "/Thunar/uca.xml",
        data + "/nautilus/scripts/" + kMenuName,         data + "/nemo/scripts/" + kMenuName,
    };
}

std::vector<std::string> ExportVerbsToFileManagers(TRegistry& registry, const std::string& fileVerbKey,
                                                   const std::string& folderVerbKey) {
    const TVerbCommand file = ReadVerbCommand(registry, fileVerbKey);
    const TVerbCommand folder = ReadVerbCommand(registry, folderVerbKey);
    const TExportPaths paths = ExportPaths();

    std::vector<std::string> written;
    std::exception_ptr firstError;
    auto attempt = [&](const std::string& path, auto makeContent, bool executable) {
        try {
            WriteExported(path, makeContent(), executable);
            written.push_back(path);
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    };
    attempt(
        paths.KioFile, [&] { return KioServiceMenu(file, false); }, true);
    attempt(
        paths.KioFolder, [&] { return KioServiceMenu(folder, true); }, true);
    attempt(
        paths.FileManagerAction, [&] { return FileManagerAction(file, folder); }, false);
    attempt(
        paths.Thunar, [&] { return MergeThunarActions(ThunarStartingPoint(paths.Thunar), file, folder); },
        false);
    attempt(
        paths.NautilusScript, [&] { return FileManagerScript(file, folder); }, true);
    attempt(
        paths.NemoScript, [&] { return FileManagerScript(file, folder); }, true);
    if (firstError) std::rethrow_exception(firstError);
    return written;
}

std::vector<std::string> RemoveVerbsFromFileManagers() {
    const TExportPaths paths = ExportPaths();
    std::vector<std::string> removed;
    std::exception_ptr firstError;
    for (const std::string* path : {&paths.KioFile, &paths.KioFolder, &paths.FileManagerAction,
                                    &paths.NautilusScript, &paths.NemoScript}) {
        if (SystemCalls().UnlinkAt(AT_FDCWD, path->c_str(), 0) == 0) {
            removed.push_back(*path);
        } else if (errno != ENOENT && errno != ENOTDIR && !firstError) {
            try {
                RaiseInOutError(errno, *path);
            } catch (...) {
                firstError = std::current_exception();
            }
        }
    }
    try {
        if (std::optional<std::string> text = LoadIfPresent(paths.Thunar)) {
            const std::string without = RemoveThunarActions(*text);
            if (without != *text) {
                WriteFileAtomically(paths.Thunar, without);
                removed.push_back(paths.Thunar);
            }
        }
    } catch (...) {
        if (!firstError) firstError = std::current_exception();
    }
    if (firstError) std::rethrow_exception(firstError);
    return removed;
}

}  // namespace quorvel
