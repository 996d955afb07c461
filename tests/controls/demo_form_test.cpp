// Saves a picture of a small form with gauges and labelled edits when
// QUORVEL_DEMO_PNG names a file; otherwise skipped. Run it under a real
// display (for instance Xvfb) to see the controls as a user would.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "controls/block_gauge.h"
#include "controls/lbl_edit.h"
#include "ui/form.h"

namespace quorvel {
namespace {

// Builds a form of five gauges and five labelled edits and saves a grab as PNG; beyond the save
// nothing is checked, so the picture is for a person to look at.
TEST(ControlsDemo, SavesAPictureOfTheControls) {
    const QByteArray path = qgetenv("QUORVEL_DEMO_PNG");
    if (path.isEmpty()) GTEST_SKIP() << "QUORVEL_DEMO_PNG is not set";

    TForm form(nullptr);
    form.SetCaption("Controls");
    form.SetBounds(40, 40, 560, 330);
    struct GaugeCase {
        int progress;
        int max;
        TGaugeBorderStyle style;
        TGaugeBorderWidth width;
        TGaugeGap gap;
    };
    // Empty, one third, two thirds with a raised border, full with large gaps and a thin border,
    // and 37 of 100 with no border.
    const GaugeCase gauges[] = {
        {0, 3, gaLowered, bwLarge, gThin}, {1, 3, gaLowered, bwLarge, gThin},
        {2, 3, gaRaised, bwLarge, gThin},  {3, 3, gaLowered, bwThin, gLarge},
        {37, 100, gaNone, bwLarge, gThin},
    };
    int top = 12;
    for (const GaugeCase& g : gauges) {
        auto* gauge = new TBlockGauge(&form);
        gauge->SetParent(&form);
        gauge->SetBounds(8, top, 175, 15);
        gauge->SetMaxValue(g.max);
        gauge->SetBorderStyle(g.style);
        gauge->SetBorderWidth(g.width);
        gauge->SetGap(g.gap);
        // Progress is reached by single Advance steps, so each bar is built from partial updates
        // as in use.
        for (int i = 0; i < g.progress; ++i) gauge->Advance(1);
        top += 24;
    }
    struct EditCase {
        const char* name;
        TLabelPos pos;
        int left, top;
        const char* text;
        bool enabled;
    };
    // The & in the first caption marks a mnemonic; the last edit is disabled, which gives its
    // label the disabled look.
    const EditCase edits[] = {
        {"edTop", lpTop, 300, 40, "Sav&ed Catalogue", true}, {"edLeft", lpLeft, 300, 100, "Left", true},
        {"edBottom", lpBottom, 300, 160, "Bottom", true},    {"edRight", lpRight, 300, 240, "Right", true},
        {"edDisabled", lpTop, 40, 270, "Disabled", false},
    };
    for (const EditCase& e : edits) {
        auto* edit = new TLblEdit(&form);
        edit->SetParent(&form);
        edit->SetName(e.name);
        edit->SetBounds(e.left, e.top, 103, 21);
        edit->SetText(e.name);
        edit->SetLabelMargin(4);
        edit->SetLabelText(e.text);
        edit->SetLabelPos(e.pos);
        edit->SetEnabled(e.enabled);
    }
    form.Show();
    // Pending events are handled before the grab so the controls appear painted in it.
    QApplication::processEvents();
    const QImage picture = form.grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromLocal8Bit(path), "PNG"));
}

}  // namespace
}  // namespace quorvel
