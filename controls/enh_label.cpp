/*
 * Shows the disabled look by swapping the font colour between the kept EnabledColor and
 * DisabledColor, without touching Enabled. Bound, text and font changes are passed on to
 * OnLayoutChange through LayoutChanged.
 */
#include "controls/enh_label.h"

namespace quorvel {

TEnhLabel::TEnhLabel(TComponent* owner) : TLabel(owner) { disabledColor_ = clBtnShadow; }

TEnhLabel::~TEnhLabel() {
    Destroying();
    // Cleared after Destroying, so the edit's handler is not called during the label's own
    // teardown.
    OnLayoutChange = {};
}

void TEnhLabel::SetDisabledLook(bool value) {
    if (value == disabledLook_) return;
    disabledLook_ = value;
    if (value) {
        enabledColor_ = FontColor();
        SetFontColor(disabledColor_);
    } else {
        SetFontColor(enabledColor_);
    }
    update();
}

void TEnhLabel::SetDisabledColor(TColor color) {
    if (color == disabledColor_) return;
    disabledColor_ = color;
    if (disabledLook_) SetFontColor(color);
}

void TEnhLabel::LayoutChanged() {
    if (OnLayoutChange) {
        // Called through a copy, so the handler may clear or replace OnLayoutChange, as the edit's
        // Unlink does, without ending the call in progress.
        const TNotifyEvent handler = OnLayoutChange;
        handler(this);
    }
}

void TEnhLabel::SetBounds(int left, int top, int width, int height) {
    TLabel::SetBounds(left, top, width, height);
    LayoutChanged();
}

void TEnhLabel::Click() {
    if (disabledLook_) return;
    TLabel::Click();
    if (TControl* target = FocusControl()) target->Widget()->setFocus(Qt::MouseFocusReason);
}

void TEnhLabel::TextChanged() {
    TLabel::TextChanged();
    if (!AutoSize()) LayoutChanged();
}

void TEnhLabel::FontChanged() {
    TLabel::FontChanged();
    if (!AutoSize()) LayoutChanged();
}

}  // namespace quorvel
