#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QStringList>

class QPainter;

// Drawing pieces shared by the board, the cards, the rule pages and the icons, so that the
// whole set keeps one hand: parchment, the Greek key, laurel, temples, shadows and lettering.
namespace omens::art {

// Smooth pseudo-random noise in [0, 1], the same on every run for the same seed.
double valueNoise(double x, double y, quint32 seed);
double fractalNoise(double x, double y, int octaves, quint32 seed);

// An opaque parchment texture of the given pixel size: light in the middle, darker towards the
// edges, with fibres, faint stains and grain.
QImage parchmentTexture(QSize size, quint32 seed);

// Blurs an image in place (three box passes, roughly a Gaussian of the given radius).
void blurImage(QImage &image, int radius);

// Fills a path's soft shadow under whatever is drawn next; offset and blur in the painter's units.
void drawSoftShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal blur,
                    const QColor &colour);

// A band of Greek key running round the inside of a rectangle, with boxed corners.
void drawMeanderBorder(QPainter &painter, const QRectF &outer, qreal band, const QColor &ink,
                       const QColor &ground);

// Two laurel branches rising from a ribbon at the bottom and almost meeting at the top.
void drawLaurel(QPainter &painter, QPointF centre, qreal radius, const QColor &leaf,
                const QColor &shade, int leavesPerSide);

// A small Greek temple (steps, columns, architrave and pediment) filling the box.
void drawTemple(QPainter &painter, const QRectF &box, const QColor &stone, const QColor &shade,
                const QColor &roof, int columns);

// A five-pointed star, or any number of points, for skies and ornaments.
QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotation = 0);

// Fonts by family name at a pixel size (so they scale with the painter, not with the screen).
QFont pixelFont(const char *family, qreal pixelSize, QFont::Weight weight = QFont::Normal,
                bool italic = false);

// The largest pixel size (between minPx and maxPx) at which text fits maxWidth on one line;
// minPx when even that is too wide.
qreal fitPixelSize(QFont font, const QString &text, qreal maxWidth, qreal maxPx, qreal minPx);

// Breaks text into lines no wider than width at word boundaries; a single word wider than the
// line stands alone on its line.
QStringList wrapText(const QFont &font, const QString &text, qreal width);

// Draws one line of text centred in a box (capitals centred on its middle), with an optional
// halo for lettering on busy grounds.
void drawCentredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                     const QColor &colour, const QColor &halo = Qt::transparent);

} // namespace omens::art
