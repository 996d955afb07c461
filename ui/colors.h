// Colours as the windows and controls store them: a 32-bit value that is
// either a fixed colour 0x00BBGGRR or a system colour 0x80000000 + index.
// System colours follow the desktop's palette, so a control keeps looking
// native while its stored value stays the one its form description gives.
#pragma once

#include <cstdint>

#include <QColor>

namespace quorvel {

using TColor = std::uint32_t;

constexpr TColor kSystemColor = 0x80000000u;

// Fixed colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

// System colours, by the index of the desktop colour they stand for.
constexpr TColor clScrollBar = kSystemColor + 0;
constexpr TColor clBackground = kSystemColor + 1;
constexpr TColor clActiveCaption = kSystemColor + 2;
constexpr TColor clInactiveCaption = kSystemColor + 3;
constexpr TColor clMenu = kSystemColor + 4;
constexpr TColor clWindow = kSystemColor + 5;
constexpr TColor clWindowFrame = kSystemColor + 6;
constexpr TColor clMenuText = kSystemColor + 7;
constexpr TColor clWindowText = kSystemColor + 8;
constexpr TColor clCaptionText = kSystemColor + 9;
constexpr TColor clActiveBorder = kSystemColor + 10;
constexpr TColor clInactiveBorder = kSystemColor + 11;
constexpr TColor clAppWorkSpace = kSystemColor + 12;
constexpr TColor clHighlight = kSystemColor + 13;
constexpr TColor clHighlightText = kSystemColor + 14;
constexpr TColor clBtnFace = kSystemColor + 15;
constexpr TColor clBtnShadow = kSystemColor + 16;
constexpr TColor clGrayText = kSystemColor + 17;
constexpr TColor clBtnText = kSystemColor + 18;
constexpr TColor clInactiveCaptionText = kSystemColor + 19;
constexpr TColor clBtnHighlight = kSystemColor + 20;
constexpr TColor cl3DDkShadow = kSystemColor + 21;
constexpr TColor cl3DLight = kSystemColor + 22;
constexpr TColor clInfoText = kSystemColor + 23;
constexpr TColor clInfoBk = kSystemColor + 24;

constexpr bool IsSystemColor(TColor color) { return (color & kSystemColor) != 0; }

// The colour to draw with: a fixed colour as it is, a system colour from
// the application's current palette. An index the desktop has no colour
// for draws black.
QColor ColorToQColor(TColor color);

}  // namespace quorvel
