/*
 * Provides the shared drawing helpers for the generated art: seeded value noise and a parchment
 * sheet built from it, a separable blur and the soft shadows that use it, a meander border, a
 * laurel wreath, a temple, stars, and font sizing, wrapping and centred-text helpers. The noise
 * runs in a chain: parchmentTexture samples fractalNoise, which sums octaves of valueNoise, which
 * blends lattice values from hash3, so one seed always gives the same sheet. drawSoftShadow paints
 * a path into its own device-pixel layer and hands it to blurImage, which blurs rows, transposes,
 * blurs rows again and transposes back. The drawing functions save and restore the painter, so the
 * caller's pen, brush and transform come back unchanged.
 */
#include "motifs.h"

#include "palette.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace omens::art {

namespace {

// Mixes the two coordinates and the seed with multiplies, a rotate and xor-shifts in unsigned
// 32-bit arithmetic, where wraparound is defined. Equal inputs always give equal output, which
// makes every texture reproducible from its seed.
quint32 hash3(qint32 x, qint32 y, quint32 seed) {
    quint32 h = seed * 0x9E3779B1u;
    h ^= quint32(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= quint32(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Divides by 2^32, so the result lies in [0, 1); even the largest hash, 4294967295, maps just
// below 1.
double lattice(qint32 x, qint32 y, quint32 seed) {
    return hash3(x, y, seed) / 4294967296.0;
}

// Cubic ease with zero slope at 0 and 1, so neighbouring noise cells meet without a crease; for
// example, t = 0.25 gives 0.0625 * 2.5 = 0.15625.
double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// Plain linear interpolation; a t outside 0..1 extrapolates, which is why mixRgb clamps first.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

QRgb mixRgb(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(int(std::lround(mix(qRed(a), qRed(b), t))),
                int(std::lround(mix(qGreen(a), qGreen(b), t))),
                int(std::lround(mix(qBlue(a), qBlue(b), t))));
}

// One horizontal pass of a box blur over all four channels of premultiplied pixels.
void boxBlurRows(QImage &image, int radius) {
    const int w = image.width();
    const int h = image.height();
    const int span = 2 * radius + 1;
    // The row is copied first because row[x] is overwritten while the pixel at x - radius, already
    // replaced in row, still has to be subtracted from the window.
    std::vector<QRgb> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::copy(row, row + w, line.begin());
        // The sums hold alpha, red, green, blue in that order. Each premultiplied colour is at
        // most its alpha, so every averaged colour stays at most the averaged alpha.
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int x, int sign) {
            // Clamping repeats the edge pixel beyond the ends, so the borders are not darkened by
            // padding with zeros.
            const QRgb px = line[size_t(std::clamp(x, 0, w - 1))];
            sum[0] += sign * qAlpha(px);
            sum[1] += sign * qRed(px);
            sum[2] += sign * qGreen(px);
            sum[3] += sign * qBlue(px);
        };
        // Primes the window for x = 0 with span = 2 * radius + 1 samples.
        for (int x = -radius; x <= radius; ++x)
            add(x, 1);
        for (int x = 0; x < w; ++x) {
            // Writes the truncated average, then slides the window one step. With radius 1, x = 0
            // averages pixels 0, 0 and 1 (the left one clamped); then pixel 2 enters and one pixel
            // 0 leaves, giving 0, 1, 2 for x = 1.
            row[x] = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
            add(x + radius + 1, 1);
            add(x - radius, -1);
        }
    }
}

QImage transposed(const QImage &image) {
    // The matrix (0, 1, 1, 0) swaps x and y, so width and height trade places. Applying it twice
    // restores the image, which lets the row pass blur columns.
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

} // namespace

double valueNoise(double x, double y, quint32 seed) {
    // floor rather than truncation puts negative coordinates in the cell below: x = -0.3 gives
    // cell -1 with tx taken from a fraction of 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = qint32(fx);
    const auto iy = qint32(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    // Blends the four corner values of the cell. The result stays in [0, 1), and at integer
    // coordinates it equals the lattice value exactly.
    const double top = mix(lattice(ix, iy, seed), lattice(ix + 1, iy, seed), tx);
    const double bottom = mix(lattice(ix, iy + 1, seed), lattice(ix + 1, iy + 1, seed), tx);
    return mix(top, bottom, ty);
}

double fractalNoise(double x, double y, int octaves, quint32 seed) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    // Each octave has half the weight of the one before and 2.03 times its frequency, and offsets
    // the seed by 101, so every octave reads its own lattice.
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + quint32(i) * 101u);
        total += weight;
        weight *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    // Dividing by the summed weights keeps the result in [0, 1); for example, three octaves weigh
    // 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

QImage parchmentTexture(QSize size, quint32 seed) {
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB32);

    // The tone (clouds, mottling, stains, the darker rim) varies slowly, so it is worked out on a
    // coarse grid and interpolated. Only a few scattered flecks are placed per pixel; a sheet
    // without per-pixel grain also keeps the PNG files small.
    constexpr int step = 4;
    // The extra grid points let the interpolation read gx + 1 even when the width is not a
    // multiple of step. For w = 1002, gw = 252, and pixel 1001 falls in gx = 250 and reads index
    // 251.
    const int gw = w / step + 2;
    const int gh = h / step + 2;
    // Maps the longest side onto 1000 pattern units. A 2000-pixel sheet gets scale 0.5, so a
    // 190-unit cloud spans 380 pixels.
    const double scale = 1000.0 / std::max(w, h); // the pattern keeps its size on any sheet
    std::vector<double> tone(size_t(gw) * size_t(gh));
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const double u = double(gx * step) / w;
            const double v = double(gy * step) / h;
            const double px = gx * step * scale;
            const double py = gy * step * scale;
            const double clouds = fractalNoise(px / 190.0, py / 190.0, 5, seed);
            const double mottle = fractalNoise(px / 38.0, py / 38.0, 3, seed + 41u);
            const double stains = fractalNoise(px / 420.0 + 7.0, py / 420.0 + 3.0, 3, seed + 17u);
            const double dx = (u - 0.5) * 2.0;
            const double dy = (v - 0.5) * 2.0;
            // The sixth power of the larger axis distance stays near 0 in the middle and reaches
            // 0.55 at the border. The radial term adds up to 0.24 at the corners, where dx² + dy²
            // = 2, so the rim darkens.
            const double edge = std::pow(std::max(std::abs(dx), std::abs(dy)), 6.0) * 0.55 +
                                (dx * dx + dy * dy) * 0.12;
            // Clouds move the tone by up to ±0.45 around a base of 0.15. Stains add tone only
            // where their noise passes 0.64.
            double t = 0.15 + (clouds - 0.5) * 0.9 + (mottle - 0.5) * 0.22 + edge;
            if (stains > 0.64) t += (stains - 0.64) * 1.6;
            tone[size_t(gy) * size_t(gw) + size_t(gx)] = t;
        }
    }

    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double gyf = double(y) / step;
        const int gy = int(gyf);
        const double ty = gyf - gy;
        for (int x = 0; x < w; ++x) {
            const double gxf = double(x) / step;
            const int gx = int(gxf);
            const double tx = gxf - gx;
            const size_t i0 = size_t(gy) * size_t(gw) + size_t(gx);
            const size_t i1 = i0 + size_t(gw);
            // Bilinear interpolation of the four surrounding grid tones.
            double k = mix(mix(tone[i0], tone[i0 + 1], tx), mix(tone[i1], tone[i1 + 1], tx), ty);
            // Integer halving makes each fleck fill a 2×2 block, and roughly one block in 400
            // receives one.
            if (lattice(x / 2, y / 2, seed + 33u) > 0.9975) k += 0.18; // a fleck in the sheet
            // A tone of 0 gives light, 0.5 gives mid and 1 gives dark. Because mixRgb clamps,
            // tones outside 0..1 settle at the end colours.
            row[x] = k < 0.5 ? mixRgb(kParchmentLight, kParchmentMid, k * 2.0)
                             : mixRgb(kParchmentMid, kParchmentDark, (k - 0.5) * 2.0);
        }
    }
    return image;
}

void blurImage(QImage &image, int radius) {
    if (radius < 1 || image.isNull()) return;
    // Premultiplied storage lets boxBlurRows average all four channels as stored.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approximate a Gaussian. Radius 5 gives r = 2: three windows of 5 spread a
    // pixel up to 6 pixels each way.
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, r);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows(image, r);
    image = transposed(image);
}

void drawSoftShadow(QPainter &painter, const QPainterPath &path, QPointF offset, qreal blur,
                    const QColor &colour) {
    const QTransform world = painter.worldTransform();
    // The square root of the determinant turns blur from painter units into device pixels. A
    // painter scaled by 2 has determinant 4, so a blur of 3 gives radius 6.
    const qreal scale = std::sqrt(std::abs(world.determinant()));
    const int radius = std::max(1, int(std::ceil(blur * scale)));
    const QPainterPath device = world.map(path.translated(offset));
    // Three passes of radius / 2 spread at most 1.5 * radius, so a margin of 2 * radius keeps the
    // whole blur inside the layer.
    const QRect bounds = device.boundingRect().toAlignedRect().adjusted(-2 * radius, -2 * radius,
                                                                        2 * radius, 2 * radius);
    if (bounds.isEmpty()) return;
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // Shifts the device-space path so bounds.topLeft() lands at the layer's origin. Closing
        // this scope ends painting before blurImage replaces the image.
        lp.translate(-bounds.topLeft());
        lp.fillPath(device, colour);
    }
    blurImage(layer, radius);
    painter.save();
    // The layer is already in device pixels, so it is drawn with an identity transform; restore
    // brings the caller's transform back.
    painter.resetTransform();
    painter.drawImage(bounds.topLeft(), layer);
    painter.restore();
}

namespace {

// One side of the key band, in a frame where x runs along the side and y goes inwards from 0 to
// band. The corner squares at both ends are left to the caller.
void drawKeySide(QPainter &painter, qreal length, qreal band, const QPen &pen) {
    // g is the key's grid unit. The key is three units high and centred across the band by y0, and
    // it runs between the two corner squares.
    const qreal g = band / 4.4;
    const qreal start = band;
    const qreal run = length - 2 * band;
    // Rounds to whole periods of four units, then stretches gx so they exactly fill the run. With
    // length 500 and band 44: g = 10, run = 412, 10 periods, gx = 10.3, y0 = 7.
    const int periods = std::max(1, int(std::lround(run / (4 * g))));
    const qreal gx = run / (4.0 * periods);
    const qreal y0 = (band - 3 * g) / 2;
    // Converts pattern coordinates (x in gx units from the corner square, y in g units) into the
    // side's frame.
    auto P = [&](qreal x, qreal y) { return QPointF(start + x * gx, y0 + y * g); };
    QPainterPath key;
    for (int i = 0; i < periods; ++i) {
        // Each period draws a baseline four units long at y = 3 that meets its neighbours, then a
        // spiral rising from it: up, across, down two, back, up and across.
        const qreal o = 4.0 * i + 0.5;
        key.moveTo(P(o - 0.5, 3));
        key.lineTo(P(o + 3.5, 3));
        key.moveTo(P(o, 3));
        key.lineTo(P(o, 0));
        key.lineTo(P(o + 3, 0));
        key.lineTo(P(o + 3, 2));
        key.lineTo(P(o + 1, 2));
        key.lineTo(P(o + 1, 1));
        key.lineTo(P(o + 2, 1));
    }
    painter.strokePath(key, pen);
}

} // namespace

void drawMeanderBorder(QPainter &painter, const QRectF &outer, qreal band, const QColor &ink,
                       const QColor &ground) {
    painter.save();
    QPainterPath ring;
    // QPainterPath fills with the odd-even rule by default, so the inner rectangle becomes a hole
    // and only the band is filled.
    ring.addRect(outer);
    ring.addRect(outer.adjusted(band, band, -band, -band));
    painter.fillPath(ring, ground);

    // The stroke is 0.52 of the key's grid unit g, matching drawKeySide's band / 4.4.
    QPen pen(ink, band / 4.4 * 0.52, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const qreal w = outer.width();
    const qreal h = outer.height();
    // Each side in turn, with y pointing inwards.
    const struct {
        QPointF origin;
        qreal angle;
        qreal length;
    } sides[4] = {{outer.topLeft(), 0, w},
                  {outer.topRight(), 90, h},
                  {outer.bottomRight(), 180, w},
                  {outer.bottomLeft(), 270, h}};
    for (const auto &side : sides) {
        painter.save();
        painter.translate(side.origin);
        // Rotating about each corner turns local y inwards: at the top right, 90° sends x down the
        // right side and y to the left.
        painter.rotate(side.angle);
        drawKeySide(painter, side.length, band, pen);
        painter.restore();
    }

    // Boxed corners with a small diamond.
    const QPointF corners[4] = {outer.topLeft(), outer.topRight() - QPointF(band, 0),
                                outer.bottomRight() - QPointF(band, band),
                                outer.bottomLeft() - QPointF(0, band)};
    // Each corner entry is the top-left of a band-by-band square. There, a thin inset box and a
    // filled diamond cover the ends of the key runs.
    QPen thin(ink, band * 0.07);
    for (QPointF c : corners) {
        const QRectF box(c, QSizeF(band, band));
        painter.setPen(thin);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(band * 0.14, band * 0.14, -band * 0.14, -band * 0.14));
        QPainterPath diamond;
        const QPointF m = box.center();
        const qreal d = band * 0.22;
        diamond.moveTo(m + QPointF(0, -d));
        diamond.lineTo(m + QPointF(d, 0));
        diamond.lineTo(m + QPointF(0, d));
        diamond.lineTo(m + QPointF(-d, 0));
        diamond.closeSubpath();
        painter.fillPath(diamond, ink);
    }

    // Fine rules along both edges of the band.
    painter.setPen(QPen(ink, band * 0.06));
    painter.setBrush(Qt::NoBrush);
    // The two rules sit 3% of the band inside its outer and its inner edge.
    painter.drawRect(outer.adjusted(band * 0.03, band * 0.03, -band * 0.03, -band * 0.03));
    painter.drawRect(outer.adjusted(band * 0.97, band * 0.97, -band * 0.97, -band * 0.97));
    painter.restore();
}

namespace {

QPainterPath leafPath(qreal length, qreal width) {
    // A leaf from its base at the origin to its tip at (length, 0).
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    // The two cubics mirror each other across the x axis. Control points at ±0.9 * width make the
    // leaf's actual half-width smaller than width.
    leaf.cubicTo(length * 0.25, -width * 0.9, length * 0.7, -width * 0.7, length, 0);
    leaf.cubicTo(length * 0.7, width * 0.7, length * 0.25, width * 0.9, 0, 0);
    return leaf;
}

} // namespace

void drawLaurel(QPainter &painter, QPointF centre, qreal radius, const QColor &leaf,
                const QColor &shade, int leavesPerSide) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Angles are measured from straight down. With y pointing down, 28° lies near the bottom and
    // 158° near the top; side -1 draws the right branch and side 1 the left.
    const qreal startAngle = qDegreesToRadians(28.0);
    const qreal endAngle = qDegreesToRadians(158.0);
    for (int side = -1; side <= 1; side += 2) {
        // The stem: an arc from near the bottom up the side.
        QPainterPath stem;
        // The arc is approximated by 41 points.
        for (int i = 0; i <= 40; ++i) {
            const qreal a = startAngle + (endAngle - startAngle) * i / 40.0;
            const QPointF p = centre + QPointF(side * -std::sin(a) * radius, std::cos(a) * radius);
            if (i == 0)
                stem.moveTo(p);
            else
                stem.lineTo(p);
        }
        painter.strokePath(stem, QPen(shade, radius * 0.035, Qt::SolidLine, Qt::RoundCap));

        for (int i = 0; i < leavesPerSide; ++i) {
            // Leaves sit at the middles of equal segments along the arc, and shrink from 0.36 to
            // 0.22 of the radius towards the top.
            const qreal t = (i + 0.5) / leavesPerSide;
            const qreal a = startAngle + (endAngle - startAngle) * t;
            const QPointF p = centre + QPointF(side * -std::sin(a) * radius, std::cos(a) * radius);
            // Direction of growth along the arc (towards the top).
            const QPointF tangent(side * -std::cos(a), -std::sin(a));
            const qreal heading = qRadiansToDegrees(std::atan2(tangent.y(), tangent.x()));
            const qreal size = radius * (0.36 - 0.14 * t);
            // Two leaves splay at ±38° from the growth direction at each point.
            for (int k = -1; k <= 1; k += 2) {
                painter.save();
                painter.translate(p);
                painter.rotate(heading + k * 38.0);
                const QPainterPath l = leafPath(size, size * 0.36);
                QLinearGradient g(0, -size * 0.3, 0, size * 0.3);
                g.setColorAt(0, leaf.lighter(118));
                g.setColorAt(1, leaf.darker(112));
                painter.fillPath(l, g);
                painter.strokePath(l, QPen(shade, size * 0.05));
                QPainterPath vein;
                vein.moveTo(size * 0.08, 0);
                vein.lineTo(size * 0.85, 0);
                painter.strokePath(vein, QPen(shade, size * 0.035));
                painter.restore();
            }
        }
        // A berry or two between the leaves.
        for (int i = 1; i < leavesPerSide; i += 3) {
            const qreal a = startAngle + (endAngle - startAngle) * (i / double(leavesPerSide));
            const QPointF p =
                centre + QPointF(side * -std::sin(a) * radius * 0.9, std::cos(a) * radius * 0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawEllipse(p, radius * 0.035, radius * 0.035);
        }
    }
    // The ribbon tying both branches at the bottom.
    const QPointF knot = centre + QPointF(0, radius * 0.93);
    const qreal r = radius * 0.09;
    QPainterPath bow;
    bow.moveTo(knot);
    bow.cubicTo(knot + QPointF(-r * 2.2, -r * 1.4), knot + QPointF(-r * 2.4, r * 1.2), knot);
    bow.cubicTo(knot + QPointF(r * 2.4, r * 1.2), knot + QPointF(r * 2.2, -r * 1.4), knot);
    bow.moveTo(knot);
    bow.lineTo(knot + QPointF(-r * 1.4, r * 2.6));
    bow.lineTo(knot + QPointF(-r * 0.7, r * 2.2));
    bow.lineTo(knot);
    bow.lineTo(knot + QPointF(r * 1.4, r * 2.6));
    bow.lineTo(knot + QPointF(r * 0.7, r * 2.2));
    bow.closeSubpath();
    painter.fillPath(bow, leaf.darker(105));
    painter.strokePath(bow, QPen(shade, radius * 0.02));
    painter.restore();
}

void drawTemple(QPainter &painter, const QRectF &box, const QColor &stone, const QColor &shade,
                const QColor &roof, int columns) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();
    // The outline width follows the box width but never drops below 0.2.
    const qreal line = std::max<qreal>(w * 0.012, 0.2);
    const QPen edge(shade, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Pediment.
    const qreal roofH = h * 0.24;
    QPainterPath pediment;
    pediment.moveTo(x, y + roofH);
    pediment.lineTo(x + w / 2, y);
    pediment.lineTo(x + w, y + roofH);
    pediment.closeSubpath();
    painter.fillPath(pediment, roof);
    painter.strokePath(pediment, edge);
    QPainterPath tympanum;
    tympanum.moveTo(x + w * 0.16, y + roofH * 0.8);
    tympanum.lineTo(x + w / 2, y + roofH * 0.24);
    tympanum.lineTo(x + w * 0.84, y + roofH * 0.8);
    tympanum.closeSubpath();
    painter.fillPath(tympanum, stone);

    // Architrave.
    const QRectF beam(x + w * 0.03, y + roofH, w * 0.94, h * 0.1);
    painter.fillRect(beam, stone);
    // This pen stays set for the column and step outlines below.
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(beam);

    // Columns.
    const qreal colTop = beam.bottom();
    const qreal colBottom = y + h * 0.84;
    const qreal span = w * 0.84;
    const qreal colW = span / (columns * 1.9);
    for (int i = 0; i < columns; ++i) {
        // The first column's left edge sits at 8% of the width, and with two or more columns the
        // last one's right edge sits at 92%, with even spacing between them.
        const qreal cx = x + w * 0.08 + colW / 2 + (span - colW) * i / std::max(1, columns - 1);
        const QRectF col(cx - colW / 2, colTop, colW, colBottom - colTop);
        QLinearGradient g(col.topLeft(), col.topRight());
        g.setColorAt(0, stone.lighter(108));
        g.setColorAt(0.6, stone);
        g.setColorAt(1, stone.darker(125));
        painter.fillRect(col, g);
        painter.drawRect(col);
    }

    // Steps.
    const QRectF step1(x + w * 0.02, colBottom, w * 0.96, h * 0.08);
    const QRectF step2(x - w * 0.02, colBottom + h * 0.08, w * 1.04, h * 0.08);
    painter.fillRect(step1, stone);
    painter.drawRect(step1);
    painter.fillRect(step2, stone.darker(108));
    painter.drawRect(step2);
    painter.restore();
}

QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points, qreal rotation) {
    QPainterPath star;
    // Makes 2 * points vertices, alternating outer and inner radius, each 180 / points degrees
    // apart. Rotation 0 puts the first outer point straight up; five points give a vertex every
    // 36°.
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(rotation - 90.0 + 180.0 * i / points);
        const QPointF p = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

QFont pixelFont(const char *family, qreal pixelSize, QFont::Weight weight, bool italic) {
    QFont font(QString::fromLatin1(family));
    // Rounds to whole pixels with a minimum of 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

qreal fitPixelSize(QFont font, const QString &text, qreal maxWidth, qreal maxPx, qreal minPx) {
    // Steps down one pixel at a time from maxPx and returns the first size whose advance fits. If
    // none above minPx fits, minPx is returned without being measured.
    for (qreal px = maxPx; px > minPx; px -= 1.0) {
        font.setPixelSize(int(std::lround(px)));
        if (QFontMetricsF(font).horizontalAdvance(text) <= maxWidth) return px;
    }
    return minPx;
}

QStringList wrapText(const QFont &font, const QString &text, qreal width) {
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString current;
    // Collapses all whitespace and breaks only between words.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A word always joins an empty line, so a word wider than width gets a line of its own
        // unbroken. Empty text gives an empty list.
        if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
        } else {
            lines << current;
            current = word;
        }
    }
    if (!current.isEmpty()) lines << current;
    return lines;
}

void drawCentredText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                     const QColor &colour, const QColor &halo) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // The baseline sits half a cap height below the box centre, so capitals centre vertically and
    // descenders hang below.
    const QPointF baseline(box.center().x() - width / 2,
                           box.center().y() + metrics.capHeight() / 2);
    QPainterPath path;
    path.addText(baseline, font, text);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The halo is stroked first and the fill is painted over it, so only the outer half of the
    // stroke shows around the glyphs.
    if (halo.alpha() > 0)
        painter.strokePath(
            path, QPen(halo, font.pixelSize() * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, colour);
    painter.restore();
}

} // namespace omens::art
