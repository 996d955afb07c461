/*
 * Draws the bevel as a one-pixel frame in the palette's button shadow and button highlight
 * colours, picking which colour goes on which edges by the style; the widget lets mouse events
 * through and repaints only when the style actually changes.
 */
#include "ui/bevel.h"

#include <QPainter>

#include "ui/colors.h"

namespace quorvel {

TBevel::TBevel(TComponent* owner) : QWidget(nullptr), TControl(*this, owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TBevel::~TBevel() { Destroying(); }

void TBevel::SetStyle(TBevelStyle style) {
    if (style == style_) return;
    style_ = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    if (style_ == bsLowered)
        DrawFrame3D(painter, rect(), shadow, light);
    else
        DrawFrame3D(painter, rect(), light, shadow);
}

void DrawFrame3D(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    if (rect.isEmpty()) return;
    const int left = rect.left(), top = rect.top(), width = rect.width(), height = rect.height();
    painter.fillRect(QRect(left, top, width, 1), topLeft);
    painter.fillRect(QRect(left, top, 1, height), topLeft);
    // The bottom and right strips are drawn last, so they own three corners: for a 10 by 4 rect at
    // (0,0) the bottom row is y = 0 + 4 - 1 = 3 and the right column is x = 9, and only the
    // top-left pixel keeps topLeft.
    painter.fillRect(QRect(left, top + height - 1, width, 1), bottomRight);
    painter.fillRect(QRect(left + width - 1, top, 1, height), bottomRight);
}

}  // namespace quorvel
