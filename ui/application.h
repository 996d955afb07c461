// The application object: title and help file, the forms it owns and the
// main form whose closing ends the program, the message loop with its idle
// hook, posted messages, and the default error report.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <QEvent>

#include "ui/component.h"

class QEventLoop;
class QObject;

namespace quorvel {

class TForm;

// The handler run when the message queue has become empty. done starts
// true; a handler that leaves it false is called again at once instead of
// waiting for the next message.
using TIdleEvent = std::function<void(TComponent* sender, bool& done)>;

class TApplication : public TComponent {
public:
    // Needs the QApplication to exist; there is one application object at a
    // time, reachable through Application().
    TApplication();
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& helpFile) { helpFile_ = helpFile; }

    TIdleEvent OnIdle;

    // Asks the help for the topic with that context number in HelpFile:
    // runs OnHelp, and answers false when there is none to ask or it
    // found no such topic.
    bool HelpContext(int context);
    std::function<bool(int context)> OnHelp;

    // Makes a form owned by the application, runs its creation handler
    // (an error there is reported and the creation goes on) and shows it if
    // its description made it visible. The first form made is the main form.
    template <class T, class... Args>
    T* CreateForm(Args&&... args);

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until Terminate; returns at
    // once when there is no main form.
    void Run();
    // Asks the message loop to end; it ends when control is back in Run's
    // own loop, so a message box that is open or opened meanwhile still
    // shows.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Handles every message that is waiting, then returns.
    void ProcessMessages();
    // Queues a private message for a window (QEvent::User + n).
    static void PostMessage(QObject* window, QEvent::Type message);

    // The default error report: the silent abort is dropped; any other error
    // is written to standard error as "<title>: <message>." and shown in a
    // message box with the stop icon and one OK button, captioned with the
    // title, whose text is the message followed by ".".
    void HandleException(std::exception_ptr error);
    // Replaces the message box (not the standard error line), for callers
    // that must not block.
    std::function<void(const std::string& caption, const std::string& text)> OnShowError;

    void Notification(TComponent* component, TOperation operation) override;

private:
    void DoIdle();
    void ShowError(const std::string& message);
    void FinishCreateForm(TForm* form);

    std::string title_;
    std::string helpFile_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    QEventLoop* mainLoop_ = nullptr;
    std::unique_ptr<QObject> context_;
};

// The application object, or none before it is made and after it is gone.
TApplication* Application();

// Reports the exception being handled through the application's default
// error report; without an application object, on standard error only.
// Called from catch blocks in event handlers, which must not let an error
// escape into Qt.
void ReportCurrentException();

// Runs action and reports any error it raises; returns false after an error.
bool RunReported(const std::function<void()>& action);

}  // namespace quorvel

#include "ui/form.h"

namespace quorvel {

template <class T, class... Args>
T* TApplication::CreateForm(Args&&... args) {
    TForm::CreationScope scope;
    T* form = new T(this, std::forward<Args>(args)...);
    FinishCreateForm(form);
    return form;
}

}  // namespace quorvel
