#include "board_art.h"

#include "motifs.h"
#include "palette.h"

#include "game/cells.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace omens::art {

namespace {

constexpr QPointF kCentre(500, 500);
constexpr qreal kFrame = 46; // width of the dark frame with the Greek key, in design units

QPointF centreOf(int cell) {
    const CellCentre c = cellCentre(cell);
    return QPointF(c.x, c.y);
}

int nextTrack(int cell) {
    return cell == kTrackCells ? 1 : cell + 1;
}

QPointF unit(QPointF v) {
    const qreal len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(1, 0);
}

// The way on from a cell: towards the next track cell, or into the lane at a lane entrance.
QPointF travelDirection(int cell) {
    const QPointF here = centreOf(cell);
    if (cell <= kTrackCells) return unit(centreOf(nextTrack(cell)) - here);
    return unit(centreOf(cell - 1) - here);
}

// Turns the painter so that a drawing made for the Yellow side (bottom) lands on the given seat's
// side: Blue left, Red top, Green right. The board is symmetric under this quarter turn.
void turnToSeat(QPainter &painter, int seat) {
    painter.translate(kCentre);
    painter.rotate(90.0 * seat);
    painter.translate(-kCentre);
}

void drawSeatWashes(QPainter &painter) {
    for (int seat = 0; seat < 4; ++seat) {
        painter.save();
        turnToSeat(painter, seat);
        QRadialGradient wash(QPointF(500, 900), 330);
        wash.setColorAt(0, colour(kSeatTint[seat], 110));
        wash.setColorAt(0.55, colour(kSeatTint[seat], 45));
        wash.setColorAt(1, colour(kSeatTint[seat], 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(QPointF(500, 900), 330, 330);
        painter.restore();
    }
}

void drawTree(QPainter &painter, QPointF foot, qreal size) {
    const QColor leaves = colour(qRgb(92, 110, 58));
    painter.setPen(QPen(colour(kInk, 200), size * 0.12));
    painter.drawLine(foot, foot - QPointF(0, size * 0.7));
    painter.setPen(QPen(leaves.darker(140), size * 0.06));
    QRadialGradient g(foot - QPointF(size * 0.2, size * 1.2), size * 0.9);
    g.setColorAt(0, leaves.lighter(130));
    g.setColorAt(1, leaves.darker(115));
    painter.setBrush(g);
    painter.drawEllipse(foot - QPointF(0, size), size * 0.55, size * 0.5);
}

// A seat's holy mountain with its temples, drawn at the bottom edge for Yellow.
void drawMountain(QPainter &painter, int seat) {
    painter.save();
    turnToSeat(painter, seat);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor rock = colour(kMountain);
    const QColor edge = colour(kInk, 150);

    // Hazy far ridge.
    QPainterPath far;
    far.moveTo(345, 962);
    far.lineTo(392, 905);
    far.lineTo(418, 920);
    far.lineTo(452, 872);
    far.lineTo(520, 900);
    far.lineTo(585, 860);
    far.lineTo(620, 905);
    far.lineTo(655, 962);
    far.closeSubpath();
    painter.fillPath(far, colour(kMountain, 90));

    // The mountain itself: a lit left face and a shaded right face.
    QPainterPath mountain;
    mountain.moveTo(362, 962);
    mountain.lineTo(420, 880);
    mountain.lineTo(440, 868);
    mountain.lineTo(458, 842);
    mountain.lineTo(482, 806);
    mountain.lineTo(518, 806);
    mountain.lineTo(546, 838);
    mountain.lineTo(566, 852);
    mountain.lineTo(590, 884);
    mountain.lineTo(638, 962);
    mountain.closeSubpath();
    drawSoftShadow(painter, mountain, QPointF(4, 3), 6, colour(kInk, 90));
    QLinearGradient body(0, 806, 0, 962);
    body.setColorAt(0, rock.lighter(118));
    body.setColorAt(1, rock.darker(112));
    painter.fillPath(mountain, body);
    QPainterPath shade;
    shade.moveTo(518, 806);
    shade.lineTo(546, 838);
    shade.lineTo(566, 852);
    shade.lineTo(590, 884);
    shade.lineTo(638, 962);
    shade.lineTo(508, 962);
    shade.lineTo(516, 900);
    shade.lineTo(506, 850);
    shade.closeSubpath();
    painter.fillPath(shade, colour(kInk, 55));
    // Marble scree below the summit.
    QPainterPath cap;
    cap.moveTo(482, 806);
    cap.lineTo(518, 806);
    cap.lineTo(532, 822);
    cap.lineTo(520, 828);
    cap.lineTo(508, 820);
    cap.lineTo(494, 832);
    cap.lineTo(484, 822);
    cap.lineTo(470, 824);
    cap.closeSubpath();
    painter.fillPath(cap, colour(kMarble, 220));
    // Strata hatching on the rock.
    painter.setPen(QPen(colour(kInk, 70), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QLineF hatch[] = {{430, 905, 452, 890}, {445, 930, 470, 912}, {470, 870, 488, 858},
                            {540, 880, 560, 896}, {555, 925, 582, 944}, {530, 850, 548, 866}};
    for (const QLineF &l : hatch)
        painter.drawLine(l);
    painter.setPen(QPen(edge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mountain);

    // The winding path up to the summit.
    QPainterPath track;
    track.moveTo(500, 960);
    track.lineTo(478, 936);
    track.lineTo(520, 910);
    track.lineTo(486, 882);
    track.lineTo(512, 856);
    track.lineTo(496, 832);
    track.lineTo(500, 812);
    painter.strokePath(track, QPen(colour(kParchmentLight, 200), 2.2, Qt::DashLine, Qt::RoundCap));

    // Temples: the great one on the summit, two shrines on the shoulders.
    const QColor stone = colour(kMarble);
    const QColor line = colour(kInk, 200);
    const QColor roof = colour(kSeatColour[seat]);
    drawTemple(painter, QRectF(472, 764, 56, 44), stone, line, roof, 5);
    drawTemple(painter, QRectF(426, 846, 30, 24), stone, line, roof, 3);
    drawTemple(painter, QRectF(548, 832, 30, 24), stone, line, roof, 3);

    // Olive trees at the foot.
    drawTree(painter, QPointF(388, 958), 13);
    drawTree(painter, QPointF(404, 962), 10);
    drawTree(painter, QPointF(604, 960), 12);
    drawTree(painter, QPointF(622, 962), 9);
    painter.restore();
}

void drawFrame(QPainter &painter) {
    const QRectF all(0, 0, 1000, 1000);
    QPainterPath ring;
    ring.addRect(all);
    ring.addRect(all.adjusted(kFrame, kFrame, -kFrame, -kFrame));
    // The frame throws a soft shadow onto the parchment inside it.
    drawSoftShadow(painter, ring, QPointF(0, 0), 9, colour(kInk, 150));
    painter.fillPath(ring, colour(kBorderDark));
    drawMeanderBorder(painter, all.adjusted(7, 7, -7, -7), kFrame - 10, colour(kGold),
                      colour(kBorderDark));
    painter.setPen(QPen(colour(kGold), 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(all.adjusted(kFrame - 1, kFrame - 1, 1 - kFrame, 1 - kFrame));
}

void drawRoutes(QPainter &painter) {
    // The loop of the track, faint under the cells.
    QPainterPath loop;
    loop.moveTo(centreOf(1));
    for (int cell = 2; cell <= kTrackCells; ++cell)
        loop.lineTo(centreOf(cell));
    loop.closeSubpath();
    painter.strokePath(loop, QPen(colour(kInk, 60), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(
        loop, QPen(colour(kParchmentLight, 120), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    for (int seat = 0; seat < 4; ++seat) {
        // Home lane: from the hearth into the lane and up to the temple.
        QPainterPath lane;
        lane.moveTo(centreOf(hearthCell(seat)));
        for (int cell = laneEntrance(seat); cell >= laneEnd(seat); --cell)
            lane.lineTo(centreOf(cell));
        painter.strokePath(lane, QPen(colour(kSeatDeep[seat], 110), 8, Qt::SolidLine, Qt::RoundCap,
                                      Qt::RoundJoin));

        // Start cells: a dotted line along the row and on to the entry cell.
        QPainterPath start;
        start.moveTo(centreOf(lastStartCell(seat)));
        for (int cell = lastStartCell(seat) - 1; cell >= firstStartCell(seat); --cell)
            start.lineTo(centreOf(cell));
        start.lineTo(centreOf(entryCell(seat)));
        QPen dots(colour(kSeatDeep[seat], 220), 3.2, Qt::CustomDashLine, Qt::RoundCap);
        dots.setDashPattern({0.01, 2.2});
        painter.strokePath(start, dots);
    }
}

QPainterPath barPath(int a, int b) {
    QPainterPath bar;
    bar.moveTo(centreOf(a));
    bar.lineTo(centreOf(b));
    return bar;
}

const int kBars[][2] = {{17, 51}, {34, 68}, {5, 12}, {22, 29}, {39, 46}, {56, 63}};

QPainterPath allBars(qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath shape;
    for (const auto &bar : kBars)
        shape = shape.united(stroker.createStroke(barPath(bar[0], bar[1])));
    return shape;
}

QRgb fillOf(int cell) {
    const int seat = cellSeat(cell);
    switch (cellKind(cell)) {
    case CellKind::Crossing:
        return kHubFill;
    case CellKind::Hearth:
    case CellKind::Start:
        return kSeatTint[seat];
    case CellKind::Temple:
        return kSeatColour[seat];
    case CellKind::Track:
    case CellKind::Entry:
    case CellKind::Lane:
        return kTrackFill;
    }
    return kTrackFill;
}

QRgb outlineOf(int cell) {
    const int seat = cellSeat(cell);
    return seat >= 0 ? kSeatDeep[seat] : kCellOutline;
}

// Darkens the rim of a cell a little, leaving the middle its flat colour.
void drawDish(QPainter &painter, QPointF c, qreal r) {
    QRadialGradient rim(c, r);
    rim.setColorAt(0, QColor(0, 0, 0, 0));
    rim.setColorAt(0.7, QColor(0, 0, 0, 0));
    rim.setColorAt(1, QColor(60, 40, 20, 55));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    painter.drawEllipse(c, r, r);
    // A glint on the upper left of the rim.
    QPainterPath glint;
    glint.arcMoveTo(QRectF(c.x() - r * 0.84, c.y() - r * 0.84, r * 1.68, r * 1.68), 105);
    glint.arcTo(QRectF(c.x() - r * 0.84, c.y() - r * 0.84, r * 1.68, r * 1.68), 105, 60);
    painter.strokePath(glint,
                       QPen(QColor(255, 255, 255, 150), r * 0.09, Qt::SolidLine, Qt::RoundCap));
}

// A flat temple sign for the temple cells; its middle column stands on the cell's centre.
void drawTempleSign(QPainter &painter, QPointF c, qreal r) {
    const QColor sign = colour(kTempleSign);
    const qreal u = r / 19.0;
    QPainterPath p;
    p.moveTo(c + QPointF(-11 * u, -5.5 * u));
    p.lineTo(c + QPointF(0, -12 * u));
    p.lineTo(c + QPointF(11 * u, -5.5 * u));
    p.closeSubpath();
    p.addRect(QRectF(c + QPointF(-10 * u, -4.5 * u), QSizeF(20 * u, 2.5 * u)));
    for (int i = -1; i <= 1; ++i)
        p.addRect(QRectF(c + QPointF(i * 7 * u - 1.9 * u, -2.8 * u), QSizeF(3.8 * u, 9.6 * u)));
    p.addRect(QRectF(c + QPointF(-10.5 * u, 7 * u), QSizeF(21 * u, 2.4 * u)));
    p.addRect(QRectF(c + QPointF(-12 * u, 9.6 * u), QSizeF(24 * u, 2.4 * u)));
    p.setFillRule(Qt::WindingFill);
    painter.fillPath(p.simplified(), sign);
}

// A straight arrow inside a cell pointing the way on: along the track, round a corner onto the
// next arm, or into the lane at a lane entrance. Its shaft covers the cell's centre.
void drawArrow(QPainter &painter, int cell) {
    const QPointF c = centreOf(cell);
    const qreal r = cellRadius(cell);
    const QPointF out = travelDirection(cell);
    const QPointF tail = c - out * r * 0.62;
    const QPointF tip = c + out * r * 0.7;
    const QPointF headBase = c + out * r * 0.12;
    const QColor ink = colour(kArrowInk);
    QPainterPath shaft;
    shaft.moveTo(tail);
    shaft.lineTo(headBase + out * r * 0.05);
    painter.strokePath(shaft, QPen(ink, r * 0.3, Qt::SolidLine, Qt::FlatCap));
    const QPointF side(-out.y(), out.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(headBase - out * r * 0.08 + side * r * 0.4);
    head.lineTo(headBase + out * r * 0.06);
    head.lineTo(headBase - out * r * 0.08 - side * r * 0.4);
    head.closeSubpath();
    painter.fillPath(head, ink);
}

void drawCentreStar(QPainter &painter) {
    const QPainterPath star = starPath(kCentre, 13, 5, 8, 22.5);
    painter.fillPath(star, colour(kGold));
    painter.strokePath(star, QPen(colour(kGoldDeep), 1.0));
}

// One cell's circle, rim and marks (ring, temple sign), without its arrow.
void drawCell(QPainter &painter, int cell) {
    const QPointF c = centreOf(cell);
    const qreal r = cellRadius(cell);
    const int seat = cellSeat(cell);
    const CellKind kind = cellKind(cell);
    painter.setPen(QPen(colour(outlineOf(cell)), kind == CellKind::Hearth ? 2.6 : 1.8));
    painter.setBrush(colour(fillOf(cell)));
    painter.drawEllipse(c, r, r);
    drawDish(painter, c, r - 0.9);
    switch (kind) {
    case CellKind::Entry:
        painter.setPen(QPen(colour(kSeatColour[seat]), 7.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r - 1.0, r - 1.0);
        painter.setPen(QPen(colour(kSeatDeep[seat]), 1.6));
        painter.drawEllipse(c, r + 3.0, r + 3.0);
        painter.drawEllipse(c, r - 4.9, r - 4.9);
        break;
    case CellKind::Hearth:
        painter.setPen(QPen(colour(kSeatColour[seat]), 2.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r - 5, r - 5);
        break;
    case CellKind::Temple:
        drawTempleSign(painter, c, r);
        break;
    default:
        break;
    }
}

void drawCellsAndBars(QPainter &painter) {
    // One shadow for everything that stands on the parchment.
    QPainterPath solid = allBars(20);
    for (int cell = 1; cell <= kCellCount; ++cell) {
        QPainterPath circle;
        const qreal r = cellRadius(cell) + (cellKind(cell) == CellKind::Entry ? 3.5 : 0);
        circle.addEllipse(centreOf(cell), r, r);
        solid.addPath(circle);
    }
    solid.setFillRule(Qt::WindingFill);
    drawSoftShadow(painter, solid, QPointF(2.6, 3.4), 4.5, QColor(40, 24, 8, 110));

    // A faint wreath round the crossing, under the bars.
    drawLaurel(painter, kCentre, 62, colour(kGold, 90), colour(kGoldDeep, 90), 7);

    // Bars: outlines first so that the cross joins cleanly in the middle.
    painter.fillPath(allBars(20), colour(kCellOutline));
    painter.fillPath(allBars(15.5), colour(kHubFill));
    painter.strokePath(allBars(15.5).translated(0, -1.2),
                       QPen(QColor(255, 255, 255, 60), 1.2)); // a faint top light
    drawCentreStar(painter);

    for (int cell = 1; cell <= kCellCount; ++cell) {
        drawCell(painter, cell);
        if (hasArrow(cell)) drawArrow(painter, cell);
    }
}

} // namespace

CellKind cellKind(int cell) {
    if (isHubCell(cell) || isBridgeEnd(cell)) return CellKind::Crossing;
    for (int seat = 0; seat < 4; ++seat) {
        if (cell == entryCell(seat)) return CellKind::Entry;
        if (cell == hearthCell(seat)) return CellKind::Hearth;
    }
    const int seat = seatAreaOf(cell);
    if (seat < 0) return CellKind::Track;
    if (cell >= firstStartCell(seat)) return CellKind::Start;
    if (cell <= lastTempleCell(seat)) return CellKind::Temple;
    return CellKind::Lane;
}

int cellSeat(int cell) {
    const int area = seatAreaOf(cell);
    if (area >= 0) return area;
    for (int seat = 0; seat < 4; ++seat)
        if (cell == entryCell(seat) || cell == hearthCell(seat)) return seat;
    return -1;
}

double cellRadius(int cell) {
    switch (cellKind(cell)) {
    case CellKind::Hearth:
        return 26.0;
    case CellKind::Start:
        return 16.5;
    case CellKind::Lane:
    case CellKind::Temple:
        return 19.5;
    default:
        return 20.0;
    }
}

bool hasArrow(int cell) {
    switch (cell) {
    case 3:
    case 20:
    case 37:
    case 54: // after the entry cells
    case 9:
    case 26:
    case 43:
    case 60: // the corners
        return true;
    default:
        for (int seat = 0; seat < 4; ++seat)
            if (cell == laneEntrance(seat)) return true;
        return false;
    }
}

void drawCellLook(QPainter &painter, int cell, QPointF centre, qreal radius) {
    if (cell < 1 || cell > kCellCount) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.scale(radius / cellRadius(cell), radius / cellRadius(cell));
    painter.translate(-centreOf(cell));
    drawCell(painter, cell);
    painter.restore();
}

QImage renderBoard(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.drawImage(0, 0, parchmentTexture(image.size(), 0x0A3E1u));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixels / double(kDesignSize), pixels / double(kDesignSize));
    drawSeatWashes(painter);
    for (int seat = 0; seat < 4; ++seat)
        drawMountain(painter, seat);
    drawFrame(painter);
    drawRoutes(painter);
    drawCellsAndBars(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage renderBall(int seat, int pixels) {
    // Drawn large and scaled down, so that the shading is smooth and the edge is clean.
    constexpr int scale = 8;
    const int big = pixels * scale;
    QImage large(big, big, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter p(&large);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(big / 2.0, big / 2.0);
        const qreal r = big / 2.0 - scale * 0.6;
        const QColor base = colour(kSeatColour[seat]);
        QRadialGradient body(c, r, c - QPointF(r * 0.38, r * 0.42));
        body.setColorAt(0, base.lighter(175));
        body.setColorAt(0.35, base.lighter(112));
        body.setColorAt(0.8, base);
        body.setColorAt(1, colour(kSeatDeep[seat]));
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawEllipse(c, r, r);
        // Light thrown back from the board onto the lower right.
        QRadialGradient bounce(c + QPointF(r * 0.45, r * 0.55), r * 0.6);
        bounce.setColorAt(0, QColor(255, 255, 255, 70));
        bounce.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(bounce);
        p.drawEllipse(c, r, r);
        // The glossy highlight.
        QRadialGradient shine(c - QPointF(r * 0.32, r * 0.4), r * 0.42);
        shine.setColorAt(0, QColor(255, 255, 255, 235));
        shine.setColorAt(0.5, QColor(255, 255, 255, 90));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(shine);
        p.drawEllipse(c - QPointF(r * 0.32, r * 0.4), r * 0.45, r * 0.34);
        p.setPen(QPen(colour(kSeatDeep[seat]).darker(130), scale * 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r - scale * 0.5, r - scale * 0.5);
    }
    QImage ball = large.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    // Pixels that show nothing of the ball carry the keyed magenta; partly covered edge pixels
    // keep the ball's own colour, so keying never leaves a pink fringe.
    for (int y = 0; y < ball.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(ball.scanLine(y));
        for (int x = 0; x < ball.width(); ++x)
            if (qAlpha(row[x]) == 0) row[x] = kMagenta & 0x00FFFFFFu;
    }
    return ball;
}

QImage renderIcon(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 256.0, pixels / 256.0);
    const QRectF tile(8, 8, 240, 240);
    QPainterPath shape;
    shape.addRoundedRect(tile, 44, 44);
    drawSoftShadow(p, shape, QPointF(0, 4), 5, QColor(0, 0, 0, 120));
    QLinearGradient sea(0, 8, 0, 248);
    sea.setColorAt(0, QColor(38, 86, 160));
    sea.setColorAt(1, QColor(16, 36, 84));
    p.fillPath(shape, sea);
    p.setPen(QPen(colour(kGold), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(9, 9, -9, -9), 36, 36);
    drawLaurel(p, QPointF(128, 132), 90, colour(kGold), colour(kGoldDeep), 8);
    drawTemple(p, QRectF(84, 84, 88, 76), colour(kMarble), colour(kInk), colour(kGold), 4);
    p.fillPath(starPath(QPointF(128, 50), 11, 4.5, 5), colour(kGoldLight));
    p.end();
    return image;
}

QImage renderRoomIcon(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 16.0, pixels / 16.0);
    // A tiny temple: pediment, three columns and a step, on whole pixels so it stays crisp.
    const QColor gold = colour(kGold);
    const QColor deep = colour(kGoldDeep);
    QPainterPath roof;
    roof.moveTo(1, 5.5);
    roof.lineTo(8, 1);
    roof.lineTo(15, 5.5);
    roof.closeSubpath();
    p.fillPath(roof, gold);
    p.strokePath(roof, QPen(deep, 0.8));
    p.fillRect(QRectF(2, 6, 12, 1.5), deep);
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(3 + i * 4, 7.5, 2, 5.5), gold);
    p.fillRect(QRectF(1, 13, 14, 2), deep);
    p.end();
    return image;
}

} // namespace omens::art
