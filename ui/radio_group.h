// A radio group: a captioned frame with one radio button per item, at most
// one of them selected. ItemIndex is the selected item, -1 for none. "&" in
// the caption marks the Alt accelerator, which moves the focus into the
// group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QGroupBox>

#include "ui/control.h"

class QRadioButton;

namespace quorvel {

class TRadioGroup : public QGroupBox, public TControl {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    const std::vector<std::string>& Items() const { return items_; }
    // New buttons, none selected.
    void SetItems(const std::vector<std::string>& items);

    int ItemIndex() const;
    // -1 (or less) selects no item; an index past the last selects the last.
    void SetItemIndex(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Spreads the buttons evenly over the frame's height, one per row.
    void ArrangeButtons();

    std::vector<std::string> items_;
    std::vector<QRadioButton*> buttons_;
};

}  // namespace quorvel
