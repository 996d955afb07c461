/*
 * Runs a window's life around Qt's events. A CreationScope raises a program-wide flag that only
 * the next form constructed takes over, so that form stores Visible instead of applying it until
 * EndCreation. Events typed from User to MaxUser become UserMessage calls, and close requests pass
 * through CloseQuery before the form hides and, for the main form, ends the application. The
 * outer-size helpers convert between a description's frame-included size and the client size that
 * Qt works in.
 */
#include "ui/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "ui/application.h"
#include "ui/qtext.h"

namespace quorvel {

namespace {

// Set by CreationScope for the one form that its CreateForm call makes.
bool& CreationPending() {
    // A function-local static, so the flag exists before any form does; one flag serves the whole
    // program.
    static bool pending = false;
    return pending;
}

}  // namespace

TForm::CreationScope::CreationScope() { CreationPending() = true; }
TForm::CreationScope::~CreationScope() { CreationPending() = false; }

TForm::TForm(TComponent* owner)
    : QWidget(nullptr, Qt::Window), TControl(*this, owner, true), creating_(CreationPending()) {
    // Cleared at once, so only the first form built while a scope is alive defers its showing, and
    // not forms that its own constructor goes on to make.
    CreationPending() = false;
}

TForm::~TForm() = default;

std::string TForm::Caption() const { return FromQString(windowTitle()); }

void TForm::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

QSize TForm::ClientSizeForOuter(int outerWidth, int outerHeight) {
    // Example: an outer size of 400 x 300 gives a client size of 392 x 273, since 400 - 8 = 392
    // and 300 - 8 - 19 = 273.
    return {outerWidth - 2 * kFrameWidth, outerHeight - 2 * kFrameWidth - kCaptionHeight};
}

void TForm::SetOuterSize(int outerWidth, int outerHeight) {
    resize(ClientSizeForOuter(outerWidth, outerHeight));
}

void TForm::CenterOnScreen() {
    // Uses the screen the widget is on, else the primary screen; with no screen at all the form
    // stays where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Rebuilds the outer size from the client size, the reverse of ClientSizeForOuter. Example:
    // client 392 x 273 on a 1024 x 768 area at 0,0 gives outer 400 x 300 and a move to (312, 234).
    const int outerWidth = width() + 2 * kFrameWidth;
    const int outerHeight = height() + 2 * kFrameWidth + kCaptionHeight;
    // For a window, move() places the outer top left corner, frame included.
    move(area.x() + (area.width() - outerWidth) / 2, area.y() + (area.height() - outerHeight) / 2);
}

void TForm::EndCreation() {
    // Only the first call after a deferred creation does anything; later calls, and forms not made
    // in a scope, return at once.
    if (!creating_) return;
    creating_ = false;
    // With creating_ now false, ApplyVisible passes through to TControl, so the stored Visible
    // finally takes effect.
    ApplyVisible();
}

bool TForm::event(QEvent* event) {
    // Any event type in the User range counts as a private message and is consumed here, so it
    // never reaches QWidget.
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
        const QEvent::Type message = event->type();
        RunReported([&] { UserMessage(message); });
        return true;
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    // The close is refused when RunReported returns false or when CloseQuery answers false.
    if (!RunReported([&] { canClose = CloseQuery(); }) || !canClose) {
        event->ignore();
        return;
    }
    event->accept();
    SetVisible(false);
    TApplication* application = Application();
    if (application && application->MainForm() == this) application->Terminate();
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) EnableChanged(isEnabled());
    QWidget::changeEvent(event);
}

void TForm::ApplyVisible() {
    // While the form is still being created the stored visibility is held back; EndCreation
    // applies it.
    if (!creating_) TControl::ApplyVisible();
}

}  // namespace quorvel
