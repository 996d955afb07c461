// Start-up: the first argument chooses the mode, the rest name the folder.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/catalogue_job.h"
#include "app/error_report.h"
#include "app/shell_verbs.h"
#include "app/terminal_face.h"
#include "platform/errors.h"
#include "platform/program_path.h"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace quorvel {
namespace {

constexpr int kExitError = 1;
constexpr int kExitNeedsDisplay = 2;
constexpr int kExitCancelled = 130;

void PrintUsage()
{
    std::string folder;
    try {
        folder = ProgramFolder();
    } catch (const std::exception&) {
        folder = "the program's folder";
    }
    std::printf(
        "Usage: quorvel [cat | pause] [PATH...]\n"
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
        "PATH is a file inside the folder to catalogue, or the folder followed by \"/x.y\".\n"
        "Its pieces are joined again with single blanks. \"cat\" alone catalogues the\n"
        "current directory. Any other first argument ends the program at once.\n"
        "\n"
        "Files beside the program, in %s:\n"
        "  quorvel.ini  the settings, section [Options]\n"
        "  header.hc    the lines that open every catalogue\n"
        "  footer.hc    the lines that close every catalogue\n"
        "\n"
        "Exit status: 0 done, 1 an error, 2 the settings dialog needs a display,\n"
        "130 cancelled with Ctrl-C (nothing written).\n",
        folder.c_str());
}

int SettingsDialogUnavailable()
{
    std::fprintf(stderr, "%s: The settings dialog needs a display; \"quorvel cat PATH\" catalogues without one.\n",
                 kApplicationTitle);
    return kExitNeedsDisplay;
}

int RunInTerminal(const std::vector<std::string>& arguments)
{
    TTerminalFace face(STDERR_FILENO);
    TCatalogueJob job(face, arguments);
    face.OnCancel = [&job] { job.Cancel(); };
    TTerminalFace::InstallInterruptHandler();
    try {
        return job.RunCatalogue() ? EXIT_SUCCESS : kExitCancelled;
    } catch (const EAbort&) {
        return kExitCancelled;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", ErrorReportText(e.Message()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", ErrorReportText(e.what()).c_str());
    }
    return kExitError;
}

// Which face serves which mode. This is the one place that decides: once
// the windows exist, a display (DISPLAY or WAYLAND_DISPLAY) brings the
// settings dialog for no arguments and "pause", and the progress window for
// "cat". Until then the dialog is unavailable, with a display or without,
// and the terminal face catalogues in every case.
int RunMode(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0] == "pause") return SettingsDialogUnavailable();
    return RunInTerminal(arguments);
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv)
{
    using namespace quorvel;
    // Dates and times follow the user's locale; numbers stay in the C form.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty()) {
        const std::string& mode = arguments[0];
        if (mode == "--help") {
            PrintUsage();
            return EXIT_SUCCESS;
        }
        if (mode == "--version") {
            std::printf("%s (quorvel %s)\n", kApplicationTitle, QUORVEL_VERSION);
            return EXIT_SUCCESS;
        }
        if (IsShellVerbOption(arguments)) return RunShellVerbOption(arguments);
        // The mode word is compared exactly: "Cat" and "CAT" are no modes,
        // and the program ends without a word.
        if (mode != "cat" && mode != "pause") return EXIT_SUCCESS;
    }
    return RunMode(arguments);
}
