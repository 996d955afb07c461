// What every control adds to a component: a widget with a parent, bounds
// set through one overridable operation, and the Visible and Enabled
// properties as the control itself holds them (Qt's own notion of
// visibility also depends on whether the window is on screen).
#pragma once

#include <QWidget>

#include "ui/component.h"

namespace quorvel {

class TControl : public TComponent {
public:
    // A window (a form) starts hidden and keeps its window flags when it is
    // given a parent; any other control starts visible.
    TControl(QWidget& widget, TComponent* owner, bool window = false);

    QWidget* Widget() const { return &widget_; }

    QWidget* Parent() const { return widget_.parentWidget(); }
    void SetParent(QWidget* parent);

    int Left() const { return widget_.x(); }
    int Top() const { return widget_.y(); }
    int Width() const { return widget_.width(); }
    int Height() const { return widget_.height(); }
    // Every call goes through, also when nothing changes, so that a control
    // that follows another (a label beside its edit) is placed again.
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    bool Enabled() const { return !widget_.testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool enabled) { widget_.setEnabled(enabled); }

    // The place among its siblings in the order that Tab moves the focus:
    // siblings that take the focus are chained by TabOrder, equal numbers
    // in the order they were made. -1 (the start) leaves Qt's own order.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);

    // The help topic for this control; 0 asks the parent's.
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    // The help topic of the nearest control, from this one up through its
    // parents, that has one; 0 when none has.
    int NearestHelpContext() const;

    void SetName(const std::string& name) override;

protected:
    // Runs just before Visible changes; Visible still has its old value.
    virtual void VisibleChanging() {}
    // The control's window has been enabled or disabled (also through one
    // of its parents); enabled is the new state.
    virtual void EnableChanged(bool /*enabled*/) {}
    // Hands Visible to the widget; a child widget without a parent, or a
    // window that is still being created, waits.
    virtual void ApplyVisible();

private:
    void ChainTabOrder();

    QWidget& widget_;
    bool window_;
    bool visible_;
    int tabOrder_ = -1;
    int helpContext_ = 0;
};

}  // namespace quorvel
