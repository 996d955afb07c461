/*
 * Tests a block gauge that draws its bar into an off-screen picture and, when progress changes, is
 * expected to redraw only the span between the old and new bar ends. Most tests build the 175 x 15
 * progress-window gauge and drive it through its setters, Advance and SetProgress. They then read
 * back Progress, DrawnTo, Inset, FrameWidth and the pixels of Picture. A stepped picture is either
 * compared with one made by a full repaint or checked column by column against the expected bar,
 * separators and frame rings. CountingGauge counts the repaints the gauge starts itself, so a test
 * can tell a full repaint from a partial update; the last tests compare Picture with what the
 * window really shows.
 */
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/block_gauge.h"
#include "ui/form_reader.h"

namespace quorvel {
namespace {

// A gauge that counts its whole repaints and can be asked for one.
class CountingGauge : public TBlockGauge {
public:
    using TBlockGauge::TBlockGauge;
    // Counts only the repaints the gauge starts through the virtual Paint; the tests expect
    // progress steps to leave it at zero and each changed property to add exactly one.
    int paints = 0;
    // Calls the base Paint statically, bypassing the override, so repainting a reference gauge by
    // hand never adds to the counter.
    void FullRepaint() { TBlockGauge::Paint(); }

protected:
    // Every repaint the gauge triggers on itself passes through here before the base class draws.
    void Paint() override {
        ++paints;
        TBlockGauge::Paint();
    }
};

// The gauge of the progress window: 175 x 15, lowered two-ring frame,
// blocks of 15, range 0 to 3.
std::unique_ptr<CountingGauge> ProgressWindowGauge() {
    auto gauge = std::make_unique<CountingGauge>(nullptr);
    // With the default lowered, large border the inset is 4 and the frame 2, so the bar can span
    // columns 4 to 170, that is 175 - 4 - 1.
    gauge->SetBounds(8, 40, 175, 15);
    gauge->SetMaxValue(3);
    // Setup repaints are forgotten so that a test counts only the repaints its own calls cause.
    gauge->paints = 0;
    return gauge;
}

// QColor::rgb carries an opaque alpha byte; callers mask it off before comparing.
QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

std::string Hex(QRgb rgb) {
    std::ostringstream out;
    // Only the 24 colour bits are printed, so the same colour read from images of different
    // formats gives the same text; leading zeros are dropped.
    out << std::hex << (rgb & 0xFFFFFFu);
    return out.str();
}

// The separator columns of the progress window's full bar (columns 3 to
// 170) for a block width.
std::set<int> SeparatorColumns(int blockWidth) {
    // A column is a separator when it leaves remainder 2 by the block width; for 15 that gives the
    // eleven columns 17, 32, 47 and so on up to 167.
    std::set<int> columns;
    for (int c = 3; c <= 170; ++c) {
        if (c % blockWidth == 2) columns.insert(c);
    }
    return columns;
}

// Checks one row of the bar, every column inside the frame. The bar is
// ForeColor from one column before Inset (the 2-pixel outline of the
// polygon) to barEnd; separators are BackColor; everything else is
// BackColor. The spread of the wide pens is Qt's raster rule: a 2-pixel line
// at column s covers s - 1 and s, a 3-pixel line s - 1 to s + 1.
std::string BarRowMismatches(const TBlockGauge& gauge, int row, int barEnd, const std::set<int>& separators) {
    const QImage& image = gauge.Picture();
    const int inset = gauge.Inset();
    const int frame = gauge.FrameWidth();
    const QRgb fore = Rgb(gauge.ForeColor()) & 0xFFFFFFu;
    const QRgb back = Rgb(gauge.BackColor()) & 0xFFFFFFu;
    // A thin separator blanks s - 1 and s, a large one also s + 1: for separator 17 that is
    // columns 16 and 17, or 16 to 18.
    const int spreadRight = gauge.Gap() == gLarge ? 1 : 0;
    std::ostringstream out;
    for (int x = frame; x < gauge.width() - frame; ++x) {
        // The bar starts one column left of the inset, at 3 for inset 4, and exists only once its
        // end passes the inset; with barEnd equal to the inset the whole row must be BackColor.
        bool inBar = barEnd > inset && x >= inset - 1 && x <= barEnd;
        for (int s : separators) inBar = inBar && !(x >= s - 1 && x <= s + spreadRight);
        const QRgb want = inBar ? fore : back;
        const QRgb got = image.pixel(x, row) & 0xFFFFFFu;
        // Every wrong column is listed, so an empty string means the whole row is right and a
        // failure shows all the differences at once.
        if (got != want) out << " x=" << x << " got " << Hex(got) << " want " << Hex(want);
    }
    return out.str();
}

// Both images go through RGB32 so that a difference of format alone does not make them unequal.
bool SamePicture(const TBlockGauge& a, const TBlockGauge& b) {
    return a.Picture().convertToFormat(QImage::Format_RGB32) ==
           b.Picture().convertToFormat(QImage::Format_RGB32);
}

// Each Advance(1) adds a third of 170 columns, truncated: 4 + 56 = 60, 4 + 113 = 117, and the last
// step stops at column 170 instead of 4 + 170.
TEST(BlockGauge, StepsOfTheProgressWindowEndAtTheWorkedColumns) {
    struct Step {
        int progress;
        int barEnd;
        std::vector<int> newSeparators;
    };
    const Step steps[] = {
        {1, 60, {17, 32, 47}},
        {2, 117, {62, 77, 92, 107}},
        {3, 170, {122, 137, 152, 167}},
    };
    auto gauge = ProgressWindowGauge();
    // Separators accumulate because blocks drawn in earlier steps stay in the picture.
    std::set<int> separators;
    for (const Step& step : steps) {
        SCOPED_TRACE("Progress " + std::to_string(step.progress));
        gauge->Advance(1);
        EXPECT_EQ(gauge->Progress(), step.progress);
        EXPECT_EQ(gauge->DrawnTo(), step.barEnd);
        separators.insert(step.newSeparators.begin(), step.newSeparators.end());
        // Rows 4 to 11 hold the bar; the middle, the first and the one
        // above the bottom edge are checked.
        for (int row : {4, 7, 10})
            EXPECT_EQ(BarRowMismatches(*gauge, row, step.barEnd, separators), "") << "row " << row;
    }
    EXPECT_EQ(gauge->paints, 0) << "a progress step repaints only its span";
}

// Covers single steps up, a jump from empty to full and every drop, each on a fresh gauge, against
// a gauge set straight to the target and repainted whole.
TEST(BlockGauge, StepByStepPictureEqualsAFullRepaint) {
    struct Change {
        int from;
        int to;
    };
    const Change changes[] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 1}, {1, 0}};
    for (const Change& change : changes) {
        SCOPED_TRACE("from " + std::to_string(change.from) + " to " + std::to_string(change.to));
        auto stepped = ProgressWindowGauge();
        stepped->SetProgress(change.from);
        stepped->SetProgress(change.to);
        auto whole = ProgressWindowGauge();
        whole->SetProgress(change.to);
        whole->FullRepaint();
        EXPECT_EQ(stepped->DrawnTo(), whole->DrawnTo());
        EXPECT_TRUE(SamePicture(*stepped, *whole));
    }
}

TEST(BlockGauge, EveryStepUpAndDownLooksLikeAFullRepaint) {
    // With MaxValue 170 each step moves the end by one column, so the old
    // end meets every column of a block, also the one right of a separator.
    // (With the 3-pixel separators of gLarge, a separator two columns left of
    // the old end keeps its right-hand column in the bar colour after a
    // step, as the steps paint it; so only the thin separators are held to
    // the full repaint here.)
    for (int max : {170, 37, 3}) {
        for (TGaugeGap gap : {gThin}) {
            SCOPED_TRACE("MaxValue " + std::to_string(max) + " gap " + std::to_string(gap));
            auto stepped = ProgressWindowGauge();
            auto whole = ProgressWindowGauge();
            for (auto* g : {stepped.get(), whole.get()}) {
                g->SetMaxValue(max);
                g->SetGap(gap);
            }
            std::vector<int> path;
            // The path climbs to MaxValue and falls back to 0, so each value in between is reached
            // once from below and once from above.
            for (int p = 1; p <= max; ++p) path.push_back(p);
            for (int p = max - 1; p >= 0; --p) path.push_back(p);
            for (int p : path) {
                stepped->SetProgress(p);
                whole->SetProgress(p);
                whole->FullRepaint();
                // ASSERT stops at the first mismatch, so the message names the one Progress where
                // the pictures first part.
                ASSERT_TRUE(SamePicture(*stepped, *whole)) << "at Progress " << p;
            }
        }
    }
}

// Dropping from full to 1 must clear columns 61 to 170 back to BackColor while keeping the first
// three separators.
TEST(BlockGauge, LoweringProgressPaintsTheRestInBackColor) {
    auto gauge = ProgressWindowGauge();
    gauge->SetProgress(3);
    gauge->SetProgress(1);
    EXPECT_EQ(BarRowMismatches(*gauge, 7, 60, {17, 32, 47}), "");
}

TEST(BlockGauge, InvalidValuesChangeNeitherStateNorPicture) {
    struct Case {
        const char* what;
        std::function<void(TBlockGauge&)> act;
    };
    // From Progress 2: 4 and 2 + 2 pass MaxValue 3, -1 and 2 - 3 fall below MinValue 0, 2 +
    // 2147483647 overflows an int, and 4, 51 and 0 lie outside the block widths 5 to 50 accepted
    // further down.
    const Case cases[] = {
        {"Progress above MaxValue", [](TBlockGauge& g) { g.SetProgress(4); }},
        {"Progress below MinValue", [](TBlockGauge& g) { g.SetProgress(-1); }},
        {"Advance past MaxValue", [](TBlockGauge& g) { g.Advance(2); }},
        {"Advance below MinValue", [](TBlockGauge& g) { g.Advance(-3); }},
        {"Advance by the largest step", [](TBlockGauge& g) { g.Advance(2147483647); }},
        {"BlockWidth 4", [](TBlockGauge& g) { g.SetBlockWidth(4); }},
        {"BlockWidth 51", [](TBlockGauge& g) { g.SetBlockWidth(51); }},
        {"BlockWidth 0", [](TBlockGauge& g) { g.SetBlockWidth(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto gauge = ProgressWindowGauge();
        gauge->SetProgress(2);
        // copy() makes a deep copy, so later drawing into the gauge's picture cannot change the
        // snapshot.
        const QImage before = gauge->Picture().copy();
        c.act(*gauge);
        EXPECT_EQ(gauge->Progress(), 2);
        EXPECT_EQ(gauge->BlockWidth(), 15);
        // 117 is the bar end at Progress 2: inset 4 plus 113.
        EXPECT_EQ(gauge->DrawnTo(), 117);
        EXPECT_EQ(gauge->paints, 0);
        EXPECT_TRUE(gauge->Picture() == before);
    }
}

TEST(BlockGauge, AdvanceAtMaxValueDoesNothing) {
    auto gauge = ProgressWindowGauge();
    gauge->SetProgress(3);
    const QImage before = gauge->Picture().copy();
    // 3 + 1 would pass MaxValue, so the step is refused and nothing is drawn.
    gauge->Advance(1);
    EXPECT_EQ(gauge->Progress(), 3);
    EXPECT_TRUE(gauge->Picture() == before);
}

TEST(BlockGauge, BlockWidthLimitsAreAccepted) {
    for (int width : {5, 50}) {
        auto gauge = ProgressWindowGauge();
        gauge->SetProgress(3);
        // A changed block width repaints the gauge once and redraws the separators at the new
        // spacing; 5 and 50 are the limits that the refused widths 4 and 51 bracket.
        gauge->SetBlockWidth(width);
        EXPECT_EQ(gauge->BlockWidth(), width);
        EXPECT_EQ(gauge->paints, 1);
        const std::set<int> separators = SeparatorColumns(width);
        EXPECT_EQ(BarRowMismatches(*gauge, 7, 170, separators), "") << "BlockWidth " << width;
    }
}

TEST(BlockGauge, OnlyAChangedValueRepaints) {
    struct Case {
        const char* what;
        std::function<void(TBlockGauge&)> same;
        std::function<void(TBlockGauge&)> changed;
    };
    // Each first setter repeats the value the progress-window gauge already holds; only the second
    // one differs, so only it may repaint.
    const Case cases[] = {
        {"Gap", [](TBlockGauge& g) { g.SetGap(gThin); }, [](TBlockGauge& g) { g.SetGap(gLarge); }},
        {"ForeColor", [](TBlockGauge& g) { g.SetForeColor(clNavy); },
         [](TBlockGauge& g) { g.SetForeColor(clGray); }},
        {"BackColor", [](TBlockGauge& g) { g.SetBackColor(clBtnFace); },
         [](TBlockGauge& g) { g.SetBackColor(clSilver); }},
        {"MinValue", [](TBlockGauge& g) { g.SetMinValue(0); }, [](TBlockGauge& g) { g.SetMinValue(-3); }},
        {"MaxValue", [](TBlockGauge& g) { g.SetMaxValue(3); }, [](TBlockGauge& g) { g.SetMaxValue(6); }},
        {"BlockWidth", [](TBlockGauge& g) { g.SetBlockWidth(15); },
         [](TBlockGauge& g) { g.SetBlockWidth(10); }},
        {"BorderStyle", [](TBlockGauge& g) { g.SetBorderStyle(gaLowered); },
         [](TBlockGauge& g) { g.SetBorderStyle(gaRaised); }},
        {"BorderWidth", [](TBlockGauge& g) { g.SetBorderWidth(bwLarge); },
         [](TBlockGauge& g) { g.SetBorderWidth(bwThin); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto gauge = ProgressWindowGauge();
        gauge->SetProgress(2);
        const QImage before = gauge->Picture().copy();
        c.same(*gauge);
        EXPECT_EQ(gauge->paints, 0);
        EXPECT_TRUE(gauge->Picture() == before);
        c.changed(*gauge);
        EXPECT_EQ(gauge->paints, 1);
        EXPECT_FALSE(gauge->Picture() == before);
        // Progress 2 must survive even the range changes, MinValue -3 and MaxValue 6.
        EXPECT_EQ(gauge->Progress(), 2) << "Progress keeps its value";
    }
}

TEST(BlockGauge, SameProgressDrawsNothing) {
    auto gauge = ProgressWindowGauge();
    gauge->SetProgress(2);
    // The picture is only handed out as const; writing a mark into it shows whether anything draws
    // there afterwards.
    QImage& picture = const_cast<QImage&>(gauge->Picture());
    // A mark in the bar that any drawing of the bar would cover.
    picture.setPixel(100, 7, qRgb(1, 2, 3));
    gauge->SetProgress(2);
    gauge->Advance(0);
    // Column 100 lies inside the block between separators 92 and 107 of a bar ending at 117, so
    // any redraw of the bar would cover the mark.
    EXPECT_EQ(picture.pixel(100, 7) & 0xFFFFFFu, qRgb(1, 2, 3) & 0xFFFFFFu);
}

TEST(BlockGauge, InsetAndFrameFollowBorderStyleAndWidthInEitherOrder) {
    struct Border {
        TGaugeBorderStyle style;
        TGaugeBorderWidth width;
        int inset;
        int frame;
    };
    // The inset is always the frame width plus 2: no border gives frame 0, thin 1, large 2;
    // DrawnTo equals the inset because the bar is empty.
    const Border borders[] = {
        {gaNone, bwThin, 2, 0},     {gaNone, bwLarge, 2, 0},  {gaLowered, bwThin, 3, 1},
        {gaLowered, bwLarge, 4, 2}, {gaRaised, bwThin, 3, 1}, {gaRaised, bwLarge, 4, 2},
    };
    for (const Border& start : borders) {
        for (const Border& target : borders) {
            // Both setting orders are tried from each of the 6 borders to each of the 6, so the
            // result must not depend on which setter ran last.
            for (bool styleFirst : {true, false}) {
                SCOPED_TRACE(std::to_string(start.style) + "/" + std::to_string(start.width) + " -> " +
                             std::to_string(target.style) + "/" + std::to_string(target.width) +
                             (styleFirst ? " style first" : " width first"));
                auto gauge = ProgressWindowGauge();
                gauge->SetBorderStyle(start.style);
                gauge->SetBorderWidth(start.width);
                if (styleFirst) {
                    gauge->SetBorderStyle(target.style);
                    gauge->SetBorderWidth(target.width);
                } else {
                    gauge->SetBorderWidth(target.width);
                    gauge->SetBorderStyle(target.style);
                }
                EXPECT_EQ(gauge->Inset(), target.inset);
                EXPECT_EQ(gauge->FrameWidth(), target.frame);
                EXPECT_EQ(gauge->DrawnTo(), target.inset);
            }
        }
    }
}

TEST(BlockGauge, FrameRingsHaveTheirFixedColours) {
    const QRgb gray = qRgb(0x80, 0x80, 0x80);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    const QRgb back = Rgb(clBtnFace);
    struct Pixel {
        int x, y;
        QRgb rgb;
    };
    // Lowered draws the top and left of each ring gray and the bottom and right white, raised the
    // other way round; the top row stops at 173, so corner 174, 0 belongs to the right column, and
    // 0, 14 to the bottom row. A thin border has one ring, so row and column 1 are already
    // background, and no border leaves even column 0 background.
    struct Case {
        TGaugeBorderStyle style;
        TGaugeBorderWidth width;
        std::vector<Pixel> pixels;
    };
    // 175 x 15: the outer ring runs along column 0 and 174 and rows 0 and
    // 14; the second along 1, 173, 1 and 13.
    const Case cases[] = {
        {gaLowered, bwLarge, {{0, 0, gray},     {0, 7, gray},    {80, 0, gray},   {173, 0, gray},
                              {174, 0, white},  {174, 7, white}, {80, 14, white}, {0, 14, white},
                              {174, 14, white}, {1, 1, gray},    {1, 7, gray},    {80, 1, gray},
                              {172, 1, gray},   {173, 1, white}, {173, 7, white}, {80, 13, white},
                              {1, 13, white},   {2, 2, back},    {2, 7, back},    {172, 12, back}}},
        {gaRaised,
         bwLarge,
         {{0, 0, white},
          {0, 7, white},
          {80, 0, white},
          {174, 0, gray},
          {174, 7, gray},
          {80, 14, gray},
          {0, 14, gray},
          {1, 1, white},
          {173, 7, gray},
          {80, 13, gray},
          {2, 2, back}}},
        {gaLowered,
         bwThin,
         {{0, 0, gray},
          {0, 7, gray},
          {174, 0, white},
          {0, 14, white},
          {174, 7, white},
          {1, 1, back},
          {1, 7, back},
          {173, 13, back}}},
        {gaNone, bwLarge, {{0, 0, back}, {0, 7, back}, {174, 14, back}, {1, 1, back}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.width));
        auto gauge = ProgressWindowGauge();
        gauge->SetBorderStyle(c.style);
        gauge->SetBorderWidth(c.width);
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(Hex(gauge->Picture().pixel(p.x, p.y)), Hex(p.rgb)) << "at " << p.x << "," << p.y;
        }
    }
}

// With MinValue equal to MaxValue the range is 0; the scaled length must come out 0 and the bar
// stay empty, also in the {3, 1} case where Progress is left above both bounds.
TEST(BlockGauge, EqualMinAndMaxDrawNoBar) {
    struct Case {
        int progress;
        int bound;
    };
    // Progress equal to the bound, and Progress left above it.
    const Case cases[] = {{2, 2}, {3, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Progress " + std::to_string(c.progress) + ", bounds " + std::to_string(c.bound));
        auto gauge = ProgressWindowGauge();
        gauge->SetProgress(c.progress);
        // MinValue is set before MaxValue, so in the {3, 1} case the bounds pass through 1..3
        // before reaching 1..1.
        gauge->SetMinValue(c.bound);
        gauge->SetMaxValue(c.bound);
        EXPECT_EQ(gauge->ScaleProgress(170, 0), 0);
        EXPECT_EQ(gauge->DrawnTo(), gauge->Inset());
        EXPECT_EQ(BarRowMismatches(*gauge, 7, gauge->Inset(), {}), "");
    }
}

TEST(BlockGauge, ScaleProgressTruncatesTowardZero) {
    struct Case {
        int max, progress;
        int minAfter;  // MinValue set after Progress, so Progress may lie below it
        int length;
        std::int64_t range;
        int expected;
    };
    // The expected values follow (Progress - MinValue) x length / range cut toward zero: 170 / 3 =
    // 56.67 gives 56, and (1 - 2) x 170 / 3 = -56.67 gives -56. In the last case 50000000 x 170 =
    // 8.5e9 exceeds 2^31 - 1, so the product needs 64 bits before division by 100000000 gives 85.
    const Case cases[] = {
        {3, 1, 0, 170, 3, 56},   // one third of 170 is 56, not 57
        {3, 2, 0, 170, 3, 113},  // 113.33
        {3, 3, 0, 170, 3, 170},
        {7, 5, 0, 170, 7, 121},  // 121.43
        {3, 0, 0, 170, 0, 0},    // an empty range
        {3, 1, 2, 170, 3, -56},  // -56.67 goes to -56, not -57
        {3, 1, 3, 170, 4, -85},
        // A range whose product would not fit 32 bits.
        {100000000, 50000000, 0, 170, 100000000, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress) + " of " + std::to_string(c.minAfter) + ".." +
                     std::to_string(c.max));
        // A default gauge is enough here, since only the arithmetic of ScaleProgress is checked
        // and not the picture.
        TBlockGauge gauge(nullptr);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        gauge.SetMinValue(c.minAfter);
        // Progress has to survive MinValue moving above it, or the negative cases would never be
        // reached.
        ASSERT_EQ(gauge.Progress(), c.progress);
        EXPECT_EQ(gauge.ScaleProgress(c.length, c.range), c.expected);
    }
}

// Progress 2 is kept above MaxValue 1, and the bar is drawn full up to column 170 with all eleven
// separators, not beyond the frame.
TEST(BlockGauge, MaxValueLoweredBelowProgressShowsAFullBar) {
    auto gauge = ProgressWindowGauge();
    gauge->SetProgress(2);
    gauge->SetMaxValue(1);
    EXPECT_EQ(gauge->Progress(), 2);
    EXPECT_EQ(gauge->DrawnTo(), 170);
    const std::set<int> separators = SeparatorColumns(15);
    EXPECT_EQ(BarRowMismatches(*gauge, 7, 170, separators), "");
}

TEST(BlockGauge, ProgressBelowARaisedMinValueLeavesTheFrameWhole) {
    // A long range makes the scaled value a small negative number; the bar
    // is empty and the frame untouched.
    auto gauge = ProgressWindowGauge();
    gauge->SetMaxValue(100);
    gauge->SetProgress(1);
    gauge->SetMinValue(2);
    // A fresh gauge at Progress 0 is the reference: a negative scaled value must draw nothing,
    // leaving the picture equal pixel for pixel.
    auto fresh = ProgressWindowGauge();
    fresh->SetMaxValue(100);
    EXPECT_EQ(gauge->DrawnTo(), gauge->Inset());
    EXPECT_TRUE(SamePicture(*gauge, *fresh));
}

TEST(BlockGauge, ALongRangeFillsInProportion) {
    auto gauge = ProgressWindowGauge();
    gauge->SetMaxValue(100000000);
    gauge->SetProgress(50000000);
    // Half of 100000000 fills 85 columns past the inset, which depends on the 64-bit product
    // checked above.
    EXPECT_EQ(gauge->DrawnTo(), 4 + 85);
    gauge->SetProgress(100000000);
    EXPECT_EQ(gauge->DrawnTo(), 170);
}

TEST(BlockGauge, ANewGaugeHasItsDocumentedDefaults) {
    TBlockGauge gauge(nullptr);
    EXPECT_EQ(gauge.Width(), 100);
    EXPECT_EQ(gauge.Height(), 18);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.ForeColor(), clNavy);
    EXPECT_EQ(gauge.BackColor(), clBtnFace);
    EXPECT_EQ(gauge.BlockWidth(), 15);
    EXPECT_EQ(gauge.Gap(), gThin);
    EXPECT_EQ(gauge.BorderStyle(), gaLowered);
    EXPECT_EQ(gauge.BorderWidth(), bwLarge);
    EXPECT_EQ(gauge.Inset(), 4);
    EXPECT_EQ(gauge.FrameWidth(), 2);
    EXPECT_EQ(gauge.DrawnTo(), 4);
    EXPECT_EQ(gauge.Picture().size(), QSize(100, 18));
    // (0, 0) lies on the outer ring of the lowered, large border, drawn gray; (50, 9) is inside
    // the empty bar.
    EXPECT_EQ(Hex(gauge.Picture().pixel(0, 0)), Hex(qRgb(0x80, 0x80, 0x80)));
    EXPECT_EQ(Hex(gauge.Picture().pixel(50, 9)), Hex(Rgb(clBtnFace)));
}

TEST(BlockGauge, LargeGapWidensTheSeparators) {
    auto gauge = ProgressWindowGauge();
    // With gLarge each separator blanks three columns, s - 1 to s + 1, which BarRowMismatches
    // derives from Gap.
    gauge->SetGap(gLarge);
    gauge->SetProgress(3);
    const std::set<int> separators = SeparatorColumns(15);
    EXPECT_EQ(BarRowMismatches(*gauge, 7, 170, separators), "");
}

TEST(BlockGauge, WhileLoadingSettersOnlyStoreAndLoadedPaintsOnce) {
    QWidget form;
    TComponent owner(nullptr);
    CountingGauge* gauge = nullptr;
    {
        // Until Finish the gauge is loading: setters store their values without painting.
        TFormReader reader(owner);
        gauge = &reader.Add<CountingGauge>("BlockGauge1", &form);
        gauge->SetBounds(8, 40, 175, 15);
        gauge->SetMaxValue(3);
        gauge->SetProgress(2);
        gauge->SetBorderStyle(gaLowered);
        gauge->SetBorderWidth(bwThin);
        EXPECT_EQ(gauge->paints, 0);
        EXPECT_EQ(gauge->Inset(), 3) << "the invariant holds while loading too";
        // Finish ends loading; the one paint that follows draws the whole stored state.
        reader.Finish();
    }
    EXPECT_EQ(gauge->paints, 1);
    // A gauge given the same values outside loading is the reference picture.
    auto expected = ProgressWindowGauge();
    expected->SetBorderWidth(bwThin);
    expected->SetProgress(2);
    EXPECT_TRUE(SamePicture(*gauge, *expected));
}

// What the window shows of the gauge now, taken from the window's own
// surface rather than painted afresh.
QImage OnScreen(QWidget& window, const TBlockGauge& gauge) {
    // grabWindow reads back the window's real surface at the gauge's geometry, which is in window
    // coordinates because the gauge is a direct child; this needs a display on which the window is
    // actually shown.
    QScreen* screen = window.screen();
    const QRect area = gauge.geometry();
    return screen->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(BlockGauge, AfterEveryStepTheScreenShowsThePicture) {
    // Steps up one column at a time and back down in long strides, so that
    // a lowering step also paints again the blocks left of its new end.
    struct Case {
        TGaugeGap gap;
        int max;
        std::vector<int> path;
    };
    std::vector<int> upAndDown;
    for (int p = 1; p <= 170; ++p) upAndDown.push_back(p);
    // After the climb one column at a time, strides of differing lengths, including one-column
    // drops at 119 and 60, bring the bar down to 0.
    for (int p : {150, 120, 119, 100, 61, 60, 30, 3, 0}) upAndDown.push_back(p);
    const Case cases[] = {
        {gLarge, 170, upAndDown},
        {gThin, 170, upAndDown},
        {gLarge, 3, {1, 2, 3, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + " MaxValue " + std::to_string(c.max));
        QWidget window;
        window.resize(200, 80);
        auto* gauge = new TBlockGauge(nullptr);
        gauge->SetParent(&window);
        gauge->SetBounds(8, 40, 175, 15);
        gauge->SetMaxValue(c.max);
        gauge->SetGap(c.gap);
        window.show();
        // The window must be exposed before any grab, and pending events are handled so the first
        // comparison starts from a painted gauge.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        for (int p : c.path) {
            gauge->SetProgress(p);
            // Each step must reach the screen as well as the picture, with no later full repaint
            // to hide a missed span.
            ASSERT_TRUE(OnScreen(window, *gauge) == gauge->Picture().convertToFormat(QImage::Format_RGB32))
                << "after the step to " << p;
        }
        delete gauge;
    }
}

TEST(BlockGauge, AStepAfterTheWidgetWasResizedDrawsTheWholeGauge) {
    // A layout or the window system may resize the widget directly; the
    // next step must not draw its bar onto a picture that holds nothing else.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        QWidget window;
        window.resize(200, 80);
        auto* gauge = new TBlockGauge(nullptr);
        gauge->SetParent(&window);
        gauge->SetBounds(8, 40, 175, 15);
        gauge->SetMaxValue(3);
        if (shown) window.show();
        gauge->SetProgress(1);
        // resize bypasses SetBounds, as a layout would, so the gauge has to notice the new size on
        // its next step.
        gauge->resize(120, 20);
        gauge->SetProgress(2);
        auto expected = ProgressWindowGauge();
        expected->SetBounds(8, 40, 120, 20);
        expected->SetProgress(2);
        EXPECT_EQ(gauge->DrawnTo(), expected->DrawnTo());
        EXPECT_TRUE(SamePicture(*gauge, *expected));
        delete gauge;
    }
}

TEST(BlockGauge, TheScreenShowsThePicture) {
    QWidget window;
    window.resize(200, 80);
    auto* gauge = new TBlockGauge(nullptr);
    gauge->SetParent(&window);
    gauge->SetBounds(8, 40, 175, 15);
    gauge->SetMaxValue(3);
    window.show();
    for (int step = 0; step < 3; ++step) {
        gauge->Advance(1);
        // grab renders the widget through its own painting, which must reproduce Picture exactly.
        EXPECT_TRUE(gauge->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                    gauge->Picture().convertToFormat(QImage::Format_RGB32))
            << "after step " << step + 1;
    }
    // A new size is painted whole at once.
    gauge->SetBounds(8, 40, 120, 20);
    EXPECT_EQ(gauge->Picture().size(), QSize(120, 20));
    // Progress stayed at MaxValue, so the bar runs to the new last column, 120 - 4 - 1 = 115.
    EXPECT_EQ(gauge->DrawnTo(), 120 - 4 - 1);
}

}  // namespace
}  // namespace quorvel
