// TBitBtn: a push button with an optional picture (the glyph) beside its
// caption. A Kind other than bkCustom gives the button the caption, the
// glyph and the roles of a standard button: the OK kind is the window's
// default button (Enter), the Cancel kind its cancel button (Escape), the
// Help kind asks for the help topic of the nearest control that has one,
// and the Close kind closes its window.
//
// Enter anywhere in the window that the focused control does not use
// itself clicks the Default button; Escape clicks the Cancel button. A
// focused button is clicked by Enter and Space itself. "&" in the caption
// marks the accelerator (Alt and the letter), "&&" is a plain "&".
#pragma once

#include <cstdint>
#include <string>

#include <QIcon>
#include <QPointer>
#include <QPushButton>

#include "ui/component.h"
#include "ui/control.h"

namespace quorvel {

enum TBitBtnKind : std::uint8_t {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

// How the button is drawn: bsNew, bsWin31 and bsAutoDetect all draw as the
// desktop's own push button; the value is kept for the form description.
enum TButtonStyle : std::uint8_t { bsAutoDetect, bsWin31, bsNew };

class TBitBtn : public QPushButton, public TControl {
public:
    explicit TBitBtn(TComponent* owner);
    ~TBitBtn() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    TBitBtnKind Kind() const { return kind_; }
    // A standard kind sets Default (OK and Yes) and Cancel (Cancel and No)
    // and shows the kind's glyph; it also sets the kind's caption, except
    // while a form description is being read and a caption is stored
    // already. bkCustom changes nothing but the kind.
    void SetKind(TBitBtnKind kind);

    // The picture beside the caption; an own glyph makes the kind bkCustom.
    QIcon Glyph() const { return icon(); }
    void SetGlyph(const QIcon& glyph);

    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);

    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle style) { style_ = style; }

    // Whether Tab stops at the button (and a click gives it the focus).
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    TNotifyEvent OnClick;
    // The click, from the mouse, the keyboard or code: first what the kind
    // does (Help, Close), then OnClick. An error in either goes to the
    // application's default error report.
    virtual void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void WatchWindow();
    void KindAction();

    std::string caption_;
    TBitBtnKind kind_ = bkCustom;
    bool default_ = false;
    bool cancel_ = false;
    TButtonStyle style_ = bsAutoDetect;
    QPointer<QWidget> watchedWindow_;
};

// The caption that a standard kind brings; empty for bkCustom.
std::string KindCaption(TBitBtnKind kind);

}  // namespace quorvel
