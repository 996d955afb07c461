/*
 * Keeps a control's own Visible, TabOrder and help context and hands them to its Qt widget.
 * Visibility reaches the widget only once it has a parent or is a window, the tab chain is rebuilt
 * across all numbered siblings whenever the parent or the number changes, and help contexts are
 * looked up through the parent chain.
 */
#include "ui/control.h"

#include <algorithm>
#include <vector>

#include "ui/qtext.h"

namespace quorvel {

TControl::TControl(QWidget& widget, TComponent* owner, bool window)
    : TComponent(owner), widget_(widget), window_(window), visible_(!window) {}

void TControl::SetParent(QWidget* parent) {
    if (parent == widget_.parentWidget()) return;
    if (window_)
        widget_.setParent(parent, widget_.windowFlags());
    else
        widget_.setParent(parent);
    // Qt hides a widget whenever its parent changes, so the stored Visible is applied again.
    ApplyVisible();
    ChainTabOrder();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_.setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    VisibleChanging();
    visible_ = visible;
    ApplyVisible();
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    widget_.setObjectName(ToQString(name));
}

void TControl::SetTabOrder(int order) {
    if (order == tabOrder_) return;
    tabOrder_ = order;
    ChainTabOrder();
}

// Qt keeps one focus chain per window; setTabOrder(a, b) moves b right
// behind a. Chaining the numbered siblings in their order, each behind the
// one before, gives Tab that order and leaves every other widget in place.
void TControl::ChainTabOrder() {
    QWidget* parent = widget_.parentWidget();
    if (tabOrder_ < 0 || !parent) return;
    std::vector<std::pair<int, QWidget*>> numbered;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        auto* control = dynamic_cast<TControl*>(child);
        if (widget && control && control->tabOrder_ >= 0) numbered.emplace_back(control->tabOrder_, widget);
    }
    // Equal numbers keep their children() order, which is the order they were made: numbers 2, 0,
    // 2 on A, B, C chain B, then A, then C.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < numbered.size(); ++i)
        QWidget::setTabOrder(numbered[i - 1].second, numbered[i].second);
}

int TControl::NearestHelpContext() const {
    // Starts at this control and climbs the parents; widgets that are not controls are passed
    // over.
    for (const QWidget* widget = &widget_; widget; widget = widget->parentWidget()) {
        const auto* control = dynamic_cast<const TControl*>(widget);
        if (control && control->helpContext_ != 0) return control->helpContext_;
    }
    return 0;
}

void TControl::ApplyVisible() {
    if (widget_.parentWidget() || window_) widget_.setVisible(visible_);
}

}  // namespace quorvel
