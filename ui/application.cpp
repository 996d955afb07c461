/*
 * Holds the one application object, which owns the forms as components, runs the single main loop
 * and sends errors through one reporting path. Its constructor records the global instance and
 * hooks the event dispatcher's aboutToBlock signal, so OnIdle runs each time the loop is about to
 * wait. Run shows the main form and blocks until Terminate exits that loop. RunReported turns an
 * exception into a report: through HandleException while an application exists, otherwise to
 * standard error.
 */
#include "ui/application.h"

#include <iostream>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/errors.h"
#include "ui/qtext.h"

namespace quorvel {

namespace {

TApplication* gApplication = nullptr;

// The message of an error, or none for the silent abort.
bool MessageOf(std::exception_ptr error, std::string& message) {
    // Only EAbort yields false, so nothing is shown; an exception of unknown type still gets a
    // fixed message.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    return true;
}

}  // namespace

TApplication* Application() { return gApplication; }

TApplication::TApplication() : TComponent(nullptr), context_(std::make_unique<QObject>()) {
    gApplication = this;
    // The main form alone decides when the program ends.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Without a dispatcher at construction, the hook is never made and OnIdle never runs.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(),
                         [this] { DoIdle(); });
    }
}

TApplication::~TApplication() {
    Destroying();
    mainForm_ = nullptr;
    // The forms go while the application object can still be reached, so
    // that an error in their destruction is still reported.
    while (!Components().empty()) delete Components().back();
    context_.reset();
    if (gApplication == this) gApplication = nullptr;
}

void TApplication::Run() {
    if (!mainForm_) return;
    RunReported([this] { mainForm_->Show(); });
    // Showing the main form may already have ended the program, and then no loop is entered.
    if (terminated_) return;
    QEventLoop loop;
    mainLoop_ = &loop;
    loop.exec();
    mainLoop_ = nullptr;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Terminate before Run only sets the flag, which Run checks after showing the main form.
    if (mainLoop_) mainLoop_->exit(0);
}

bool TApplication::HelpContext(int context) {
    if (!OnHelp) return false;
    // Copied so that the call survives the handler replacing OnHelp.
    const auto help = OnHelp;
    return help(context);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::PostMessage(QObject* window, QEvent::Type message) {
    QCoreApplication::postEvent(window, new QEvent(message));
}

void TApplication::HandleException(std::exception_ptr error) {
    std::string message;
    if (MessageOf(error, message)) ShowError(message);
}

void TApplication::ShowError(const std::string& message) {
    std::string caption = title_;
    if (caption.empty()) caption = FromQString(QCoreApplication::applicationName());
    // The full stop is added here, so "Cannot open file F" is shown as "Cannot open file F.".
    const std::string text = message + ".";
    std::cerr << caption << ": " << text << std::endl;
    // With a handler set, no message box opens, though the text still goes to standard error.
    if (OnShowError) {
        const auto show = OnShowError;
        show(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok);
    box.exec();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Keeps Run and the destructor from using a main form that has been removed.
    if (operation == TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
}

void TApplication::DoIdle() {
    if (!OnIdle) return;
    // A copy: the handler may remove itself.
    const TIdleEvent handler = OnIdle;
    bool done = true;
    RunReported([&] { handler(this, done); });
    // The empty zero-time timer wakes the loop, so it blocks again, fires aboutToBlock again and
    // repeats the idle call until the handler leaves done true.
    if (!done) QTimer::singleShot(0, context_.get(), [] {});
}

void TApplication::FinishCreateForm(TForm* form) {
    // The first form created becomes the main form.
    if (!mainForm_) mainForm_ = form;
    RunReported([form] { form->DoCreate(); });
    // Reported separately, so EndCreation still runs when DoCreate throws.
    RunReported([form] { form->EndCreation(); });
}

void ReportCurrentException() {
    const std::exception_ptr error = std::current_exception();
    if (TApplication* application = Application()) {
        application->HandleException(error);
        return;
    }
    std::string message;
    if (MessageOf(error, message)) std::cerr << message << "." << std::endl;
}

bool RunReported(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

}  // namespace quorvel
