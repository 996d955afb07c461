// TLblEdit: a single-line edit that keeps a caption label with it. It makes
// the label itself (a TEnhLabel named "el_" + its own Name) or takes one
// that is on the form already, places it on one of its four sides at
// LabelMargin pixels, hides, shows, enables and disables it with itself,
// keeps the label's name in step with its own, and manages a trailing colon
// in the caption.
#pragma once

#include <cstdint>
#include <string>

#include "controls/labeled_control_error.h"
#include "ui/edit.h"
#include "ui/label.h"

namespace quorvel {

enum TLabelPos : std::uint8_t { lpCustom, lpTop, lpLeft, lpBottom, lpRight };

class TLblEdit : public TEdit {
public:
    explicit TLblEdit(TComponent* owner);
    // Destroys the label with the edit, unless the whole form is going.
    ~TLblEdit() override;

    // The caption without its trailing colon; empty without a label. Writing
    // makes the label when there is none; it does nothing while loading.
    std::string LabelText() const;
    void SetLabelText(const std::string& text);

    TLabelPos LabelPos() const { return labelPos_; }
    void SetLabelPos(TLabelPos pos);
    int LabelMargin() const { return labelMargin_; }
    void SetLabelMargin(int margin);
    bool LabelColon() const { return labelColon_; }
    void SetLabelColon(bool colon);

    TLabel* LabelComponent() const { return label_; }
    void SetLabelComponent(TLabel* label);

    bool AutoPlace() const { return autoPlace_; }
    bool HasLabelText() const;

    // Puts the label at its place by LabelPos and gives it the edit's
    // Visible.
    void PlaceLabel();

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void SetName(const std::string& name) override;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void VisibleChanging() override;
    void EnableChanged(bool enabled) override;

private:
    void CreateLabel();
    void FreeLabel();
    // Links a label: the edit hears of its end and of its layout changes.
    void Link(TLabel* label);
    // Lets go of the label: no notification of it reaches this edit again.
    void Unlink();
    void LabelLayoutChanged(TComponent* sender);
    void FollowEnabled(bool enabled);

    TLabel* label_ = nullptr;
    TLabelPos labelPos_ = lpLeft;
    int labelMargin_ = 8;
    bool labelColon_ = true;
    bool autoPlace_ = true;
};

}  // namespace quorvel
