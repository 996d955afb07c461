// A window of the program. Closing it asks CloseQuery first; closing the
// main form ends the program, closing any other form only hides it. Private
// messages posted to it (QEvent::User and above) reach UserMessage, and an
// error raised while one is handled goes to the default error report.
#pragma once

#include <string>

#include <QEvent>
#include <QSize>
#include <QWidget>

#include "ui/control.h"

namespace quorvel {

class TForm : public QWidget, public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // Asks the form to close, as the close box does.
    void Close() { close(); }

    // A form description gives a window's outer size, frame and title bar
    // included, measured with a frame of kFrameWidth on every side and a
    // title bar of kCaptionHeight. The window manager draws its own frame,
    // so the form takes the client size that such a frame leaves.
    static constexpr int kFrameWidth = 4;
    static constexpr int kCaptionHeight = 19;
    static QSize ClientSizeForOuter(int outerWidth, int outerHeight);
    void SetOuterSize(int outerWidth, int outerHeight);
    // Places the window in the middle of the screen's available area, the
    // outer size of its description centred.
    void CenterOnScreen();

    // Made by TApplication::CreateForm: while the form is being created,
    // Visible only stores, and the form is shown after its creation handler.
    class CreationScope {
    public:
        CreationScope();
        ~CreationScope();
        CreationScope(const CreationScope&) = delete;
        CreationScope& operator=(const CreationScope&) = delete;
    };
    // The creation handler, run by TApplication::CreateForm.
    virtual void DoCreate() {}
    void EndCreation();

protected:
    // May the form close? Runs on every close request.
    virtual bool CloseQuery() { return true; }
    virtual void UserMessage(QEvent::Type /*message*/) {}

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void ApplyVisible() override;

private:
    bool creating_;
};

}  // namespace quorvel
