/*
 * Draws the embossed gold emblems of the Grace cards and picks each god's medallion colour.
 * drawEmblem maps the emblem's unit square onto the caller's centre and size, chooses one drawing
 * helper by card id, then restores the painter. Each helper builds QPainterPaths in back-to-front
 * order and sends most of them through emboss, which fills with the shared gold gradient and then
 * outlines in ink; goldLine and goldStroke first turn plain lines into outlined shapes. Helpers
 * may leave the painter's pen, brush or transform changed, and drawEmblem's save and restore undo
 * this. graceColour is a separate lookup that does no drawing.
 */
#include "cards_art.h"

#include "motifs.h"
#include "palette.h"

#include "game/catalogue.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

// The emblems of the fourteen Grace cards. Each is drawn in a unit square around the origin
// (x and y from -1 to 1) in embossed gold, so that the whole set looks struck from one die.
namespace omens::art {

namespace {

// The width is in emblem units and scales with the painter's transform. For example, at size 40 it
// becomes a 1.4 pixel outline.
constexpr qreal kLine = 0.035; // outline width in emblem units

// The gradient runs from light at the upper left to deep at the lower right in logical
// coordinates, so it follows the emblem's scale. Every shape filled with it therefore shares one
// light direction.
QBrush goldBrush() {
    QLinearGradient g(-0.6, -0.9, 0.6, 0.9);
    g.setColorAt(0, colour(kGoldLight));
    g.setColorAt(0.45, colour(kGold));
    // The deep end is lightened by 20 percent so the darkest corner still reads as gold against
    // the ink outline.
    g.setColorAt(1, colour(kGoldDeep).lighter(120));
    return g;
}

// Round caps and joins keep the outline smooth where short segments and tight curves meet.
QPen outline(qreal width = kLine) {
    return QPen(colour(kInk, 230), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The fill comes before the stroke so the outline sits on top of the gold; reversing them would
// cover half the outline's width.
void emboss(QPainter &p, const QPainterPath &path) {
    p.fillPath(path, goldBrush());
    p.strokePath(path, outline());
}

// A thick line as an embossed gold bar.
void goldLine(QPainter &p, QPointF a, QPointF b, qreal width, Qt::PenCapStyle cap = Qt::RoundCap) {
    // The line is turned into its stroked outline shape so it can take the gradient fill and an
    // ink edge, which a plain pen stroke could not. Callers pass FlatCap where the bar's ends butt
    // against a hub, rim or other shape.
    QPainterPath line;
    line.moveTo(a);
    line.lineTo(b);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    emboss(p, stroker.createStroke(line));
}

// Unlike goldLine, this takes a whole curved path. simplified() merges the pieces the stroker
// produces where a curve bends back over itself, so the snake, waves and stems get one outer
// outline without inner seams.
void goldStroke(QPainter &p, const QPainterPath &line, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    emboss(p, stroker.createStroke(line).simplified());
}

QPainterPath spearHead(QPointF base, QPointF tip, qreal width) {
    const QPointF d = tip - base;
    const QPointF n(-d.y(), d.x());
    const qreal len = std::hypot(n.x(), n.y());
    const QPointF side = n / len * width;
    QPainterPath head;
    head.moveTo(base);
    head.quadTo(base + d * 0.3 + side * 1.2, tip);
    head.quadTo(base + d * 0.3 - side * 1.2, base);
    return head;
}

// Two spears are drawn for k = -1 and 1, mirrored left and right. With k = 1 the shaft runs from
// the butt at (-0.72, 0.78) to the neck at (0.5, -0.55), so the two cross near the centre.
void drawSpears(QPainter &p) {
    for (int k = -1; k <= 1; k += 2) {
        const QPointF butt(-0.72 * k, 0.78);
        const QPointF neck(0.5 * k, -0.55);
        goldLine(p, butt, neck, 0.12);
        // The head's base is pulled back from the neck by (0.06k, -0.06), into the shaft, so head
        // and shaft overlap. The ring drawn next at that same point hides the join.
        emboss(p, spearHead(neck - QPointF(0.06 * k, -0.06), QPointF(0.84 * k, -0.92), 0.2));
        QPainterPath ring;
        ring.addEllipse(neck - QPointF(0.06 * k, -0.06), 0.09, 0.09);
        emboss(p, ring);
        QPainterPath spike;
        spike.addEllipse(butt, 0.085, 0.085);
        emboss(p, spike);
    }
    // A boss where the spears cross.
    QPainterPath boss;
    // The boss is drawn after both spears so it covers the crossing point.
    boss.addEllipse(QPointF(0, 0.02), 0.17, 0.17);
    emboss(p, boss);
    p.fillPath(starPath(QPointF(0, 0.02), 0.11, 0.05, 4, 45), colour(kInk, 200));
}

void drawWheel(QPainter &p) {
    // Sun rays behind the wheel.
    for (int i = 0; i < 16; ++i) {
        p.save();
        // Rays are offset by half a step, 11.25 degrees, so they fall between the eight spokes set
        // at multiples of 45 degrees. save and restore keep the rotations from adding up.
        p.rotate(i * 22.5 + 11.25);
        QPainterPath ray;
        ray.moveTo(-0.07, -0.7);
        // Odd rays stop at 0.88 and even ones at 0.98, giving alternating short and long rays.
        ray.lineTo(0, i % 2 ? -0.88 : -0.98);
        ray.lineTo(0.07, -0.7);
        ray.closeSubpath();
        emboss(p, ray);
        p.restore();
    }
    QPainterPath rim;
    rim.addEllipse(QPointF(0, 0), 0.72, 0.72);
    // Both circles are in one path, and the default odd-even fill leaves the inner one as a hole.
    // The result is a ring from radius 0.56 to 0.72.
    rim.addEllipse(QPointF(0, 0), 0.56, 0.56);
    emboss(p, rim);
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        // Each spoke starts at 0.14, inside the hub's 0.17 radius, and ends at 0.57, just past the
        // rim's inner edge at 0.56. The hub drawn afterwards and the rim overlap hide both ends.
        goldLine(p, QPointF(std::cos(a) * 0.14, std::sin(a) * 0.14),
                 QPointF(std::cos(a) * 0.57, std::sin(a) * 0.57), 0.08, Qt::FlatCap);
    }
    QPainterPath hub;
    hub.addEllipse(QPointF(0, 0), 0.17, 0.17);
    emboss(p, hub);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(kInk, 200));
    p.drawEllipse(QPointF(0, 0), 0.06, 0.06);
}

void drawBow(QPainter &p) {
    // The bow's belly to the right, the string drawn back to the left.
    QPainterPath bow;
    // Both bow tips are at (-0.18, ±0.86), the same points the string starts and ends at. The
    // string's middle is pulled to (-0.5, 0), where the arrow's tail sits.
    bow.moveTo(-0.18, -0.86);
    bow.cubicTo(0.1, -0.9, 0.42, -0.5, 0.42, 0);
    bow.cubicTo(0.42, 0.5, 0.1, 0.9, -0.18, 0.86);
    goldStroke(p, bow, 0.11);
    QPainterPath string;
    string.moveTo(-0.18, -0.86);
    string.lineTo(-0.5, 0);
    string.lineTo(-0.18, 0.86);
    p.strokePath(string, QPen(colour(kGoldLight), 0.025));
    // The arrow, nocked on the string.
    goldLine(p, QPointF(-0.5, 0), QPointF(0.7, 0), 0.06, Qt::FlatCap);
    QPainterPath head;
    // The head's rear edge is notched at x 0.7, the end of the shaft, so it meets the shaft
    // without a gap.
    head.moveTo(0.92, 0);
    head.lineTo(0.66, -0.12);
    head.lineTo(0.7, 0);
    head.lineTo(0.66, 0.12);
    head.closeSubpath();
    emboss(p, head);
    for (int k = -1; k <= 1; k += 2) {
        QPainterPath vane;
        // Each vane starts at the arrow's tail, (-0.5, 0). The vanes are mirrored above and below
        // the shaft by k.
        vane.moveTo(-0.5, 0);
        vane.lineTo(-0.62, 0.16 * k);
        vane.lineTo(-0.36, 0.16 * k);
        vane.lineTo(-0.26, 0);
        vane.closeSubpath();
        emboss(p, vane);
    }
    // A crescent moon above, Artemis's own light.
    QPainterPath moon;
    moon.addEllipse(QPointF(-0.62, -0.62), 0.2, 0.2);
    QPainterPath bite;
    // The cut-out circle is smaller and shifted by (0.09, -0.06), so subtracting it leaves a
    // crescent that opens toward the upper right.
    bite.addEllipse(QPointF(-0.53, -0.68), 0.18, 0.18);
    emboss(p, moon.subtracted(bite));
}

// The heart is scaled by s about the origin. Its tip is at (0, 0.78s) and the notch between the
// lobes is at (0, -0.38s), so drawHeart can nest a smaller copy as an inner line.
QPainterPath heartPath(qreal s) {
    QPainterPath heart;
    heart.moveTo(0, 0.78 * s);
    heart.cubicTo(-0.35 * s, 0.45 * s, -0.85 * s, 0.15 * s, -0.8 * s, -0.28 * s);
    heart.cubicTo(-0.75 * s, -0.75 * s, -0.15 * s, -0.82 * s, 0, -0.38 * s);
    heart.cubicTo(0.15 * s, -0.82 * s, 0.75 * s, -0.75 * s, 0.8 * s, -0.28 * s);
    heart.cubicTo(0.85 * s, 0.15 * s, 0.35 * s, 0.45 * s, 0, 0.78 * s);
    heart.closeSubpath();
    return heart;
}

void drawHeart(QPainter &p) {
    // The inner copy at 0.78 scale is shifted 0.02 further down than the outer one. This keeps its
    // gap from the outer edge a little wider at the top.
    emboss(p, heartPath(1.0).translated(0, 0.04));
    p.strokePath(heartPath(0.78).translated(0, 0.06), QPen(colour(kGoldDeep), 0.025));
    // A glint.
    QPainterPath glint;
    glint.moveTo(-0.55, -0.32);
    glint.quadTo(-0.52, -0.58, -0.3, -0.62);
    p.strokePath(glint, QPen(QColor(255, 255, 255, 200), 0.06, Qt::SolidLine, Qt::RoundCap));
    // Two little wings of a dove-like flourish at the sides.
    for (int k = -1; k <= 1; k += 2) {
        QPainterPath wing;
        wing.moveTo(0.78 * k, -0.05);
        wing.quadTo(0.98 * k, -0.3, 0.92 * k, -0.55);
        wing.quadTo(0.96 * k, -0.2, 0.82 * k, 0.08);
        wing.closeSubpath();
        emboss(p, wing);
    }
}

void drawOwlShield(QPainter &p) {
    QPainterPath shield;
    shield.addEllipse(QPointF(0, 0), 0.88, 0.88);
    emboss(p, shield);
    // This pen and brush stay set on the painter and are changed again inside the loop below.
    // drawEmblem's restore puts them back.
    p.setPen(QPen(colour(kGoldDeep), 0.03));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 0.76, 0.76);
    // The owl: body, ear tufts, two great eyes and a beak.
    QPainterPath body;
    body.moveTo(0, -0.5);
    body.cubicTo(0.42, -0.52, 0.5, 0.1, 0.36, 0.42);
    body.quadTo(0, 0.62, -0.36, 0.42);
    body.cubicTo(-0.5, 0.1, -0.42, -0.52, 0, -0.5);
    body.closeSubpath();
    // The owl's body and tufts are filled in flat ink with no outline, so they read as a dark
    // inlay on the gold shield.
    p.fillPath(body, colour(kInk, 215));
    for (int k = -1; k <= 1; k += 2) {
        QPainterPath tuft;
        tuft.moveTo(0.16 * k, -0.46);
        tuft.lineTo(0.34 * k, -0.64);
        tuft.lineTo(0.34 * k, -0.4);
        tuft.closeSubpath();
        p.fillPath(tuft, colour(kInk, 215));
        p.setPen(Qt::NoPen);
        p.setBrush(colour(kGoldLight));
        // Each eye is a gold disc of radius 0.14 with an ink pupil of 0.06 drawn over it at the
        // same centre.
        p.drawEllipse(QPointF(0.16 * k, -0.22), 0.14, 0.14);
        p.setBrush(colour(kInk));
        p.drawEllipse(QPointF(0.16 * k, -0.22), 0.06, 0.06);
    }
    QPainterPath beak;
    beak.moveTo(-0.05, -0.1);
    beak.lineTo(0.05, -0.1);
    beak.lineTo(0, 0.04);
    beak.closeSubpath();
    p.fillPath(beak, colour(kGoldLight));
    // Feathers on the breast.
    QPen feather(colour(kGold), 0.025, Qt::SolidLine, Qt::RoundCap);
    // There are three rows of three feathers, spaced 0.13 apart. Odd rows shift right by half that
    // spacing, 0.065, to stagger them. For example, row 1 with i = -1 puts its centre at (-0.065,
    // 0.2).
    for (int row = 0; row < 3; ++row)
        for (int i = -1; i <= 1; ++i) {
            QPainterPath v;
            const QPointF c(i * 0.13 + (row % 2) * 0.065, 0.1 + row * 0.1);
            v.moveTo(c + QPointF(-0.04, 0));
            v.quadTo(c + QPointF(0, 0.05), c + QPointF(0.04, 0));
            p.strokePath(v, feather);
        }
}

void drawWheat(QPainter &p) {
    for (int stalk = -1; stalk <= 1; ++stalk) {
        p.save();
        // Translating to the stalk's foot, rotating, and translating back turns each stalk about
        // (0, 0.85). The three stalks fan out by ±18 degrees from where the band binds them.
        p.translate(0, 0.85);
        p.rotate(stalk * 18.0);
        p.translate(0, -0.85);
        QPainterPath stem;
        stem.moveTo(0, 0.85);
        stem.quadTo(0.02, 0.2, 0, -0.35);
        goldStroke(p, stem, 0.05);
        // Grains in pairs up the ear, with awns.
        for (int i = 0; i < 6; ++i) {
            // Six pairs of grains climb from y -0.3 to -0.8 and shrink from 0.085 to 0.055. The
            // top pair is therefore smallest.
            const qreal y = -0.3 - i * 0.1;
            const qreal size = 0.085 - i * 0.006;
            for (int k = -1; k <= 1; k += 2) {
                p.save();
                p.translate(0.035 * k, y);
                // Each grain is tilted 28 degrees outward. The awn is drawn in the same rotated
                // frame, so it continues from the grain's tip along its axis.
                p.rotate(k * 28.0);
                QPainterPath grain;
                grain.addEllipse(QPointF(0, 0), size * 0.55, size);
                emboss(p, grain);
                QPainterPath awn;
                awn.moveTo(0, -size);
                awn.lineTo(0, -size - 0.16);
                p.strokePath(awn, QPen(colour(kGoldLight), 0.015));
                p.restore();
            }
        }
        QPainterPath top;
        top.addEllipse(QPointF(0, -0.92), 0.04, 0.08);
        emboss(p, top);
        p.restore();
    }
    // The binding band.
    QPainterPath band;
    // The band is drawn after the restore, in unrotated coordinates, so one shape lies across all
    // three stalks above their common foot.
    band.addRoundedRect(QRectF(-0.22, 0.42, 0.44, 0.12), 0.04, 0.04);
    emboss(p, band);
}

void drawGrapes(QPainter &p) {
    // The vine leaf and stalk.
    QPainterPath leaf;
    leaf.moveTo(0.05, -0.62);
    leaf.cubicTo(0.3, -0.95, 0.75, -0.85, 0.8, -0.55);
    leaf.cubicTo(0.62, -0.58, 0.68, -0.4, 0.52, -0.36);
    leaf.cubicTo(0.38, -0.34, 0.3, -0.5, 0.05, -0.62);
    leaf.closeSubpath();
    emboss(p, leaf);
    QPainterPath vein;
    vein.moveTo(0.08, -0.62);
    vein.quadTo(0.45, -0.7, 0.75, -0.58);
    p.strokePath(vein, QPen(colour(kGoldDeep), 0.025));
    QPainterPath stalk;
    stalk.moveTo(0, -0.45);
    stalk.quadTo(-0.05, -0.7, -0.22, -0.82);
    goldStroke(p, stalk, 0.06);
    // The bunch, row by row, narrowing downwards.
    const int rows[] = {4, 4, 3, 3, 2, 1};
    const qreal r = 0.12;
    for (int row = 0; row < 6; ++row) {
        const int n = rows[row];
        for (int i = 0; i < n; ++i) {
            const QPointF c((i - (n - 1) / 2.0) * r * 1.9, -0.35 + row * r * 1.62);
            // The gradient's centre is moved up and left by 0.35 radii, which places the highlight
            // on the upper left as in goldBrush.
            QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.2);
            g.setColorAt(0, colour(kGoldLight));
            g.setColorAt(0.6, colour(kGold));
            g.setColorAt(1, colour(kGoldDeep));
            QPainterPath grape;
            grape.addEllipse(c, r, r);
            // Rows are drawn top to bottom, so each lower grape covers the outline of the grapes
            // above it.
            p.fillPath(grape, g);
            p.strokePath(grape, outline(0.025));
        }
    }
    // A curling tendril.
    QPainterPath tendril;
    tendril.moveTo(-0.1, -0.55);
    tendril.cubicTo(-0.45, -0.5, -0.6, -0.75, -0.45, -0.85);
    tendril.cubicTo(-0.35, -0.92, -0.3, -0.78, -0.38, -0.74);
    p.strokePath(tendril, QPen(colour(kGoldLight), 0.03, Qt::SolidLine, Qt::RoundCap));
}

void drawGate(QPainter &p) {
    // Two pillars, an arch, a barred gate and the dark beyond.
    QPainterPath dark;
    // The dark opening uses the same arch geometry as the inner edge of the stone arch. It is
    // filled first so the arch and bars lie over it.
    dark.moveTo(-0.46, 0.78);
    dark.lineTo(-0.46, -0.2);
    dark.arcTo(QRectF(-0.46, -0.66, 0.92, 0.92), 180, -180);
    dark.lineTo(0.46, 0.78);
    dark.closeSubpath();
    p.fillPath(dark, colour(kInk, 235));
    QPainterPath arch;
    arch.moveTo(-0.62, 0.78);
    arch.lineTo(-0.62, -0.2);
    // The outer arc runs over the top from left to right. The inner arc then comes back from right
    // to left, closing a band with a hole, one pillar wide on each side.
    arch.arcTo(QRectF(-0.62, -0.82, 1.24, 1.24), 180, -180);
    arch.lineTo(0.62, 0.78);
    arch.lineTo(0.46, 0.78);
    arch.lineTo(0.46, -0.2);
    arch.arcTo(QRectF(-0.46, -0.66, 0.92, 0.92), 0, 180);
    arch.lineTo(-0.46, 0.78);
    arch.closeSubpath();
    emboss(p, arch);
    for (int i = -2; i <= 2; ++i) {
        const qreal x = i * 0.17;
        // Each bar starts at the inner arch's circle, which has centre (0, -0.2) and radius 0.46,
        // moved 0.06 down so the bar tucks under the arch. For x = 0.34 this gives -0.2 - 0.31 +
        // 0.06 ≈ -0.45. std::max keeps the square root's argument from going negative.
        const qreal top = -0.2 - std::sqrt(std::max(0.0, 0.46 * 0.46 - x * x)) + 0.06;
        goldLine(p, QPointF(x, top), QPointF(x, 0.78), 0.045, Qt::FlatCap);
        QPainterPath point;
        // A small chevron marks each bar at y 0.02 to 0.1, between the arch and the upper
        // crossbar.
        point.moveTo(x - 0.04, 0.1);
        point.lineTo(x, 0.02);
        point.lineTo(x + 0.04, 0.1);
        p.strokePath(point, QPen(colour(kGoldLight), 0.02));
    }
    goldLine(p, QPointF(-0.46, 0.18), QPointF(0.46, 0.18), 0.05, Qt::FlatCap);
    goldLine(p, QPointF(-0.46, 0.52), QPointF(0.46, 0.52), 0.05, Qt::FlatCap);
    // Keystone with a skull-like mask.
    QPainterPath key;
    key.moveTo(-0.12, -0.86);
    key.lineTo(0.12, -0.86);
    key.lineTo(0.08, -0.64);
    key.lineTo(-0.08, -0.64);
    key.closeSubpath();
    emboss(p, key);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(kInk, 220));
    p.drawEllipse(QPointF(-0.04, -0.77), 0.025, 0.03);
    p.drawEllipse(QPointF(0.04, -0.77), 0.025, 0.03);
    // The ground line.
    goldLine(p, QPointF(-0.82, 0.82), QPointF(0.82, 0.82), 0.08, Qt::FlatCap);
}

void drawCaduceus(QPainter &p) {
    // Wings first, the staff and the snakes in front of them.
    for (int k = -1; k <= 1; k += 2) {
        QPainterPath wing;
        // Each wing is mirrored by k. Its root at x ±0.04 sits over the staff, so the staff and
        // knob drawn later hide where the two wings meet.
        wing.moveTo(0.04 * k, -0.6);
        wing.cubicTo(0.3 * k, -0.9, 0.7 * k, -0.9, 0.86 * k, -0.8);
        wing.cubicTo(0.7 * k, -0.7, 0.72 * k, -0.66, 0.6 * k, -0.6);
        wing.cubicTo(0.66 * k, -0.55, 0.52 * k, -0.5, 0.44 * k, -0.5);
        wing.cubicTo(0.4 * k, -0.45, 0.28 * k, -0.44, 0.04 * k, -0.5);
        wing.closeSubpath();
        emboss(p, wing);
        for (int f = 0; f < 3; ++f) {
            QPainterPath line;
            line.moveTo(0.1 * k, -0.56);
            // Three feather lines fan out from one root. Each later line reaches 0.12 further out
            // and slightly lower.
            line.quadTo((0.3 + f * 0.12) * k, -0.72 + f * 0.04, (0.5 + f * 0.12) * k,
                        -0.76 + f * 0.06);
            p.strokePath(line, QPen(colour(kGoldDeep), 0.02));
        }
    }
    goldLine(p, QPointF(0, -0.62), QPointF(0, 0.92), 0.08);
    QPainterPath knob;
    knob.addEllipse(QPointF(0, -0.7), 0.1, 0.1);
    emboss(p, knob);
    // Two snakes winding round the staff in opposite phase.
    for (int k = -1; k <= 1; k += 2) {
        QPainterPath snake;
        for (int i = 0; i <= 60; ++i) {
            // The snake is traced through 61 points as t goes from 0 to 1. y climbs from 0.78 to
            // -0.40, and x swings through 1.3 turns of a sine whose width narrows from 0.3 to
            // 0.22. Flipping k reverses the phase, so the two snakes cross the staff at the same
            // heights.
            const qreal t = i / 60.0;
            const qreal y = 0.78 - t * 1.18;
            const qreal x = k * std::sin(t * 2.6 * M_PI) * (0.3 - 0.08 * t);
            if (i == 0)
                snake.moveTo(x, y);
            else
                snake.lineTo(x, y);
        }
        goldStroke(p, snake, 0.075);
        // The head, looking inwards at the top.
        const qreal ht = 1.0;
        // At t = 1 the width is 0.3 - 0.08 = 0.22, matching the factor used here. The head
        // therefore lands on the snake's end, about (0.21k, -0.40).
        const QPointF head(k * std::sin(ht * 2.6 * M_PI) * 0.22, 0.78 - ht * 1.18);
        QPainterPath h;
        h.addEllipse(head, 0.075, 0.055);
        emboss(p, h);
    }
}

void drawHammerAnvil(QPainter &p) {
    QPainterPath anvil;
    // The horn points left to x -0.84, and the foot flares out to ±0.46 at the base.
    anvil.moveTo(-0.84, 0.12);
    anvil.lineTo(0.62, 0.12);
    anvil.quadTo(0.66, 0.2, 0.56, 0.28);
    anvil.lineTo(0.34, 0.32);
    anvil.lineTo(0.28, 0.5);
    anvil.lineTo(0.46, 0.68);
    anvil.lineTo(0.46, 0.8);
    anvil.lineTo(-0.46, 0.8);
    anvil.lineTo(-0.46, 0.68);
    anvil.lineTo(-0.28, 0.5);
    anvil.lineTo(-0.34, 0.32);
    anvil.quadTo(-0.62, 0.3, -0.84, 0.12);
    anvil.closeSubpath();
    emboss(p, anvil);
    // The hammer, raised, with its handle going down to the right.
    p.save();
    // The hammer's frame is moved to (0.05, -0.3) and turned -32 degrees. The handle runs down
    // from that point and the head sits just above it in that frame.
    p.translate(0.05, -0.3);
    p.rotate(-32);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-0.05, -0.05, 0.1, 0.85), 0.04, 0.04);
    emboss(p, handle);
    QPainterPath head;
    head.addRoundedRect(QRectF(-0.36, -0.24, 0.72, 0.22), 0.04, 0.04);
    emboss(p, head);
    p.restore();
    // Sparks flying from the anvil's face.
    const QPointF sparks[] = {{-0.52, -0.06}, {-0.68, -0.3}, {-0.34, -0.3}, {0.5, -0.05}};
    for (QPointF s : sparks)
        emboss(p, starPath(s, 0.09, 0.03, 4, 10));
}

void drawFeather(QPainter &p) {
    p.save();
    p.rotate(18);
    // Barbs fanning from the shaft.
    QPen barb(colour(kGold), 0.022, Qt::SolidLine, Qt::RoundCap);
    // There are 26 barb pairs along the shaft. Their spread starts at 0.12, peaks at 0.40 near t =
    // 0.48, and drops to about 0.21 at the top. The factor 1.15 makes the sine's argument reach
    // its limit before the end.
    for (int i = 0; i < 26; ++i) {
        const qreal t = i / 25.0;
        const qreal y = 0.75 - t * 1.55;
        const qreal spread = 0.12 + 0.28 * std::sin(std::min(1.0, t * 1.15) * M_PI * 0.9);
        for (int k = -1; k <= 1; k += 2) {
            QPainterPath line;
            line.moveTo(0, y);
            line.quadTo(spread * 0.6 * k, y - 0.06, spread * k, y - 0.16);
            p.strokePath(line, barb);
        }
    }
    // The shaft is drawn after the barbs so it covers their roots.
    goldLine(p, QPointF(0, 0.95), QPointF(0, -0.78), 0.045);
    // The eye: nested rings of gold, teal, deep blue.
    const QPointF eye(0, -0.5);
    // drawEllipse uses the painter's pen and brush, which these calls set. Each inner ring is
    // shifted a little further down, so the rings sit off-centre like an eye.
    p.setPen(outline(0.025));
    p.setBrush(goldBrush());
    p.drawEllipse(eye, 0.3, 0.36);
    p.setBrush(QColor(30, 140, 140));
    p.drawEllipse(eye + QPointF(0, 0.03), 0.2, 0.25);
    p.setBrush(QColor(24, 48, 120));
    p.drawEllipse(eye + QPointF(0, 0.05), 0.11, 0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(eye + QPointF(-0.03, 0.0), 0.03, 0.04);
    p.restore();
}

void drawTrident(QPainter &p) {
    // Waves at the foot.
    for (int row = 0; row < 2; ++row) {
        QPainterPath wave;
        const qreal y = 0.62 + row * 0.16;
        wave.moveTo(-0.85, y);
        // Each row is four periods 0.425 wide, spanning -0.85 to 0.85. Each period rises to a
        // crest 0.14 high and then dips to a trough 0.1 deep.
        for (int i = 0; i < 4; ++i) {
            const qreal x = -0.85 + i * 0.425;
            wave.quadTo(x + 0.106, y - 0.14, x + 0.212, y);
            wave.quadTo(x + 0.318, y + 0.1, x + 0.425, y);
        }
        goldStroke(p, wave, 0.055);
    }
    goldLine(p, QPointF(0, 0.58), QPointF(0, -0.3), 0.09, Qt::FlatCap);
    QPainterPath fork;
    fork.moveTo(-0.42, -0.6);
    // The fork is a U from (-0.42, -0.6) through (0, -0.22) to (0.42, -0.6). Its ends meet the
    // outer prongs, and the centre tine drawn next rises from its bottom.
    fork.quadTo(-0.42, -0.22, 0, -0.22);
    fork.quadTo(0.42, -0.22, 0.42, -0.6);
    goldStroke(p, fork, 0.09);
    goldLine(p, QPointF(0, -0.24), QPointF(0, -0.62), 0.09, Qt::FlatCap);
    // There are three barbed prongs, at x -0.42, 0 and 0.42. Each socket is 0.09 wide, matching
    // the stroke width of the fork and tines, and reaches down to -0.58 to cover their ends.
    for (int k = -1; k <= 1; ++k) {
        const qreal x = k * 0.42;
        QPainterPath prong;
        prong.moveTo(x, -0.95);
        prong.lineTo(x + 0.11, -0.7);
        prong.lineTo(x + 0.045, -0.72);
        prong.lineTo(x + 0.045, -0.58);
        prong.lineTo(x - 0.045, -0.58);
        prong.lineTo(x - 0.045, -0.72);
        prong.lineTo(x - 0.11, -0.7);
        prong.closeSubpath();
        emboss(p, prong);
    }
    QPainterPath collar;
    // The collar is drawn last, over the place where the shaft meets the fork.
    collar.addRoundedRect(QRectF(-0.1, -0.3, 0.2, 0.1), 0.03, 0.03);
    emboss(p, collar);
}

void drawBolt(QPainter &p) {
    QPainterPath bolt;
    // The bolt is one closed zigzag polygon, so a single emboss gives it one continuous outline.
    bolt.moveTo(0.18, -0.95);
    bolt.lineTo(-0.42, 0.05);
    bolt.lineTo(-0.06, 0.05);
    bolt.lineTo(-0.3, 0.95);
    bolt.lineTo(0.46, -0.18);
    bolt.lineTo(0.08, -0.18);
    bolt.lineTo(0.38, -0.95);
    bolt.closeSubpath();
    emboss(p, bolt);
    // Little forks of light.
    QPen spark(colour(kGoldLight), 0.04, Qt::SolidLine, Qt::RoundCap);
    // The spark pen stays set on the painter until drawEmblem's restore.
    p.setPen(spark);
    p.drawLine(QPointF(-0.36, -0.1), QPointF(-0.62, -0.25));
    p.drawLine(QPointF(-0.62, -0.25), QPointF(-0.7, -0.12));
    p.drawLine(QPointF(0.4, -0.02), QPointF(0.66, 0.14));
    p.drawLine(QPointF(0.66, 0.14), QPointF(0.72, 0.02));
}

QPainterPath flamePath(qreal w, qreal h, qreal lean) {
    // The flame's base is at the origin and it rises to height h, with negative y pointing up. w
    // sets its half-width, and lean moves the tip sideways.
    QPainterPath flame;
    flame.moveTo(0, 0);
    flame.cubicTo(-w, -h * 0.1, -w * 0.9, -h * 0.55, lean, -h);
    flame.cubicTo(w * 0.3, -h * 0.7, w * 1.1, -h * 0.45, w * 0.8, -h * 0.15);
    flame.quadTo(w * 0.6, 0, 0, 0);
    flame.closeSubpath();
    return flame;
}

void drawHearthFlame(QPainter &p) {
    // A round hearth bowl on three short legs.
    for (int k = -1; k <= 1; ++k)
        goldLine(p, QPointF(k * 0.36, 0.42), QPointF(k * 0.46, 0.86), 0.08);
    QPainterPath bowl;
    bowl.moveTo(-0.7, 0.12);
    bowl.lineTo(0.7, 0.12);
    bowl.cubicTo(0.66, 0.42, 0.36, 0.56, 0, 0.56);
    bowl.cubicTo(-0.36, 0.56, -0.66, 0.42, -0.7, 0.12);
    bowl.closeSubpath();
    emboss(p, bowl);
    QPainterPath lip;
    lip.addRoundedRect(QRectF(-0.78, 0.04, 1.56, 0.12), 0.05, 0.05);
    emboss(p, lip);
    // Three tongues of flame, the middle one tallest, with a hot core.
    p.save();
    // The flames' base is moved down to y 0.06, inside the lip's band from 0.04 to 0.16. They are
    // drawn after the lip, so they appear to rise from it.
    p.translate(0, 0.06);
    QPainterPath flames = flamePath(0.36, 1.0, 0.04);
    flames.addPath(flamePath(0.24, 0.66, -0.08).translated(-0.3, 0));
    flames.addPath(flamePath(0.24, 0.7, 0.1).translated(0.3, 0));
    // Winding fill makes simplified() merge the overlapping tongues into one filled outline. The
    // default odd-even fill would leave holes where they overlap.
    flames.setFillRule(Qt::WindingFill);
    const QPainterPath outer = flames.simplified();
    // The gradient's length of 1 matches the middle flame's height, so that flame goes from orange
    // at the base to light gold at its tip.
    QLinearGradient fire(0, 0, 0, -1);
    fire.setColorAt(0, QColor(255, 150, 40));
    fire.setColorAt(0.6, colour(kGold));
    fire.setColorAt(1, colour(kGoldLight));
    p.fillPath(outer, fire);
    p.strokePath(outer, outline());
    // The core is drawn last without an outline, over the middle tongue.
    p.fillPath(flamePath(0.16, 0.5, 0.02), QColor(255, 244, 200));
    p.restore();
}

} // namespace

// Any card id without a case here, including non-Grace cards, gets the grey in the default branch.
QColor graceColour(int card) {
    switch (card) {
    case AresAttack:
        return QColor(150, 32, 30);
    case ApollosChariot:
        return QColor(206, 124, 26);
    case ArtemisHunt:
        return QColor(52, 104, 86);
    case AphroditesKiss:
        return QColor(188, 72, 116);
    case AthenasDefense:
        return QColor(84, 104, 126);
    case DemetersHarvest:
        return QColor(156, 112, 38);
    case DionysusStumble:
        return QColor(106, 48, 118);
    case HadesUnderworld:
        return QColor(48, 44, 58);
    case HermesExchange:
        return QColor(54, 132, 182);
    case HephaestusForge:
        return QColor(150, 74, 28);
    case HerasSpite:
        return QColor(26, 114, 124);
    case PoseidonsTrident:
        return QColor(28, 74, 146);
    case ZeusStrike:
        return QColor(40, 46, 112);
    case HestiasHearth:
        return QColor(180, 64, 36);
    default:
        return QColor(90, 90, 90);
    }
}

// An id with no case draws nothing, but the save, restore and antialiasing hint still run. Pen
// widths set in emblem units scale with the transform.
void drawEmblem(QPainter &painter, int card, QPointF centre, qreal size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // After scaling, the emblem's unit square from -1 to 1 spans 2 x size around the centre. For
    // example, size 40 gives an emblem 80 pixels across.
    painter.scale(size, size);
    switch (card) {
    case AresAttack:
        drawSpears(painter);
        break;
    case ApollosChariot:
        drawWheel(painter);
        break;
    case ArtemisHunt:
        drawBow(painter);
        break;
    case AphroditesKiss:
        drawHeart(painter);
        break;
    case AthenasDefense:
        drawOwlShield(painter);
        break;
    case DemetersHarvest:
        drawWheat(painter);
        break;
    case DionysusStumble:
        drawGrapes(painter);
        break;
    case HadesUnderworld:
        drawGate(painter);
        break;
    case HermesExchange:
        drawCaduceus(painter);
        break;
    case HephaestusForge:
        drawHammerAnvil(painter);
        break;
    case HerasSpite:
        drawFeather(painter);
        break;
    case PoseidonsTrident:
        drawTrident(painter);
        break;
    case ZeusStrike:
        drawBolt(painter);
        break;
    case HestiasHearth:
        drawHearthFlame(painter);
        break;
    default:
        break;
    }
    // restore undoes the transform together with any pen, brush or other state the helpers
    // changed, so the caller's painter comes back as it was.
    painter.restore();
}

} // namespace omens::art
