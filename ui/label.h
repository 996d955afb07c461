// A static caption. "&" in the caption marks an accelerator that moves the
// focus to FocusControl (Qt's buddy); "&&" is a plain "&". With AutoSize
// on, the label takes the size of its caption whenever caption or font
// change, through SetBounds. A disabled label draws its text in clGrayText.
#pragma once

#include <string>

#include <QFont>
#include <QLabel>

#include "ui/colors.h"
#include "ui/control.h"

namespace quorvel {

class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* control);

    // While the display is held, Caption follows every change but the
    // widget shows the caption of the moment the hold began; releasing it
    // shows the latest caption. For a label that follows work faster than a
    // screen can show it.
    void HoldDisplay(bool hold);
    bool DisplayHeld() const { return displayHeld_; }

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);
    void SetFont(const QFont& font);

    TNotifyEvent OnClick;
    // The click: runs OnClick.
    virtual void Click();

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    // After the caption changed: repaint and, with AutoSize, a new size.
    virtual void TextChanged();
    // After the font (its colour included) changed; as TextChanged.
    virtual void FontChanged();
    // Takes the size of the caption, while AutoSize is on and the form
    // description is no longer being read.
    void AdjustBounds();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateDisplay();
    void UpdatePalette();

    std::string caption_;
    bool autoSize_ = true;
    TControl* focusControl_ = nullptr;
    TColor fontColor_ = clWindowText;
    bool displayHeld_ = false;
    bool displayStale_ = false;
};

// The caption as drawn when no accelerator is shown: "&x" is "x", "&&" is "&".
std::string StripAccelerator(const std::string& caption);

}  // namespace quorvel
