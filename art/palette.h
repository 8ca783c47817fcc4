#pragma once

#include <QColor>
#include <QRgb>

// The one palette of every generated picture. The unit test of the board picture includes this
// header too, so the colours it looks for are the colours the board was painted with.
namespace omens::art {

// Seat colours, 0 Yellow, 1 Blue, 2 Red, 3 Green: full strength for pieces, rings and temples,
// a light tint for hearth and start cells, and a deep shade for outlines and text.
inline constexpr QRgb kSeatColour[4] = {qRgb(232, 188, 38), qRgb(47, 111, 208), qRgb(200, 58, 46),
                                        qRgb(46, 154, 72)};
inline constexpr QRgb kSeatTint[4] = {qRgb(248, 228, 150), qRgb(176, 203, 242), qRgb(240, 180, 170),
                                      qRgb(172, 222, 180)};
inline constexpr QRgb kSeatDeep[4] = {qRgb(150, 112, 10), qRgb(24, 62, 130), qRgb(128, 30, 22),
                                      qRgb(22, 92, 40)};

// Parchment, from the lightest middle of the board to the darkest edge of the vignette.
inline constexpr QRgb kParchmentLight = qRgb(244, 230, 196);
inline constexpr QRgb kParchmentMid = qRgb(230, 208, 162);
inline constexpr QRgb kParchmentDark = qRgb(196, 164, 110);

// Cells of the board.
inline constexpr QRgb kTrackFill = qRgb(255, 255, 255);
inline constexpr QRgb kHubFill = qRgb(168, 168, 172); // hubs, bridge ends and their bars
inline constexpr QRgb kCellOutline = qRgb(92, 70, 44);
inline constexpr QRgb kArrowInk = qRgb(122, 40, 30); // the arrows drawn on marked cells
inline constexpr QRgb kTempleSign = qRgb(255, 250, 236);

// Frames, borders and lettering.
inline constexpr QRgb kInk = qRgb(58, 40, 24);
inline constexpr QRgb kBorderDark = qRgb(62, 38, 22);
inline constexpr QRgb kGold = qRgb(212, 168, 58);
inline constexpr QRgb kGoldLight = qRgb(250, 226, 140);
inline constexpr QRgb kGoldDeep = qRgb(140, 98, 20);
inline constexpr QRgb kSilver = qRgb(200, 204, 212);
inline constexpr QRgb kSilverDeep = qRgb(110, 116, 128);
inline constexpr QRgb kMarble = qRgb(250, 246, 236);
inline constexpr QRgb kOmenField = qRgb(34, 46, 84);    // night sky of the Omen cards
inline constexpr QRgb kOmenBack = qRgb(178, 48, 36);    // the backward 8
inline constexpr QRgb kCardBackRed = qRgb(120, 34, 30); // deep red of the card back
inline constexpr QRgb kMountain = qRgb(170, 150, 118);  // rock of the seat mountains
inline constexpr QRgb kMagenta = qRgb(255, 0, 255);     // the piece pictures' keyed background

inline QColor colour(QRgb rgb, int alpha = 255) {
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha);
    return c;
}

// Fonts installed with the DejaVu family.
inline constexpr const char *kSerif = "DejaVu Serif";
inline constexpr const char *kSerifCondensed = "DejaVu Serif Condensed";
inline constexpr const char *kSans = "DejaVu Sans";
inline constexpr const char *kSansCondensed = "DejaVu Sans Condensed";

} // namespace omens::art
