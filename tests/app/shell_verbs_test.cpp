// The verb "Quorvel": its registry values, the entries exported to the file
// managers (each read back by its own format's rules and run on an awkward
// path), and their removal. Every case works in a scratch XDG tree.
#include "app/shell_verbs.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_manager_actions.h"
#include "platform/program_path.h"
#include "platform/registry.h"
#include "support/fixtures.h"
#include "support/in_child.h"

// The process environment, passed to posix_spawn so each entry runs with the XDG variables that
// SetUp set in this process.
extern char** environ;

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// A folder name that a shell would take apart in every way it can: blanks
// (a run of two), both quotes, $, backticks, ";", a newline and a percent.
const std::string kAwkwardName = "it's \"a\"  $HOME `id`; x\ny 100%";

// Each test gets a fresh scratch folder holding data, config, etc and site. The three XDG
// variables point into it, and the program folder is overridden to a path full of quotes and
// blanks. TearDown undoes both, so no test sees another's files or environment.
class ShellVerbsTest : public ::testing::Test {
protected:
    // The folders are created before the variables point at them. The program folder override must
    // be set before ProgramPath() is read, so that program_ is computed from programFolder_.
    // "site" has no variable; the export test builds its awkward page there.
    void SetUp() override {
        for (const char* name : {"data", "config", "etc", "site"}) fs::create_directory(dir_ + name);
        Keep("XDG_DATA_HOME", dir_ + "data");
        Keep("XDG_CONFIG_HOME", dir_ + "config");
        Keep("XDG_CONFIG_DIRS", dir_ + "etc");
        fs::create_directory(programFolder_);
        SetProgramFolderForTesting(programFolder_);
        program_ = ProgramPath();
    }
    // The override is cleared first. Each saved variable is then set back to its old value, or
    // unset if it had none before Keep ran.
    void TearDown() override {
        SetProgramFolderForTesting("");
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    // The old value is saved as nullopt when the variable is unset, so TearDown can tell an absent
    // variable from one that held a string.
    void Keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    // The tests treat the text "<missing>" from ReadWhole as a hive file that does not exist.
    std::string Hive() const { return test::ReadWhole(dir_ + "data/quorvel/registry.reg"); }

    // Puts a stand-in at the program's path that records the arguments it
    // receives, each ended by a NUL, so an entry can be run for real.
    void InstallRecorder() const {
        // `for a` loops over the positional arguments, and printf writes each one followed by a
        // NUL, so words holding blanks or newlines can be split back exactly. The record path is
        // single-quoted in the script, which holds only while the scratch path contains no single
        // quote.
        test::WriteFile(program_, "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > '" + record_ + "'\n");
        // The script needs the execute bit so posix_spawn can run it through its #! line.
        chmod(program_.c_str(), 0755);
    }

    // Runs argv (no shell of ours) and returns what the recorder received.
    Words RunAndRecord(const Words& argv) const {
        // A record left by an earlier case must not pass for this run's output. If the recorder
        // never runs, ReadWhole reports the file as missing.
        unlink(record_.c_str());
        std::vector<char*> raw;
        for (const std::string& word : argv) raw.push_back(const_cast<char*>(word.c_str()));
        raw.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn takes raw[0] as a path, with no PATH search and no shell, so the words reach
        // the entry exactly as built. A failed start returns a marker list, so EXPECT_EQ shows the
        // cause.
        if (posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return {"<not started>"};
        int status = 0;
        // The exit status is not checked; the recorded words are the only verdict.
        waitpid(pid, &status, 0);
        const std::string text = test::ReadWhole(record_);
        if (text == "<missing>") return {"<nothing recorded>"};
        Words words;
        // Each word ends in a NUL. For example "cat\0/a b\0" yields {"cat", "/a b"}, and the loop
        // stops when start reaches the size. An empty record yields no words.
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\0', start);
            words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }

    test::ScratchFolder folder_;
    // Members are initialised in declaration order, so folder_ must stay above dir_, and dir_
    // above every path built from it.
    const std::string dir_ = folder_.Path();
    // The program's folder holds blanks and both quotes too.
    const std::string programFolder_ = dir_ + "my \"apps' $x/";
    const std::string record_ = dir_ + "record";
    std::string program_;
    // One entry per Keep call, in call order, each holding the name and its earlier value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The exact text of a freshly written hive. It starts with the REGEDIT4 header and uses CRLF line
// ends, with a blank line after each key. The parent keys * and Directory are written with no
// values. The verb key holds only a 4-byte EditFlags, and the command key holds the default value.
// Both arguments must already be escaped.
std::string ExpectedHive(const std::string& fileCommand, const std::string& folderCommand) {
    return "REGEDIT4\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\*]\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\*\\shell]\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel]\r\n"
           "\"EditFlags\"=hex:01,00,00,00\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel\\command]\r\n"
           "@=\"" +
           fileCommand +
           "\"\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\Directory]\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\Directory\\shell]\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\Directory\\shell\\Quorvel]\r\n"
           "\"EditFlags\"=hex:01,00,00,00\r\n\r\n"
           "[HKEY_CLASSES_ROOT\\Directory\\shell\\Quorvel\\command]\r\n"
           "@=\"" +
           folderCommand + "\"\r\n\r\n";
}

// The program path as the hive's quoted text form writes it.
std::string Escaped(const std::string& text) {
    // A backslash goes before each backslash or double quote. For example `my "apps'` becomes `my
    // \"apps'`, while the single quote and $ pass through unchanged.
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------- registry

TEST_F(ShellVerbsTest, WritesTheFourValuesWithTheModeWordOfPauseAndTheProgramPathUnquoted) {
    // Both modes run in one fixture. The second pass therefore also checks that registering again
    // replaces the whole hive text instead of adding to it.
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "cat");
        RegisterShellVerbs(pause);
        // The program path goes in unquoted, followed by the mode word and %1. The folder verb
        // appends "/x.y" to that.
        const std::string command = program_ + (pause ? " pause %1" : " cat %1");
        EXPECT_EQ(Hive(), ExpectedHive(Escaped(command), Escaped(command + "/x.y")));

        // The data of a string counts its terminating zero.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Directory\\shell\\Quorvel\\command", false));
        EXPECT_EQ(registry.ReadString(""), command + "/x.y");
        // The extra 4 is "/x.y", and the extra 1 is the terminating zero. A 20-character command
        // therefore gives 25.
        EXPECT_EQ(registry.GetDataSize(""), static_cast<int>(command.size() + 4 + 1));
        ASSERT_TRUE(registry.OpenKey("*\\shell\\Quorvel", false));
        // hex:01,00,00,00 is four bytes.
        EXPECT_EQ(registry.GetDataSize("EditFlags"), 4);
        EXPECT_EQ(registry.GetDataSize(""), -1) << "the verb key gets no default value";
    }
}

TEST_F(ShellVerbsTest, KeepsEveryByteOfWhatIsNotOursAndRewritesOursInPlace) {
    // The hive has LF line ends, a comment line, a hex value continued over two lines, and a stale
    // Quorvel command. The first "@=" in it belongs to that stale command.
    const std::string others =
        "REGEDIT4\n\n"
        "; kept as it is\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Blob\"=hex:00,01,02,\\\n  03,04\n"
        "\"Count\"=dword:0000002a\n\n"
        "[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel\\command]\n"
        "@=\"old command %1\"\n\n";
    fs::create_directories(dir_ + "data/quorvel");
    test::WriteFile(dir_ + "data/quorvel/registry.reg", others);

    RegisterShellVerbs(false);
    const std::string hive = Hive();
    const std::string command = Escaped(program_ + " cat %1");
    // Everything up to the stale value, including the comment, the continued hex line and the
    // command key header, must be identical.
    EXPECT_EQ(hive.substr(0, others.find("@=")), others.substr(0, others.find("@=")));
    // The rewritten value line ends in CRLF, while the blank line that followed it keeps its
    // original LF.
    EXPECT_NE(hive.find("@=\"" + command + "\"\r\n\n"), std::string::npos) << hive;
    EXPECT_EQ(hive.find("old command"), std::string::npos);
    // The header's first and last positions are equal only if the command key appears once.
    EXPECT_EQ(hive.find("[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel\\command]"),
              hive.rfind("[HKEY_CLASSES_ROOT\\*\\shell\\Quorvel\\command]"));
}

TEST_F(ShellVerbsTest, AHiveThatDoesNotParseIsNeverOverwritten) {
    fs::create_directories(dir_ + "data/quorvel");
    // The quoted value never closes, so the file cannot be parsed.
    const std::string corrupt = "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\x]\r\n@=\"no end\r\n";
    test::WriteFile(dir_ + "data/quorvel/registry.reg", corrupt);
    try {
        RegisterShellVerbs(false);
        FAIL() << "the registration went through";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for ''");
    }
    // After the failure, the hive is byte for byte as it was. No Nautilus script exists either,
    // which shows that registration stopped before any export.
    EXPECT_EQ(Hive(), corrupt);
    EXPECT_FALSE(fs::exists(ExportPaths().NautilusScript));
}

TEST_F(ShellVerbsTest, AnUnwritableHiveFolderFailsAtTheFirstValueAndWritesNothing) {
    fs::create_directories(dir_ + "data/quorvel");
    // The ordinary user may pass through the scratch tree but not write
    // the hive's folder.
    for (const std::string& path : {dir_, dir_ + "data", dir_ + "config", programFolder_})
        chmod(path.c_str(), 0777);
    // 0555 lets the ordinary user list and enter the hive folder but not create registry.reg in
    // it.
    chmod((dir_ + "data/quorvel").c_str(), 0555);
    // The lambda returns the error message, or "registered" if nothing was thrown. nullopt means
    // the switch to an ordinary user could not be made.
    const std::optional<std::string> outcome = test::AsOrdinaryUser([] {
        try {
            RegisterShellVerbs(true);
            return std::string("registered");
        } catch (const Exception& e) {
            return e.Message();
        }
    });
    if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*outcome, "Failed to set data for ''");
    // The hive was never created, config stays empty and no kio folder appears, so nothing was
    // exported after the first failure.
    EXPECT_EQ(Hive(), "<missing>");
    EXPECT_TRUE(fs::is_empty(dir_ + "config"));
    EXPECT_FALSE(fs::exists(dir_ + "data/kio"));
}

// ---------------------------------------------------------------- exports

// The words of a desktop entry's Exec value (already unescaped as a string)
// by the Desktop Entry rules, with %f standing alone replaced by path.
Words ExpandDesktopExec(const std::string& exec, const std::string& path) {
    Words words;
    size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = false;
        if (exec[i] == '"') {
            quoted = true;
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string("\"`$\\").find(exec[i + 1]) != std::string::npos)
                    ++i;
                word += exec[i];
            }
            ++i;
        } else {
            while (i < exec.size() && exec[i] != ' ') word += exec[i++];
        }
        if (!quoted && word == "%f") {
            words.push_back(path);
            continue;
        }
        std::string unescaped;
        for (size_t k = 0; k < word.size(); ++k) {
            unescaped += word[k];
            if (word[k] == '%' && k + 1 < word.size() && word[k + 1] == '%') ++k;
        }
        words.push_back(unescaped);
    }
    return words;
}

// The Exec value of a group of a desktop-entry file, read by GLib's
// implementation of the file syntax.
std::string DesktopExecOf(const std::string& file, const std::string& group) {
    GKeyFile* keys = g_key_file_new();
    std::string exec = "<unreadable>";
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* value = g_key_file_get_string(keys, group.c_str(), "Exec", nullptr)) {
            exec = value;
            g_free(value);
        }
    }
    g_key_file_free(keys);
    return exec;
}

// Thunar's expansion: %f becomes the path quoted for the shell, %% a
// percent sign, and the result is split by shell rules without a shell.
Words ExpandThunarCommand(const std::string& command, const std::string& path) {
    // %f becomes the path in shell quotes, so "it's" becomes 'it'\''s'. %% becomes %. Any other %x
    // drops both characters, and a lone trailing % is kept. g_shell_parse_argv then splits the
    // line without running a shell. A line it cannot split yields "<unparsable>".
    std::string line;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size()) {
            ++i;
            if (command[i] == 'f') {
                gchar* quoted = g_shell_quote(path.c_str());
                line += quoted;
                g_free(quoted);
            } else if (command[i] == '%') {
                line += '%';
            }
            continue;
        }
        line += command[i];
    }
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(line.c_str(), nullptr, &argv, nullptr)) return {"<unparsable>"};
    Words words(argv, argv + g_strv_length(argv));
    g_strfreev(argv);
    return words;
}

// The commands of Thunar's actions by unique id, XML entities decoded.
std::map<std::string, std::string> ThunarCommands(const std::string& xml) {
    // element holds the name of the innermost open element and is cleared at every end tag, so
    // whitespace after a closed child is not taken as its text. The closing of each action stores
    // the last seen id and command. No callback handles comments, so an action inside a comment is
    // not counted. The text callback receives entity-decoded text.
    struct State {
        std::string element, id, command;
        std::map<std::string, std::string> commands;
    } state;
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar**, const gchar**,
                              gpointer data, GError**) { static_cast<State*>(data)->element = name; };
    parser.end_element = [](GMarkupParseContext*, const gchar* name, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        if (std::string(name) == "action") s->commands[s->id] = s->command;
        s->element.clear();
    };
    parser.text = [](GMarkupParseContext*, const gchar* text, gsize size, gpointer data, GError**) {
        auto* s = static_cast<State*>(data);
        if (s->element == "unique-id") s->id.assign(text, size);
        if (s->element == "command") s->command.assign(text, size);
    };
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, G_MARKUP_DEFAULT_FLAGS, &state, nullptr);
    const bool ok =
        g_markup_parse_context_parse(context, xml.data(), static_cast<gssize>(xml.size()), nullptr) &&
        g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    // A document that is not well formed gives one marker entry. The tests that expect zero
    // actions therefore also prove that the file still parses.
    if (!ok) return {{"<not well-formed>", ""}};
    return state.commands;
}

// The folder name is the awkward one, and the page name adds single quotes and $1. For each mode,
// every entry runs the way its file manager would run it, and the recorder must receive the mode
// word and then the whole path. For a folder, that path ends in "/x.y".
TEST_F(ShellVerbsTest, EveryFileManagerHandsTheProgramTheModeWordAndTheWholePath) {
    InstallRecorder();
    const std::string folder = dir_ + "site/" + kAwkwardName;
    const std::string page = folder + "/page 'one' $1.htm";
    fs::create_directory(folder);
    test::WriteFile(page, "<title>x</title>");

    for (const bool pause : {false, true}) {
        RegisterShellVerbs(pause);
        const std::string mode = pause ? "pause" : "cat";
        const Words onFile{program_, mode, page};
        const Words onFolder{program_, mode, folder + "/x.y"};
        // The recorder receives no program name of its own ("$0").
        const Words gotFile(onFile.begin() + 1, onFile.end());
        const Words gotFolder(onFolder.begin() + 1, onFolder.end());
        // The paths are read again after each registration.
        const TExportPaths paths = ExportPaths();

        struct Case {
            const char* fileManager;
            Words argv;
            Words expected;
        };
        // .at() throws if quorvel-file or quorvel-folder is missing, which fails the test.
        const std::map<std::string, std::string> thunar = ThunarCommands(test::ReadWhole(paths.Thunar));
        const Case cases[] = {
            {"Dolphin, file", ExpandDesktopExec(DesktopExecOf(paths.KioFile, "Desktop Action quorvel"), page),
             gotFile},
            {"Dolphin, folder",
             ExpandDesktopExec(DesktopExecOf(paths.KioFolder, "Desktop Action quorvel"), folder), gotFolder},
            {"Caja and PCManFM, file",
             ExpandDesktopExec(DesktopExecOf(paths.FileManagerAction, "X-Action-Profile file"), page),
             gotFile},
            {"Caja and PCManFM, folder",
             ExpandDesktopExec(DesktopExecOf(paths.FileManagerAction, "X-Action-Profile folder"), folder),
             gotFolder},
            {"Thunar, file", ExpandThunarCommand(thunar.at("quorvel-file"), page), gotFile},
            {"Thunar, folder", ExpandThunarCommand(thunar.at("quorvel-folder"), folder), gotFolder},
            {"Nautilus, file", {paths.NautilusScript, page}, gotFile},
            {"Nautilus, folder", {paths.NautilusScript, folder}, gotFolder},
            {"Nemo, file", {paths.NemoScript, page}, gotFile},
            {"Nemo, folder", {paths.NemoScript, folder}, gotFolder},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fileManager) + ", " + mode);
            // The Nautilus and Nemo scripts run directly with the path as their only argument. The
            // other entries run through the expansion of their own format.
            EXPECT_EQ(RunAndRecord(c.argv), c.expected);
        }
    }
}

TEST_F(ShellVerbsTest, TheEntriesAreWrittenWhereEachFileManagerLooksAndMayRunWhereTheyMust) {
    RegisterShellVerbs(false);
    const TExportPaths paths = ExportPaths();
    struct Case {
        std::string path;
        std::string expected;
        bool executable;
    };
    // Only S_IXUSR is checked. The service menus and scripts must have it; the action file and
    // Thunar's XML must not.
    const Case cases[] = {
        {paths.KioFile, dir_ + "data/kio/servicemenus/quorvel-file.desktop", true},
        {paths.KioFolder, dir_ + "data/kio/servicemenus/quorvel-folder.desktop", true},
        {paths.FileManagerAction, dir_ + "data/file-manager/actions/quorvel.desktop", false},
        {paths.Thunar, dir_ + "config/Thunar/uca.xml", false},
        {paths.NautilusScript, dir_ + "data/nautilus/scripts/Quorvel", true},
        {paths.NemoScript, dir_ + "data/nemo/scripts/Quorvel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.path, c.expected);
        struct stat st {};
        ASSERT_EQ(stat(c.path.c_str(), &st), 0);
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.executable);
    }
    // Each shows "Quorvel" with our icon.
    for (const std::string& file : {paths.KioFile, paths.KioFolder}) {
        // Name and Icon must be consecutive lines in both service menus.
        EXPECT_NE(test::ReadWhole(file).find("\nName=Quorvel\nIcon=quorvel\n"), std::string::npos) << file;
    }
}

TEST_F(ShellVerbsTest, AnEntryThatCannotBeWrittenFailsTheRegistrationAfterTheOthersAreWritten) {
    // A file where Thunar's folder should be.
    test::WriteFile(dir_ + "config/Thunar", "not a folder");
    try {
        RegisterShellVerbs(false);
        FAIL() << "the registration reported no error";
    } catch (const EInOutError& e) {
        // The error names the blocking path and is thrown only after the other entries were
        // attempted.
        EXPECT_EQ(e.Message(), "Invalid filename: " + dir_ + "config/Thunar");
    }
    // The folder command in the hive shows that the hive was written before the failure.
    EXPECT_NE(Hive().find(" cat %1/x.y"), std::string::npos);
    const TExportPaths paths = ExportPaths();
    for (const std::string& path :
         {paths.KioFile, paths.KioFolder, paths.FileManagerAction, paths.NautilusScript, paths.NemoScript}) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    // The blocking file itself is left untouched.
    EXPECT_EQ(test::ReadWhole(dir_ + "config/Thunar"), "not a folder");
}

// Dolphin's and Caja's files are not applications, which the validator
// requires, so each of their Exec lines is checked in an application entry.
TEST_F(ShellVerbsTest, EveryExportedExecLinePassesTheDesktopEntryValidator) {
    RegisterShellVerbs(false);
    const TExportPaths paths = ExportPaths();
    int checked = 0;
    for (const std::string& file : {paths.KioFile, paths.KioFolder, paths.FileManagerAction}) {
        const std::string text = test::ReadWhole(file);
        // The search looks for each line that begins with Exec=. The line runs up to the next
        // newline, or to the end of the text if there is none.
        for (size_t at = text.find("\nExec="); at != std::string::npos; at = text.find("\nExec=", at + 1)) {
            const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            const std::string entry = dir_ + "check.desktop";
            // Each Exec line goes into a minimal application entry, so a failure reported by the
            // validator can only come from that line.
            test::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Check\n" + line + "\n");
            const std::string report = dir_ + "report";
            // std::system returns the wait status, which is 0 only when the validator exits with
            // 0. The paths are single-quoted for the shell.
            const int status =
                std::system(("desktop-file-validate '" + entry + "' > '" + report + "' 2>&1").c_str());
            EXPECT_EQ(status, 0) << line << "\n" << test::ReadWhole(report);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4) << "two service menus and two profiles";
}

TEST_F(ShellVerbsTest, ThunarKeepsTheUsersActionsAndHoldsOursOnce) {
    // The user file holds a commented action with our id, a terminal action, and an action whose
    // id shares our prefix but is the user's own.
    const std::string users =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n"
        "<!-- <action><unique-id>quorvel-file</unique-id></action> in a comment stays -->\n"
        "<action>\n\t<icon>utilities-terminal</icon>\n\t<name>Open Terminal Here</name>\n"
        "\t<unique-id>1-1</unique-id>\n\t<command>exo-open --launch TerminalEmulator %f</command>\n"
        "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n"
        "<action><name>Mine</name><unique-id>quorvel-mine</unique-id><command>x %f</command></action>\n"
        "</actions>\n";
    fs::create_directories(dir_ + "config/Thunar");
    const std::string file = dir_ + "config/Thunar/uca.xml";
    test::WriteFile(file, users);

    // Registering twice with different modes checks that the second pass replaces our actions
    // rather than adding more.
    RegisterShellVerbs(false);
    RegisterShellVerbs(true);
    const std::string merged = test::ReadWhole(file);
    const std::string ours = users.substr(0, users.rfind("</actions>"));
    // Everything before the closing </actions> stays byte for byte, so our actions are appended
    // after the user's.
    EXPECT_EQ(merged.substr(0, ours.size()), ours);
    const auto commands = ThunarCommands(merged);
    // The four actions are 1-1, quorvel-mine, quorvel-file and quorvel-folder. The commented
    // action does not count, and quorvel-mine is kept.
    EXPECT_EQ(commands.size(), 4u) << merged;
    // The mode word appears single-quoted in the command, and it is the one from the second
    // registration.
    EXPECT_NE(commands.at("quorvel-file").find("'pause'"), std::string::npos);

    UnregisterShellVerbs();
    // Removal gives back exactly the bytes the user had.
    EXPECT_EQ(test::ReadWhole(file), users);
}

TEST_F(ShellVerbsTest, AFirstThunarFileStartsFromTheSystemActions) {
    const std::string system =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Search</name>\n"
        "\t<unique-id>2-2</unique-id>\n\t<command>catfish %f</command>\n</action>\n</actions>\n";
    // The "etc" folder is XDG_CONFIG_DIRS, so this file is the system's copy. No user copy exists
    // yet.
    fs::create_directories(dir_ + "etc/Thunar");
    test::WriteFile(dir_ + "etc/Thunar/uca.xml", system);

    RegisterShellVerbs(false);
    const auto commands = ThunarCommands(test::ReadWhole(ExportPaths().Thunar));
    EXPECT_EQ(commands.count("2-2"), 1u);
    EXPECT_EQ(commands.count("quorvel-folder"), 1u);
    // The system copy is read but never written.
    EXPECT_EQ(test::ReadWhole(dir_ + "etc/Thunar/uca.xml"), system);
}

TEST_F(ShellVerbsTest, UnregisterRemovesTheVerbsAndEveryEntryAndNothingElse) {
    fs::create_directories(dir_ + "data/quorvel");
    const std::string others = "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.htm]\r\n@=\"htmlfile\"\r\n\r\n";
    test::WriteFile(dir_ + "data/quorvel/registry.reg", others);
    // The hive starts with someone else's key, and registration adds ours after it.
    RegisterShellVerbs(false);
    const std::string neighbour = dir_ + "data/nautilus/scripts/Other";
    test::WriteFile(neighbour, "#!/bin/sh\n");

    UnregisterShellVerbs();
    const std::string hive = Hive();
    // The other key survives at the front, and no text mentioning Quorvel remains anywhere in the
    // hive.
    EXPECT_EQ(hive.substr(0, others.size()), others);
    EXPECT_EQ(hive.find("Quorvel"), std::string::npos) << hive;
    const TExportPaths paths = ExportPaths();
    for (const std::string& path :
         {paths.KioFile, paths.KioFolder, paths.FileManagerAction, paths.NautilusScript, paths.NemoScript}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    // Thunar's file is kept but must still parse and hold no actions. A missing or broken file
    // would give the one-entry marker.
    EXPECT_EQ(ThunarCommands(test::ReadWhole(paths.Thunar)).size(), 0u);
    // Another script in the same Nautilus folder is not touched.
    EXPECT_EQ(test::ReadWhole(neighbour), "#!/bin/sh\n");
    // A second removal finds nothing to do and fails at nothing.
    EXPECT_NO_THROW(UnregisterShellVerbs());
}

TEST(ShellVerbOptionTest, RecognisesTheRegisterAndUnregisterOptionsAndRefusesOtherWords) {
    struct Case {
        std::vector<std::string> arguments;
        bool handled;
    };
    // The option must come first and match in case exactly. An empty list is not handled, and
    // --pause counts only after --register.
    const Case cases[] = {
        {{"--register"}, true},         {{"--register", "--pause"}, true}, {{"--unregister"}, true},
        {{"cat", "--register"}, false}, {{"--Register"}, false},           {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsShellVerbOption(c.arguments), c.handled);
    for (const std::vector<std::string>& misuse : {std::vector<std::string>{"--register", "--pause", "x"},
                                                   {"--unregister", "--pause"},
                                                   {"--register", "cat"}}) {
        // Misuse returns 2: a word after --pause, --pause with --unregister, or another word after
        // --register.
        EXPECT_EQ(RunShellVerbOption(misuse), 2);
    }
}

TEST(VerbCommandTest, TakesAVerbsCommandApartAtTheModeWordAndTheItem) {
    struct Case {
        std::string text;
        std::optional<TVerbCommand> expected;
    };
    // The program part may hold unquoted blanks or be double-quoted, in which case the quotes are
    // removed. PathSuffix is whatever follows %1. A missing %1, a missing program or a second %1
    // gives nullopt.
    const Case cases[] = {
        {"/opt/my apps/quorvel cat %1", TVerbCommand{"/opt/my apps/quorvel", "cat", ""}},
        {"/opt/quorvel pause %1/x.y", TVerbCommand{"/opt/quorvel", "pause", "/x.y"}},
        {"\"/opt/my apps/quorvel\" cat %1", TVerbCommand{"/opt/my apps/quorvel", "cat", ""}},
        {"/opt/quorvel cat", std::nullopt},
        {"cat %1", std::nullopt},
        {"/opt/quorvel cat %1 %1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TVerbCommand> got = ParseVerbCommand(c.text);
        // This is an ASSERT, so a case with a nullopt expectation is never dereferenced.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->Program, c.expected->Program);
        EXPECT_EQ(got->Mode, c.expected->Mode);
        EXPECT_EQ(got->PathSuffix, c.expected->PathSuffix);
    }
}

}  // namespace
}  // namespace quorvel
