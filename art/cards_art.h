#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The 36 card pictures: the empty place, the Omen and Grace cards, heroes, coins, the card back
// and the send-to markers.
namespace omens::art {

// The card's own size: portrait, 0.715 wide for 1 high.
inline constexpr int kCardWidth = 286;
inline constexpr int kCardHeight = 400;

// Draws card picture n (0..35) into the rectangle, which should have the card's proportions.
void drawCard(QPainter &painter, const QRectF &target, int card);

// Card picture n at its own size, with transparent rounded corners.
QImage renderCard(int card);

// Draws a Grace card's emblem centred on a point, about 2 x size across.
void drawEmblem(QPainter &painter, int card, QPointF centre, qreal size);

// The colour of a god's medallion on their Grace card.
QColor graceColour(int card);

} // namespace omens::art
