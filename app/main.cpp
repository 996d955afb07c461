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
#if QUORVEL_WINDOWS
#include "app/window_startup.h"
#include "ui/display.h"
#endif

namespace quorvel {
namespace {

constexpr int kExitNeedsDisplay = kExitUsage;

int SettingsDialogUnavailable() {
    std::fprintf(stderr,
                 "%s: The settings dialog needs a display; \"quorvel cat PATH\" catalogues without one.\n",
                 kApplicationTitle);
    return kExitNeedsDisplay;
}

int RunInTerminal(const std::vector<std::string>& arguments) {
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

// Which face serves which mode. This is the one place that decides: the
// windows when this build has them for the mode and a display can be
// opened, the terminal otherwise. A display that is named but cannot be
// opened is said in one line, and the terminal takes over.
int RunMode(const char* programName, const std::vector<std::string>& arguments) {
#if QUORVEL_WINDOWS
    if (WindowsServe(arguments)) {
        TDisplayChoice display = ChooseDisplay(TDisplayEnvironment::FromProcess());
        if (display.available) return RunWithWindows(programName, display, arguments);
        if (!display.reason.empty())
            std::fprintf(stderr, "%s: %s; working in the terminal.\n", kApplicationTitle,
                         display.reason.c_str());
    }
#else
    (void)programName;
#endif
    if (arguments.empty() || arguments[0] == "pause") return SettingsDialogUnavailable();
    return RunInTerminal(arguments);
}

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) {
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
    return RunMode(argc > 0 ? argv[0] : "quorvel", arguments);
}
