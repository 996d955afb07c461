// TBlockGauge: a horizontal bar of blocks inside an optional 3-D frame that
// shows how far a job has got between MinValue and MaxValue.
//
// The gauge keeps its picture in an image of its own. A change of Progress
// paints only the span between the old and the new end of the bar into
// that image and puts that span on screen at once; a changed visual
// property runs the whole paint operation. The widget only shows the
// image, so the picture on screen is always the one the steps painted, also
// for steps taken while the gauge was hidden.
#pragma once

#include <cstdint>

#include <QImage>
#include <QWidget>

#include "ui/colors.h"
#include "ui/control.h"

class QPainter;

namespace quorvel {

enum TGaugeBorderStyle : std::uint8_t { gaLowered, gaRaised, gaNone };
enum TGaugeGap : std::uint8_t { gThin, gLarge };
enum TGaugeBorderWidth : std::uint8_t { bwThin, bwLarge };

class TBlockGauge : public QWidget, public TControl {
public:
    explicit TBlockGauge(TComponent* owner);
    ~TBlockGauge() override;

    TGaugeGap Gap() const { return gap_; }
    TColor ForeColor() const { return foreColor_; }
    TColor BackColor() const { return backColor_; }
    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    std::uint8_t BlockWidth() const { return blockWidth_; }
    std::int32_t Progress() const { return progress_; }
    TGaugeBorderStyle BorderStyle() const { return borderStyle_; }
    TGaugeBorderWidth BorderWidth() const { return borderWidth_; }
    std::uint8_t Inset() const { return inset_; }
    std::uint8_t FrameWidth() const { return frameWidth_; }
    std::int32_t DrawnTo() const { return drawnTo_; }

    // Each setter does nothing when the value is unchanged. While a form
    // description is being read they only store; Loaded paints once.
    void SetGap(TGaugeGap gap);
    void SetForeColor(TColor color);
    void SetBackColor(TColor color);
    // Neither is compared with the other or with Progress.
    void SetMinValue(std::int32_t value);
    void SetMaxValue(std::int32_t value);
    // 5 to 50; any other width is ignored.
    void SetBlockWidth(int width);
    // MinValue to MaxValue; any other value is ignored. Draws only the
    // change of the bar.
    void SetProgress(std::int32_t value);
    void SetBorderStyle(TGaugeBorderStyle style);
    void SetBorderWidth(TGaugeBorderWidth width);

    // Progress + amount through SetProgress: a step that would leave the
    // range is ignored whole.
    void Advance(std::int32_t amount);

    // (Progress - MinValue) * length / range, truncated toward zero; 0 for
    // an empty range.
    std::int32_t ScaleProgress(std::int32_t length, std::int64_t range) const;

    // Paints the difference between the bar as painted (up to DrawnTo) and
    // the bar that Progress asks for.
    void DrawBar();

    // The gauge's picture, as the steps so far have painted it.
    const QImage& Picture() const { return picture_; }

    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

protected:
    // Draws the whole control: background, frame, and the whole bar.
    virtual void Paint();

    void paintEvent(QPaintEvent* event) override;

private:
    // The columns that one run of the bar painting touched, before the
    // spread of the wide pens; from > to when it painted nothing.
    struct Columns {
        int from;
        int to;
    };

    void RepaintWhole();
    Columns Bar(QPainter& painter);
    // The column where Progress ends the bar; scaled is Progress scaled to
    // the bar's length (negative below MinValue).
    int BarEnd(std::int32_t& scaled) const;
    void FitPicture();
    void UpdateBorder();

    std::int32_t drawnTo_ = 4;
    std::uint8_t inset_ = 4;
    std::uint8_t blockWidth_ = 15;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::int32_t progress_ = 0;
    TGaugeGap gap_ = gThin;
    std::uint8_t frameWidth_ = 2;
    TGaugeBorderStyle borderStyle_ = gaLowered;
    TGaugeBorderWidth borderWidth_ = bwLarge;
    TColor foreColor_ = clNavy;
    TColor backColor_ = clBtnFace;
    QImage picture_;
};

}  // namespace quorvel
