/*
 * Keeps one QRadioButton child per item and lays them out by hand inside a QGroupBox. SetItems
 * deletes the old buttons and makes new ones, all unchecked, and the selection lives only in the
 * buttons' checked states, which ItemIndex reads back. Resizes and font changes rerun
 * ArrangeButtons, which stacks equal rows under the caption.
 */
#include "ui/radio_group.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

#include "ui/qtext.h"

namespace quorvel {

TRadioGroup::TRadioGroup(TComponent* owner) : QGroupBox(nullptr), TControl(*this, owner) {}

TRadioGroup::~TRadioGroup() { Destroying(); }

std::string TRadioGroup::Caption() const { return FromQString(title()); }

void TRadioGroup::SetCaption(const std::string& caption) { setTitle(ToQString(caption)); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    // Old buttons are deleted directly; Qt removes each from the group box's children as it goes.
    for (QRadioButton* button : buttons_) delete button;
    buttons_.clear();
    items_ = items;
    for (const std::string& item : items_) {
        auto* button = new QRadioButton(ToQString(item), this);
        // Shown explicitly, because a child added to a parent that is already visible stays hidden
        // otherwise.
        button->show();
        buttons_.push_back(button);
    }
    ArrangeButtons();
}

int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    }
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    // Clamped to the last index: with 3 items, 7 becomes 2; with no items any index becomes -1,
    // and the clearing loop has nothing to clear.
    index = std::min(index, static_cast<int>(buttons_.size()) - 1);
    if (index < 0) {
        // Buttons that exclude each other cannot all be cleared while they do.
        for (QRadioButton* button : buttons_) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        return;
    }
    // Auto-exclusivity unchecks whichever button was selected before.
    buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) ArrangeButtons();
    QGroupBox::changeEvent(event);
}

void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    const QFontMetrics metrics(font());
    // The caption sits on the frame's top edge; the rows share what is below.
    const int top = metrics.height() + 1;
    // Example: font height 13, group 200 x 100 and 3 items give top 14, bottom 96 and rows 27 high
    // at 14, 41 and 68, each 188 wide from x 8.
    const int bottom = height() - 4;
    // At least 1, so a group too short for its rows still gives every button a positive height.
    const int rowHeight = std::max(1, (bottom - top) / count);
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(8, top + i * rowHeight, std::max(1, width() - 12),
                                                           rowHeight);
}

}  // namespace quorvel
