#include "controls/block_gauge.h"

#include <algorithm>
#include <limits>

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPoint>

namespace quorvel {

namespace {

void FillPolygon(QPainter& painter, const QColor& color, int penWidth, int left, int top, int right,
                 int bottom) {
    painter.setPen(QPen(color, penWidth));
    painter.setBrush(color);
    const QPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    painter.drawPolygon(corners, 4);
}

}  // namespace

TBlockGauge::TBlockGauge(TComponent* owner) : QWidget(nullptr), TControl(*this, owner) {
    // Every pixel of the rectangle is painted, so nothing beneath needs
    // painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    minValue_ = 0;
    maxValue_ = 100;
    progress_ = 0;
    foreColor_ = clNavy;
    backColor_ = clBtnFace;
    blockWidth_ = 15;
    gap_ = gThin;
    borderWidth_ = bwLarge;
    borderStyle_ = gaLowered;
    frameWidth_ = 2;
    inset_ = 4;
    drawnTo_ = 4;
    TControl::SetBounds(Left(), Top(), 100, 18);
    FitPicture();
    Paint();
}

TBlockGauge::~TBlockGauge() = default;

void TBlockGauge::SetGap(TGaugeGap gap) {
    if (gap == gap_) return;
    gap_ = gap;
    RepaintWhole();
}

void TBlockGauge::SetForeColor(TColor color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    RepaintWhole();
}

void TBlockGauge::SetBackColor(TColor color) {
    if (color == backColor_) return;
    backColor_ = color;
    RepaintWhole();
}

void TBlockGauge::SetMinValue(std::int32_t value) {
    if (value == minValue_) return;
    minValue_ = value;
    RepaintWhole();
}

void TBlockGauge::SetMaxValue(std::int32_t value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    RepaintWhole();
}

void TBlockGauge::SetBlockWidth(int width) {
    if (width == blockWidth_ || width < 5 || width > 50) return;
    blockWidth_ = static_cast<std::uint8_t>(width);
    RepaintWhole();
}

void TBlockGauge::SetProgress(std::int32_t value) {
    if (value == progress_ || value < minValue_ || value > maxValue_) return;
    progress_ = value;
    if (!IsLoading()) DrawBar();
}

void TBlockGauge::SetBorderStyle(TGaugeBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    UpdateBorder();
    RepaintWhole();
}

void TBlockGauge::SetBorderWidth(TGaugeBorderWidth width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    UpdateBorder();
    RepaintWhole();
}

void TBlockGauge::UpdateBorder() {
    if (borderStyle_ == gaNone) {
        inset_ = 2;
        frameWidth_ = 0;
    } else if (borderWidth_ == bwThin) {
        inset_ = 3;
        frameWidth_ = 1;
    } else {
        inset_ = 4;
        frameWidth_ = 2;
    }
}

void TBlockGauge::Advance(std::int32_t amount) {
    // Summed wide: a step past the largest value is out of range like any
    // other, not a wrap-around into it.
    const std::int64_t target = std::int64_t{progress_} + amount;
    if (target < minValue_ || target > maxValue_) return;
    SetProgress(static_cast<std::int32_t>(target));
}

std::int32_t TBlockGauge::ScaleProgress(std::int32_t length, std::int64_t range) const {
    if (range == 0) return 0;
    // The product is formed wide, so that a long range (a few million pages
    // and more) cannot overflow into a negative bar. For every product that
    // fits 32 bits the result is the same.
    const std::int64_t product = (std::int64_t{progress_} - minValue_) * length;
    const std::int64_t scaled = product / range;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        scaled, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void TBlockGauge::FitPicture() {
    if (picture_.size() != size())
        picture_ = QImage(std::max(width(), 0), std::max(height(), 0), QImage::Format_RGB32);
}

void TBlockGauge::Paint() {
    FitPicture();
    if (picture_.isNull()) return;
    const int w = width();
    const int h = height();
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, w, h), ColorToQColor(backColor_));
    if (borderStyle_ != gaNone) {
        const QColor gray = ColorToQColor(clGray);
        const QColor white = ColorToQColor(clWhite);
        const QColor topColor = borderStyle_ == gaLowered ? gray : white;
        const QColor bottomColor = borderStyle_ == gaLowered ? white : gray;
        for (int k = 0; k < frameWidth_; ++k) {
            const int left = k;
            const int top = k;
            const int right = w - 1 - k;
            const int bottom = h - 1 - k;
            // Left and top edges first; the bottom colour then also takes
            // the top-right and bottom-left corner pixels.
            painter.fillRect(QRect(left, top, 1, bottom - top), topColor);
            painter.fillRect(QRect(left, top, right - left, 1), topColor);
            painter.fillRect(QRect(right, top, 1, bottom - top + 1), bottomColor);
            painter.fillRect(QRect(left, bottom, right - left + 1, 1), bottomColor);
        }
    }
    drawnTo_ = inset_;
    Bar(painter);
}

void TBlockGauge::DrawBar() {
    if (picture_.size() != size()) {
        // The widget was resized behind SetBounds' back (a layout, the
        // window system): a fresh picture holds nothing yet, so the whole
        // gauge is drawn, bar included.
        Paint();
        if (isVisible())
            repaint();
        else
            update();
        return;
    }
    if (picture_.isNull()) return;
    // Most steps of a long run leave the bar's end in its column: nothing to
    // paint, and no painter to make.
    std::int32_t scaled = 0;
    if (BarEnd(scaled) == drawnTo_ && scaled >= 0) return;
    Columns painted;
    {
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painted = Bar(painter);
    }
    if (painted.from > painted.to) return;
    // Everything the step painted, with the spread of the wide pens, goes to
    // the screen now. A lowering step also paints again the blocks left of
    // its new end, from 2 * pos - DrawnTo on, and those must reach the
    // screen as well.
    const int from = painted.from - 3;
    const int to = painted.to + 3;
    const QRect span(from, 0, to - from + 1, height());
    if (isVisible())
        repaint(span);
    else
        update(span);
}

int TBlockGauge::BarEnd(std::int32_t& scaled) const {
    const int right = width() - inset_ - 1;
    scaled = ScaleProgress(right, std::int64_t{maxValue_} - minValue_);
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{inset_} + scaled, right));
}

TBlockGauge::Columns TBlockGauge::Bar(QPainter& painter) {
    const int w = width();
    const int h = height();
    const int top = inset_;
    const int bottom = h - inset_;
    const int right = w - inset_ - 1;
    const QColor fore = ColorToQColor(foreColor_);
    const QColor back = ColorToQColor(backColor_);

    std::int32_t scaled = 0;
    const int pos = BarEnd(scaled);

    // Progress below MinValue (MinValue was raised past it): nothing of the
    // bar is shown. Taken on the sign of the scaled value rather than on the
    // end column, so that a small negative value does not paint over the
    // frame.
    if (scaled < 0) {
        drawnTo_ = inset_;
        painter.fillRect(QRect(frameWidth_, frameWidth_, w - 2 * frameWidth_, h - 2 * frameWidth_), back);
        return {frameWidth_, w - frameWidth_ - 1};
    }
    Columns painted{pos, pos - 1};
    if (pos < drawnTo_) {
        drawnTo_ = std::max(2 * pos - drawnTo_, int{inset_});
        FillPolygon(painter, back, 2, pos, top, right, bottom);
        painted = {pos, right};
    }
    if (pos != drawnTo_) {
        painted.from = std::min({painted.from, drawnTo_ - 1, pos});
        painted.to = std::max({painted.to, drawnTo_, pos});
        FillPolygon(painter, fore, 2, drawnTo_, top, pos, bottom);
        const int separatorWidth = gap_ == gLarge ? 3 : 2;
        // Separators stand at column 2 and every BlockWidth columns on,
        // counted from the control's edge. They are drawn again from one
        // column before the old end, which the outline of the new span
        // covered.
        painter.setPen(QPen(back, separatorWidth));
        for (int c = drawnTo_ - 1; c <= pos; ++c) {
            if (c % blockWidth_ == 2) painter.drawLine(QPoint(c, top), QPoint(c, bottom));
        }
    }
    drawnTo_ = pos;
    return painted;
}

void TBlockGauge::RepaintWhole() {
    if (IsLoading()) return;
    Paint();
    if (isVisible())
        repaint();
    else
        update();
}

void TBlockGauge::SetBounds(int left, int top, int width, int height) {
    const QSize before = size();
    TControl::SetBounds(left, top, width, height);
    if (size() != before) RepaintWhole();
}

void TBlockGauge::Loaded() {
    TControl::Loaded();
    RepaintWhole();
}

void TBlockGauge::paintEvent(QPaintEvent* event) {
    if (picture_.size() != size()) Paint();
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
}

}  // namespace quorvel
