#include "ui/control.h"

#include "ui/qtext.h"

namespace quorvel {

TControl::TControl(QWidget& widget, TComponent* owner, bool window)
    : TComponent(owner), widget_(widget), window_(window), visible_(!window)
{
}

void TControl::SetParent(QWidget* parent)
{
    if (parent == widget_.parentWidget())
        return;
    if (window_)
        widget_.setParent(parent, widget_.windowFlags());
    else
        widget_.setParent(parent);
    ApplyVisible();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget_.setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    VisibleChanging();
    visible_ = visible;
    ApplyVisible();
}

void TControl::SetName(const std::string& name)
{
    TComponent::SetName(name);
    widget_.setObjectName(ToQString(name));
}

void TControl::ApplyVisible()
{
    if (widget_.parentWidget() || window_)
        widget_.setVisible(visible_);
}

}  // namespace quorvel
