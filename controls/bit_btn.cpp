/*
 * Implements the button whose kind brings a caption, a style icon and default or cancel roles. A
 * table indexed by kind supplies the caption and icon that SetKind applies. Every click reaches
 * Click through Qt's clicked signal; Click runs the kind's own action (help or close) before
 * OnClick. While the button is default or cancel, it filters key presses on its top-level window.
 * WatchWindow moves that filter when the roles or the parent change, and the destructor removes
 * it.
 */
#include "controls/bit_btn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/qtext.h"

namespace quorvel {

namespace {

// One row per kind: the caption it brings and the style's standard pixmap for its icon.
struct KindLook {
    const char* caption;
    QStyle::StandardPixmap glyph;
};

// Indexed by TBitBtnKind; bkCustom has neither caption nor glyph.
constexpr KindLook kKindLooks[] = {
    {"", QStyle::SP_CustomBase},
    {"OK", QStyle::SP_DialogOkButton},
    {"Cancel", QStyle::SP_DialogCancelButton},
    {"&Help", QStyle::SP_DialogHelpButton},
    {"&Yes", QStyle::SP_DialogYesButton},
    {"&No", QStyle::SP_DialogNoButton},
    {"&Close", QStyle::SP_DialogCloseButton},
    {"Abort", QStyle::SP_DialogAbortButton},
    {"&Retry", QStyle::SP_DialogRetryButton},
    {"&Ignore", QStyle::SP_DialogIgnoreButton},
    {"&All", QStyle::SP_DialogYesToAllButton},
};

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// The table is indexed directly, so kind must be one of the enum's values.
std::string KindCaption(TBitBtnKind kind) { return kKindLooks[kind].caption; }

TBitBtn::TBitBtn(TComponent* owner) : QPushButton(nullptr), TControl(*this, owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Enter on the focused button presses it, as Space does, whichever
    // button is the default.
    setAutoDefault(true);
    // Mouse, keyboard and click() from eventFilter all emit clicked, so each path runs Click once.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { RunReported([this] { Click(); }); });
}

TBitBtn::~TBitBtn() {
    Destroying();
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void TBitBtn::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    // Qt reads "&" and "&&" in a button's text as the caption does.
    setText(ToQString(caption_));
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    if (kind == kind_) return;
    if (kind != bkCustom) {
        SetDefault(kind == bkOK || kind == bkYes);
        SetCancel(kind == bkCancel || kind == bkNo);
        // Outside reading, the kind's caption replaces any caption: setting bkYes on a button
        // captioned "Go" gives "&Yes".
        if (!IsReading() || caption_.empty()) SetCaption(KindCaption(kind));
        setIcon(style()->standardIcon(kKindLooks[kind].glyph, nullptr, this));
    }
    kind_ = kind;
}

void TBitBtn::SetGlyph(const QIcon& glyph) {
    setIcon(glyph);
    // Set after the icon, so a later SetKind(bkCustom) returns early and leaves this glyph.
    kind_ = bkCustom;
}

void TBitBtn::SetDefault(bool value) {
    if (value == default_) return;
    default_ = value;
    // Draws the default button's frame.
    setDefault(value);
    WatchWindow();
}

void TBitBtn::SetCancel(bool value) {
    if (value == cancel_) return;
    cancel_ = value;
    WatchWindow();
}

void TBitBtn::SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

void TBitBtn::Click() {
    KindAction();
    if (OnClick) OnClick(this);
}

void TBitBtn::KindAction() {
    if (kind_ == bkHelp) {
        if (TApplication* application = Application()) application->HelpContext(NearestHelpContext());
    } else if (kind_ == bkClose) {
        if (auto* form = dynamic_cast<TForm*>(window())) form->Close();
    }
}

// Enter and Escape that no control took travel up to the window; the
// default and cancel buttons watch their window for them.
void TBitBtn::WatchWindow() {
    QWidget* wanted = (default_ || cancel_) ? window() : nullptr;
    // A parentless button is its own window and does not filter its own keys.
    if (wanted == this) wanted = nullptr;
    if (wanted == watchedWindow_) return;
    // The old window loses the filter before the new one gets it, so at most one window is
    // watched.
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = wanted;
    if (watchedWindow_) watchedWindow_->installEventFilter(this);
}

bool TBitBtn::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // After a ParentChange, window() reports the new top level, so the filter moves there.
    if (event->type() == QEvent::ParentChange) WatchWindow();
    return handled;
}

bool TBitBtn::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watchedWindow_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with Ctrl, Alt or Meta are left to the window's shortcuts.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool mine = (default_ && IsEnterKey(key->key())) || (cancel_ && key->key() == Qt::Key_Escape);
    if (!mine || !isEnabled() || !isVisibleTo(watchedWindow_)) return false;
    click();
    // Consuming the key keeps the window from acting on it a second time.
    return true;
}

}  // namespace quorvel
