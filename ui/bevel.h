// A bevel: a box drawn one pixel wide that groups other controls; a narrow
// one is a divider line. It takes no input: clicks go through it to what
// lies below, and its inside stays transparent.
#pragma once

#include <QWidget>

#include "ui/control.h"

class QPainter;
class QRect;

namespace quorvel {

// Lowered: lit from the top left, so the shadow is on the top and left
// edges and the light on the bottom and right ones; raised: the other way
// round.
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public QWidget, public TControl {
public:
    explicit TBevel(TComponent* owner);
    ~TBevel() override;

    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelStyle style_ = bsLowered;
};

// Draws a one-pixel frame along the edge of rect: topLeft on the top and
// left edges, bottomRight on the bottom and right ones (and their corners).
void DrawFrame3D(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

}  // namespace quorvel
