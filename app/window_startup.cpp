#include "app/window_startup.h"

#include <QApplication>

#include "app/command_line.h"
#include "app/config.h"
#include "app/error_report.h"
#include "app/form1.h"
#include "ui/application.h"
#include "ui/help_window.h"

namespace quorvel {

namespace {

inline constexpr const char* kHelpFile = "quorvel.hlp";

}  // namespace

int WindowsExitStatus(const TForm1* progress) {
    if (!progress) return kExitDone;
    switch (progress->Outcome()) {
        case TJobOutcome::joDone:
            return kExitDone;
        case TJobOutcome::joFailed:
            return kExitFailure;
        case TJobOutcome::joCancelled:
        case TJobOutcome::joNotRun:
            break;
    }
    return kExitCancelled;
}

bool WindowsServe(const std::vector<std::string>& arguments) {
    return arguments.empty() || arguments[0] == "cat" || arguments[0] == "pause";
}

int RunWithWindows(const char* programName, TDisplayChoice display,
                   const std::vector<std::string>& arguments) {
    const std::string& platform = display.platform;
    // Qt sees none of the user's arguments: a piece of a path such as
    // "-style" must reach the job, not the window library.
    std::vector<std::string> qtArguments{programName};
    if (!platform.empty()) qtArguments.insert(qtArguments.end(), {"-platform", platform});
    std::vector<char*> argv;
    for (std::string& argument : qtArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(qtArguments.size());
    QApplication qt(argc, argv.data());
    display.keepOpen.reset();
    TApplication application;
    return RunWindows(application, arguments);
}

TForm1* CreateWindows(TApplication& application, const std::vector<std::string>& arguments) {
    application.SetTitle(kApplicationTitle);
    application.SetHelpFile(kHelpFile);
    UseHelpWindow(application);
    // The windows of each mode, in order of creation; the first is the main
    // window.
    if (arguments.empty()) {
        application.CreateForm<TFormConfig>(arguments);
        return nullptr;
    }
    if (arguments[0] == "cat") return application.CreateForm<TForm1>(arguments);
    if (arguments[0] != "pause") return nullptr;
    auto* settings = application.CreateForm<TFormConfig>(arguments);
    auto* progress = application.CreateForm<TForm1>(arguments);
    // OK in pause mode brings the progress window to the front and runs the
    // job in it, with the settings just saved.
    settings->ShowProgressAndRunCatalogue = [progress] {
        progress->Show();
        progress->raise();
        progress->activateWindow();
        progress->RunCatalogue();
    };
    return progress;
}

int RunWindows(TApplication& application, const std::vector<std::string>& arguments) {
    const TForm1* progress = CreateWindows(application, arguments);
    application.Run();
    return WindowsExitStatus(progress);
}

}  // namespace quorvel
