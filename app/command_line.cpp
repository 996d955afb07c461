/*
 * Handles the command-line words that end the program before any window or job exists. It tells
 * mode words and information options apart, writes the help or version text to a descriptor it is
 * given, and reports an unknown first word. Output goes through WriteWhole, whose nonzero result
 * is an error number. When the information text cannot be written whole, that failure becomes one
 * error line on err and status kExitFailure.
 */
#include "app/command_line.h"

#include <exception>

#include "app/error_report.h"
#include "app/terminal_face.h"
#include "platform/errors.h"
#include "platform/file_io.h"
#include "platform/program_path.h"

#ifndef QUORVEL_VERSION
// A build that defines no version prints "unknown" in the --version line.
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel {

namespace {

void WriteLineQuietly(int fd, const std::string& line) {
    // Nothing is left to tell anyone when the error channel fails too.
    (void)WriteWhole(fd, line + "\n");
}

}  // namespace

bool IsModeWord(const std::string& word) { return word == "cat" || word == "pause"; }

bool IsInformationOption(const std::string& word) { return word == "--help" || word == "--version"; }

std::string HelpText(const std::string& folder) {
    // The exit statuses listed at the end must stay in step with kExitDone, kExitFailure,
    // kExitUsage and kExitCancelled in command_line.h.
    return "Usage: quorvel [cat | pause] [PATH...]\n"
           "Makes one catalogue page that links the HTML pages (*.htm, *.html) of a folder.\n"
           "\n"
           "  quorvel                the settings dialog (needs a display)\n"
           "  quorvel cat PATH...    catalogue the folder of PATH and write the catalogue there\n"
           "  quorvel pause PATH...  the settings dialog first, then the catalogue (needs a display)\n"
           "  quorvel --register [--pause]  put \"Quorvel\" on the file managers' context menus\n"
           "                         (catalogue at once, or with --pause the settings first)\n"
           "  quorvel --unregister   take it off again\n"
           "  quorvel --help         this text\n"
           "  quorvel --version      the program's version\n"
           "\n"
           "PATH is a folder, a file inside the folder to catalogue, or the folder\n"
           "followed by \"/x.y\". Its pieces are joined again with single blanks. \"cat\"\n"
           "alone catalogues the current directory. The full path of the catalogue\n"
           "written is the one line on standard output; Ctrl-C cancels while pages\n"
           "are read.\n"
           "\n"
           "Files beside the program, in " +
           folder +
           ":\n"
           "  quorvel.ini  the settings, section [Options]\n"
           "  header.hc    the lines that open every catalogue\n"
           "  footer.hc    the lines that close every catalogue\n"
           "\n"
           "Exit status: 0 done, 1 an error, 2 wrong usage (a first argument that is no\n"
           "mode) or the settings dialog needs a display, 130 cancelled with Ctrl-C\n"
           "(nothing written).\n";
}

int RunInformationOption(const std::string& word, int out, int err) {
    std::string text;
    if (word == "--help") {
        std::string folder;
        // The help text is still printed, with a general phrase in place of the path, when
        // ProgramFolder throws a std::exception.
        try {
            folder = ProgramFolder();
        } catch (const std::exception&) {
            folder = "the program's folder";
        }
        text = HelpText(folder);
    } else {
        // The literals and QUORVEL_VERSION are joined at compile time; only kApplicationTitle is
        // added at run time.
        text = std::string(kApplicationTitle) + " (quorvel " QUORVEL_VERSION ")\n";
    }
    if (const int error = WriteWhole(out, text)) {
        // The error number is wrapped in an EInOutError, so the line reads like the program's
        // other input/output errors.
        WriteLineQuietly(
            err, ErrorReportText(EInOutError(InOutCodeFromErrno(error), "standard output").Message()));
        return kExitFailure;
    }
    return 0;
}

int ReportUsageError(const std::string& word, int err) {
    // The user's word passes through TerminalSafeText before it is echoed to the terminal.
    WriteLineQuietly(err, std::string(kApplicationTitle) + ": Unknown mode \"" + TerminalSafeText(word) +
                              "\": the modes are \"cat\" and \"pause\"; see \"quorvel --help\".");
    return kExitUsage;
}

}  // namespace quorvel
