// The stock controls that the settings window is made of: check box, radio
// group, bevel and panel, driven as the user and as a form description do.
#include <string>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/bevel.h"
#include "ui/check_box.h"
#include "ui/colors.h"
#include "ui/form.h"
#include "ui/form_reader.h"
#include "ui/panel.h"
#include "ui/radio_group.h"

namespace quorvel {
namespace {

TEST(CheckBox, ANewStateCountsAsAClickAndAnUnchangedOneDoesNot) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    std::vector<bool> clicks;
    // OnClick pairs a first member, left null here, with the handler. The handler also checks that
    // the sender is the box itself.
    box->OnClick = {nullptr, [&](TComponent* sender) {
                        EXPECT_EQ(sender, box);
                        clicks.push_back(box->Checked());
                    }};
    // The box starts unchecked, so this call changes nothing and runs no handler.
    box->SetChecked(false);
    box->SetChecked(true);
    box->SetChecked(true);
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false})) << "the handler sees the new state";

    form.Show();
    // The click lands six pixels in from the left at half height, and it runs the handler once
    // more, making three entries.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true})) << "the user's click runs it too";
}

TEST(CheckBox, WhileItsDescriptionIsReadTheStateIsOnlyStored) {
    TForm form(nullptr);
    int clicks = 0;
    {
        TFormReader reader(form);
        // The box is added while the reader is open, so SetChecked below only stores the state.
        auto& box = reader.Add<TCheckBox>("cbStored", &form);
        box.OnClick = {nullptr, [&](TComponent*) { ++clicks; }};
        box.SetChecked(true);
        EXPECT_TRUE(box.Checked());
        // Finish does not replay the stored change as a click, so the count is still zero after
        // the reader is gone.
        reader.Finish();
    }
    EXPECT_EQ(clicks, 0);
}

TEST(CheckBox, TheAcceleratorTogglesTheBox) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    // The ampersand makes V the accelerator of this caption.
    box->SetCaption("Sa&ve Catalogue");
    box->SetBounds(8, 8, 120, 17);
    int clicks = 0;
    box->OnClick = {nullptr, [&](TComponent*) { ++clicks; }};
    form.Show();
    form.activateWindow();
    // Alt+V reaches the accelerator only in the active window, so the test waits for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);
    // The accelerator animates the click before it toggles the box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->Checked(); }));
    // Pressing the accelerator counts as exactly one click.
    EXPECT_EQ(clicks, 1);
}

TEST(RadioGroup, TheItemIndexSelectsOneItemOrNone) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 93, 80);
    group->SetCaption("&Sort");
    group->SetItems({"(none)", "File Name", "Title", "Date/Time"});
    EXPECT_EQ(group->ItemIndex(), -1) << "new items start with none selected";
    struct Case {
        int set;
        int expected;
    };
    // Values outside the items are clamped: -4 becomes -1 (none), and 9 becomes 3, the last of the
    // four items.
    const Case cases[] = {{2, 2}, {0, 0}, {-1, -1}, {3, 3}, {-4, -1}, {9, 3}, {1, 1}};
    for (const Case& c : cases) {
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.expected) << "set " << c.set;
    }
    // The caption keeps its ampersand exactly as set.
    EXPECT_EQ(group->Caption(), "&Sort");
}

TEST(RadioGroup, TheUsersChoiceIsTheItemIndex) {
    TForm form(nullptr);
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(0, 0, 120, 80);
    group->SetItems({"(none)", "File Name", "Title", "Date/Time"});
    group->SetItemIndex(-1);
    form.resize(140, 100);
    form.Show();
    // The group's child widgets are its item buttons, one per item, in item order.
    const auto buttons = group->findChildren<QWidget*>();
    ASSERT_EQ(buttons.size(), 4);
    int lastBottom = 0;
    for (QWidget* button : buttons) {
        EXPECT_GE(button->y(), lastBottom) << "one item per row, in order, none overlapping";
        EXPECT_LE(button->geometry().bottom(), group->height());
        // Each following button must start below the previous one's last row, since
        // geometry().bottom() is the last row inside a widget.
        lastBottom = button->geometry().bottom() + 1;
    }
    // Clicking the second button selects index 1.
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, QPoint(6, buttons[1]->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 1);
}

// The colour of one pixel of what a widget draws, and a colour as drawn
// (the palette may hold more precision than a pixel).
QRgb PixelOf(QWidget& widget, int x, int y) { return widget.grab().toImage().pixel(x, y); }

// Converting through QColor::rgb drops the palette's extra precision, so the value can equal a
// grabbed pixel.
QRgb Drawn(TColor color) { return ColorToQColor(color).rgb(); }

TEST(Bevel, ALoweredBoxIsShadedAtTheTopLeftAndLitAtTheBottomRight) {
    TForm form(nullptr);
    auto* bevel = new TBevel(&form);
    bevel->SetParent(&form);
    // The box is 20 by 10, so x 19 and y 9 are its last column and last row.
    bevel->SetBounds(0, 0, 20, 10);
    const QRgb shadow = Drawn(clBtnShadow);
    const QRgb light = Drawn(clBtnHighlight);
    ASSERT_NE(shadow, light);
    struct Case {
        TBevelStyle style;
        QRgb topLeft, bottomRight;
    };
    for (const Case& c : {Case{bsLowered, shadow, light}, Case{bsRaised, light, shadow}}) {
        bevel->SetStyle(c.style);
        EXPECT_EQ(PixelOf(*bevel, 5, 0), c.topLeft) << "top edge";
        EXPECT_EQ(PixelOf(*bevel, 0, 5), c.topLeft) << "left edge";
        EXPECT_EQ(PixelOf(*bevel, 5, 9), c.bottomRight) << "bottom edge";
        EXPECT_EQ(PixelOf(*bevel, 19, 5), c.bottomRight) << "right edge";
        // The top-right corner takes the bottom-right colour, so the right edge is drawn over the
        // top edge there.
        EXPECT_EQ(PixelOf(*bevel, 19, 0), c.bottomRight) << "top-right corner";
    }
    // Mouse events pass through the bevel to whatever lies under it.
    EXPECT_TRUE(bevel->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(Panel, ALoweredOuterAndRaisedInnerBevelFrameTheCaption) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    // The panel is 17 by 17: rows 0 and 16 form the outer ring, rows 1 and 15 the inner ring, and
    // column 8 is the middle.
    panel->SetBounds(0, 0, 17, 17);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->SetCaption("A");
    panel->SetHint("Direction");
    const QRgb shadow = Drawn(clBtnShadow);
    const QRgb light = Drawn(clBtnHighlight);
    EXPECT_EQ(PixelOf(*panel, 8, 0), shadow) << "outer ring, top";
    EXPECT_EQ(PixelOf(*panel, 8, 16), light) << "outer ring, bottom";
    EXPECT_EQ(PixelOf(*panel, 8, 1), light) << "inner ring, top";
    EXPECT_EQ(PixelOf(*panel, 8, 15), shadow) << "inner ring, bottom";
    EXPECT_EQ(panel->Hint(), "Direction");
    // The hint is also set as the Qt tool tip.
    EXPECT_EQ(panel->toolTip().toStdString(), "Direction");
}

TEST(Panel, EveryReleasedButtonThatWasPressedOnThePanelRunsOnMouseUp) {
    TForm form(nullptr);
    form.resize(100, 100);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 17, 17);
    std::vector<std::string> seen;
    // Buttons arrive as 0, 1 and 2 for left, right and middle. x and y are relative to the panel,
    // as the points given to mouseClick are.
    panel->OnMouseUp = [&](TComponent* sender, TMouseButton button, int x, int y) {
        EXPECT_EQ(sender, panel);
        seen.push_back(std::to_string(button) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    form.Show();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(5, 6));
    QTest::mouseClick(panel, Qt::MiddleButton, {}, QPoint(7, 8));
    EXPECT_EQ(seen, (std::vector<std::string>{"0@3,4", "1@5,6", "2@7,8"}));
}

}  // namespace
}  // namespace quorvel
