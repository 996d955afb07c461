// TEnhLabel: a label that shows the disabled state of the edit it labels in
// a colour of its own (DisabledColor) while itself staying enabled, moves
// the focus to its FocusControl when clicked, and tells its edit
// (OnLayoutChange) whenever its size or text may have changed.
#pragma once

#include "ui/label.h"

namespace quorvel {

class TEnhLabel : public TLabel {
public:
    explicit TEnhLabel(TComponent* owner);
    ~TEnhLabel() override;

    bool DisabledLook() const { return disabledLook_; }
    // Switching on keeps the font colour in EnabledColor and shows
    // DisabledColor; switching off gives the kept colour back. Enabled is
    // left alone.
    void SetDisabledLook(bool value);

    TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(TColor color);
    TColor EnabledColor() const { return enabledColor_; }

    // Set by the labelled edit; not part of the form description.
    TNotifyEvent OnLayoutChange;
    virtual void LayoutChanged();

    // Every call tells the edit, also when nothing moved.
    void SetBounds(int left, int top, int width, int height) override;
    // Does nothing at all while the disabled look is on; otherwise the
    // click event, then the focus moves to FocusControl.
    void Click() override;

protected:
    void TextChanged() override;
    void FontChanged() override;

private:
    bool disabledLook_ = false;
    TColor disabledColor_ = clBtnShadow;
    TColor enabledColor_ = clWindowText;
};

}  // namespace quorvel
