/*
 * Checks how ColorToQColor turns a TColor into a QColor. Fixed colours hold red in the low byte,
 * then green, then blue. System colours are looked up in the application palette each time they
 * are converted, and indices with no palette entry come out black.
 */
#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "ui/colors.h"

namespace quorvel {
namespace {

TEST(Colors, FixedColoursAreBlueGreenRed) {
    struct Case {
        TColor color;
        QColor expected;
    };
    // 0x00123456 shows the byte order: the low byte 0x56 is red, 0x34 is green and 0x12 is blue.
    const Case cases[] = {
        {clNavy, QColor(0, 0, 0x80)},       {clSilver, QColor(0xC0, 0xC0, 0xC0)},
        {clGray, QColor(0x80, 0x80, 0x80)}, {clWhite, QColor(0xFF, 0xFF, 0xFF)},
        {clMaroon, QColor(0x80, 0, 0)},     {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToQColor(c.color), c.expected) << std::hex << c.color;
}

// System colours are read from the palette at drawing time, so a changed
// desktop palette changes them.
TEST(Colors, SystemColoursFollowThePalette) {
    // The desktop palette is saved here and put back after the cases, so later tests see the
    // colours they would normally get.
    const QPalette saved = QApplication::palette();
    QPalette custom = saved;
    custom.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    custom.setColor(QPalette::Active, QPalette::Dark, QColor(4, 5, 6));
    custom.setColor(QPalette::Disabled, QPalette::WindowText, QColor(7, 8, 9));
    custom.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 11, 12));
    custom.setColor(QPalette::Active, QPalette::Base, QColor(13, 14, 15));
    QApplication::setPalette(custom);
    struct Case {
        TColor color;
        QColor expected;
    };
    const Case cases[] = {
        {clBtnFace, QColor(1, 2, 3)},
        {clBtnShadow, QColor(4, 5, 6)},
        {clGrayText, QColor(7, 8, 9)},
        {clWindowText, QColor(10, 11, 12)},
        {clWindow, QColor(13, 14, 15)},
        // Indices the desktop has no colour for draw black.
        {kSystemColor + 200, QColor(0, 0, 0)},
        {kSystemColor + 0x100 + 15, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToQColor(c.color), c.expected) << std::hex << c.color;
    QApplication::setPalette(saved);
    // The raw values are pinned as well. clBtnShadow has its top bit set, so read as a signed
    // 32-bit number it is negative.
    EXPECT_EQ(clBtnFace, 0x8000000Fu);
    EXPECT_EQ(clBtnShadow, 0x80000010u);
    EXPECT_EQ(clGrayText, 0x80000011u);
    EXPECT_EQ(static_cast<std::int32_t>(clBtnShadow), -2147483632);
}

}  // namespace
}  // namespace quorvel
