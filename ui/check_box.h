// A check box. Setting a state it does not already have counts as a click:
// OnClick runs, exactly as when the user ticks or unticks it, so that
// boxes which depend on each other keep in step also while a form loads
// its settings. While a form description is being read, the state is only
// stored. "&" in the caption marks the Alt accelerator.
#pragma once

#include <string>

#include <QCheckBox>

#include "ui/component.h"
#include "ui/control.h"

namespace quorvel {

class TCheckBox : public QCheckBox, public TControl {
public:
    explicit TCheckBox(TComponent* owner);
    ~TCheckBox() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    bool Checked() const { return isChecked(); }
    // Nothing when unchanged; otherwise the new state, then Click.
    void SetChecked(bool checked);

    TNotifyEvent OnClick;
    // Runs OnClick.
    virtual void Click();
};

}  // namespace quorvel
