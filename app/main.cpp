// Start-up: the first argument chooses the mode, the rest name the folder.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/catalogue_job.h"
#include "app/command_line.h"
#include "app/error_report.h"
#include "app/shell_verbs.h"
#include "app/terminal_face.h"
#include "platform/errors.h"

namespace quorvel {
namespace {

constexpr int kExitNeedsDisplay = kExitUsage;
constexpr int kExitCancelled = 130;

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
        if (!job.RunCatalogue()) return kExitCancelled;
        face.ShowSummary();
        return EXIT_SUCCESS;
    } catch (const EAbort&) {
        return kExitCancelled;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", ErrorReportText(e.Message()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", ErrorReportText(e.what()).c_str());
    }
    return kExitFailure;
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
        const std::string& word = arguments[0];
        if (IsInformationOption(word)) return RunInformationOption(word, STDOUT_FILENO, STDERR_FILENO);
        if (IsShellVerbOption(arguments)) return RunShellVerbOption(arguments);
        // The mode word is compared exactly: "Cat" and "CAT" are no modes.
        // Such a word creates nothing and writes nothing, and says so.
        if (!IsModeWord(word)) return ReportUsageError(word, STDERR_FILENO);
    }
    return RunMode(arguments);
}
