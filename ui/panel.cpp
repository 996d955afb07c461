/*
 * Paints a panel itself: a button-face fill, the outer bevel along the edge, the inner bevel just
 * inside it, and the caption centred in what remains. Setters store the new value and schedule a
 * repaint only when it differs. Every press is accepted so that its release returns here. Left,
 * right and middle releases map to TMouseButton and reach OnMouseUp through RunReported; other
 * buttons fall back to QWidget.
 */
#include "ui/panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/application.h"
#include "ui/bevel.h"
#include "ui/colors.h"
#include "ui/qtext.h"

namespace quorvel {

namespace {

// Draws one bevel along rect's edge and returns the rect inside it.
QRect DrawBevel(QPainter& painter, const QRect& rect, TPanelBevel bevel) {
    // bvNone draws nothing and takes no room, so the rect passes through unchanged.
    if (bevel == bvNone) return rect;
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor light = ColorToQColor(clBtnHighlight);
    // Lowered and raised swap the two colours given to DrawFrame3D.
    if (bevel == bvLowered)
        DrawFrame3D(painter, rect, shadow, light);
    else
        DrawFrame3D(painter, rect, light, shadow);
    // The inside shrinks by one pixel on each side per bevel: a 100 x 40 panel with both bevels
    // leaves 96 x 36 for the caption.
    return rect.adjusted(1, 1, -1, -1);
}

}  // namespace

TPanel::TPanel(TComponent* owner) : QWidget(nullptr), TControl(*this, owner) {}

TPanel::~TPanel() { Destroying(); }

void TPanel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    if (bevel == bevelOuter_) return;
    bevelOuter_ = bevel;
    update();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    if (bevel == bevelInner_) return;
    bevelInner_ = bevel;
    update();
}

std::string TPanel::Hint() const { return FromQString(toolTip()); }

void TPanel::SetHint(const std::string& hint) { setToolTip(ToQString(hint)); }

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(clBtnFace));
    const QRect inside = DrawBevel(painter, DrawBevel(painter, rect(), bevelOuter_), bevelInner_);
    // A disabled panel draws its caption in clGrayText.
    painter.setPen(ColorToQColor(isEnabled() ? clBtnText : clGrayText));
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, ToQString(caption_));
}

void TPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    TMouseButton button;
    switch (event->button()) {
        case Qt::LeftButton:
            button = mbLeft;
            break;
        case Qt::RightButton:
            button = mbRight;
            break;
        case Qt::MiddleButton:
            button = mbMiddle;
            break;
        default:
            // Other buttons are not handled here and keep QWidget's release handling.
            QWidget::mouseReleaseEvent(event);
            return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    // The position is in the panel's own coordinates and may lie outside the panel, since the
    // release can happen anywhere.
    if (OnMouseUp) RunReported([&] { OnMouseUp(this, button, at.x(), at.y()); });
}

}  // namespace quorvel
