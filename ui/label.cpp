/*
 * Builds a caption label on QLabel. The stored caption is the source of truth, and UpdateDisplay
 * derives the widget's text from it: left raw when a buddy draws the accelerator, stripped
 * otherwise. Caption and font changes repaint and, with AutoSize, resize the label to the stripped
 * text's font metrics, though not while the form description is being read; Loaded does that
 * resize once. The focus control's removal clears the buddy through Notification, and a left press
 * followed by a release inside the label runs Click.
 */
#include "ui/label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>

#include "ui/application.h"
#include "ui/qtext.h"

namespace quorvel {

std::string StripAccelerator(const std::string& caption) {
    std::string shown;
    shown.reserve(caption.size());
    // Each "&" drops itself and keeps the next character: "&File" gives "File", "a&&b" gives
    // "a&b", and a lone trailing "&" is dropped.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == '&')
            continue;
        shown += caption[i];
    }
    return shown;
}

TLabel::TLabel(TComponent* owner) : QLabel(nullptr), TControl(*this, owner) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
    setMargin(0);
    UpdatePalette();
    UpdateDisplay();
}

TLabel::~TLabel() { Destroying(); }

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    UpdateDisplay();
    TextChanged();
}

void TLabel::SetAutoSize(bool autoSize) {
    if (autoSize == autoSize_) return;
    autoSize_ = autoSize;
    AdjustBounds();
}

void TLabel::SetFocusControl(TControl* control) {
    if (control == focusControl_) return;
    // Notification stays registered only for the current focus control, so Notification below can
    // clear the pointer when that control is removed.
    if (focusControl_) RemoveFreeNotification(focusControl_);
    focusControl_ = control;
    if (focusControl_) FreeNotification(focusControl_);
    setBuddy(focusControl_ ? focusControl_->Widget() : nullptr);
    // Redrawn because having a buddy decides whether the caption is shown raw or stripped.
    UpdateDisplay();
}

void TLabel::SetFontColor(TColor color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    UpdatePalette();
    FontChanged();
}

void TLabel::SetFont(const QFont& font) {
    setFont(font);
    FontChanged();
}

void TLabel::Click() {
    if (OnClick) {
        // A copy is called, so a handler that reassigns OnClick does not destroy the function that
        // is running.
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

void TLabel::Loaded() {
    TControl::Loaded();
    // AdjustBounds did nothing while reading, so the size is taken here once every property is
    // set.
    AdjustBounds();
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    TControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == focusControl_) {
        focusControl_ = nullptr;
        setBuddy(nullptr);
        UpdateDisplay();
    }
}

void TLabel::TextChanged() {
    update();
    AdjustBounds();
}

void TLabel::FontChanged() {
    update();
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    // During reading the size would come from properties not yet all set; Loaded calls this again
    // once reading ends.
    if (IsReading() || !autoSize_) return;
    std::string shown = StripAccelerator(caption_);
    // An empty caption is measured as one space, so the label keeps a text line's height and a
    // nonzero width.
    if (shown.empty()) shown = " ";
    const QFontMetrics metrics(font());
    SetBounds(Left(), Top(), metrics.horizontalAdvance(ToQString(shown)), metrics.height());
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    // The left press is accepted so that its release comes back to this label.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the label counts as a click, so dragging off before releasing cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        RunReported([this] { Click(); });
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) EnableChanged(isEnabled());
    QLabel::changeEvent(event);
}

void TLabel::HoldDisplay(bool hold) {
    if (hold == displayHeld_) return;
    displayHeld_ = hold;
    // Repaints are suspended as well, so the widget keeps the text it last drew.
    setUpdatesEnabled(!hold);
    // On release the latest caption is applied only if one arrived during the hold.
    if (!hold && displayStale_) UpdateDisplay();
}

void TLabel::UpdateDisplay() {
    if (displayHeld_) {
        displayStale_ = true;
        return;
    }
    displayStale_ = false;
    // With a buddy Qt draws the accelerator itself; without one it would
    // show the "&", so the label shows the caption as drawn instead.
    setText(ToQString(buddy() ? caption_ : StripAccelerator(caption_)));
}

void TLabel::UpdatePalette() {
    QPalette colors = palette();
    const QColor text = ColorToQColor(fontColor_);
    colors.setColor(QPalette::Active, QPalette::WindowText, text);
    colors.setColor(QPalette::Inactive, QPalette::WindowText, text);
    // Disabled text always uses clGrayText, whatever FontColor is.
    colors.setColor(QPalette::Disabled, QPalette::WindowText, ColorToQColor(clGrayText));
    setPalette(colors);
}

}  // namespace quorvel
