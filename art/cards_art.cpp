/*
 * Paints every kind of card face in the card's own unit space and returns it as an image or draws
 * it into any rectangle. drawCard picks a painter routine from the card number. Most faces are
 * built in layers, each painted over the last: drawFrame lays the edge and ground, then corner
 * ornaments, the title banner, the central picture and the text box. Layout constants are shared
 * by all faces. The Grace title size is measured once and cached for the life of the program.
 */
#include "cards_art.h"

#include "motifs.h"
#include "palette.h"

#include "game/catalogue.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace omens::art {

namespace {

// Layout of every card, in the card's own units (286 x 400).
const QRectF kOuter(1, 1, kCardWidth - 2, kCardHeight - 2);
// The field sits 8 units inside the card edge; the gold rules in drawFrame sit a further 4 and 8
// units in.
const QRectF kField(8, 8, kCardWidth - 16, kCardHeight - 16);
const QRectF kBanner(22, 22, kCardWidth - 44, 54);
const QPointF kArtCentre(kCardWidth / 2.0, 186);
const QRectF kTextBox(26, 294, kCardWidth - 52, 84);
constexpr qreal kTitlePx = 27; // card titles, shrunk or condensed only when they must be
constexpr qreal kBannerNotch = 12;
// Matches the width drawBanner derives from its box only for the default kBanner; for the 286-unit
// card that is 242 − 24 − 6 = 212.
const qreal kBannerTextWidth = kBanner.width() - 2 * kBannerNotch - 6;

// The frame shared by the whole deck: dark edge, the card's own ground, gold rules.
void drawFrame(QPainter &p, const QBrush &field) {
    QPainterPath outer;
    // The dark edge is filled first and the field painted over it, so only an outer rim of the
    // edge gradient stays visible.
    outer.addRoundedRect(kOuter, 18, 18);
    QLinearGradient edge(0, 0, kCardWidth, kCardHeight);
    edge.setColorAt(0, colour(kBorderDark).lighter(130));
    edge.setColorAt(1, colour(kBorderDark));
    p.fillPath(outer, edge);
    QPainterPath inner;
    inner.addRoundedRect(kField, 12, 12);
    p.fillPath(inner, field);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(kGold), 2.4));
    p.drawRoundedRect(kField.adjusted(4, 4, -4, -4), 9, 9);
    p.setPen(QPen(colour(kGold, 200), 0.9));
    p.drawRoundedRect(kField.adjusted(8, 8, -8, -8), 6, 6);
}

// Small gold lozenges in the four corners of the field.
void drawCornerOrnaments(QPainter &p) {
    const QRectF r = kField.adjusted(15, 15, -15, -15);
    // The lozenges sit 23 units in from each card edge, just inside the second gold rule.
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.fillPath(starPath(c, 6, 2.2, 4), colour(kGold));
}

// One title size for all Grace cards: the largest at which the longest name fits the banner.
qreal graceTitlePx() {
    // The static lambda runs once, on the first call. It takes the smallest fitted size over every
    // Grace name. Because fit starts at kTitlePx and is only lowered by std::min, the result never
    // exceeds 27.
    static const qreal px = [] {
        qreal fit = kTitlePx;
        for (int card = kFirstGrace; card <= kLastGrace; ++card)
            fit = std::min(fit, fitPixelSize(pixelFont(kSerifCondensed, kTitlePx, QFont::Bold),
                                             cardName(card), kBannerTextWidth, kTitlePx, 16));
        return fit;
    }();
    return px;
}

// Builds a ribbon with pointed, slightly curved ends, shadows and fills it, then sets the title,
// choosing a font and size by trying wider options first.
void drawBanner(QPainter &p, const QString &title, const QRectF &box = kBanner) {
    QPainterPath banner;
    const qreal notch = kBannerNotch;
    banner.moveTo(box.left() + notch, box.top());
    banner.lineTo(box.right() - notch, box.top());
    // Each end is two quadratic curves meeting at the box's vertical centre on its outer edge. The
    // control points sit 0.2 notch in from that edge, so the ends bulge outward into a point.
    banner.quadTo(box.right() - notch * 0.2, box.center().y() - box.height() * 0.25, box.right(),
                  box.center().y());
    banner.quadTo(box.right() - notch * 0.2, box.center().y() + box.height() * 0.25,
                  box.right() - notch, box.bottom());
    banner.lineTo(box.left() + notch, box.bottom());
    banner.quadTo(box.left() + notch * 0.2, box.center().y() + box.height() * 0.25, box.left(),
                  box.center().y());
    banner.quadTo(box.left() + notch * 0.2, box.center().y() - box.height() * 0.25,
                  box.left() + notch, box.top());
    banner.closeSubpath();
    drawSoftShadow(p, banner, QPointF(0, 2), 3, QColor(0, 0, 0, 110));
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, colour(kParchmentLight).lighter(104));
    g.setColorAt(1, colour(kParchmentMid));
    p.fillPath(banner, g);
    p.strokePath(banner, QPen(colour(kGoldDeep), 2));

    // The title: serif bold where it fits, condensed where it does not, two lines at worst.
    // Grace cards all share one condensed size so that the set looks even.
    const qreal width = box.width() - 2 * notch - 6;
    // Grace is detected by comparing the title text against every Grace card name, not by card
    // number, so any title equal to a Grace name takes this path.
    bool grace = false;
    for (int card = kFirstGrace; card <= kLastGrace; ++card)
        grace = grace || title == cardName(card);
    // Grace titles use the shared cached size directly, with no width check or wrapping fallback.
    if (grace) {
        drawCentredText(p, box, title, pixelFont(kSerifCondensed, graceTitlePx(), QFont::Bold),
                        colour(kInk));
        return;
    }
    QFont font = pixelFont(kSerif, kTitlePx, QFont::Bold);
    // First attempt: serif bold, shrinking no lower than 24. If the measured width at the returned
    // size still exceeds the space, the condensed face is tried down to 19.
    qreal px = fitPixelSize(font, title, width, kTitlePx, kTitlePx - 3);
    if (QFontMetricsF(pixelFont(kSerif, px, QFont::Bold)).horizontalAdvance(title) > width) {
        font = pixelFont(kSerifCondensed, kTitlePx, QFont::Bold);
        px = fitPixelSize(font, title, width, kTitlePx, 19);
    }
    // The fitted size is truncated to whole pixels before the final width check.
    font.setPixelSize(int(px));
    if (QFontMetricsF(font).horizontalAdvance(title) <= width) {
        drawCentredText(p, box, title, font, colour(kInk));
        return;
    }
    // Last resort: wrap at condensed 20 px. Each line gets height box height / (lines + 0.2),
    // leaving 0.1 line above. With the 54-unit banner and two lines, that is about 24.5 per line,
    // starting 2.5 units down.
    font = pixelFont(kSerifCondensed, 20, QFont::Bold);
    const QStringList lines = wrapText(font, title, width);
    const qreal lineHeight = box.height() / (lines.size() + 0.2);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lineBox(box.left(), box.top() + lineHeight * (i + 0.1), box.width(),
                             lineHeight);
        drawCentredText(p, lineBox, lines[i], font, colour(kInk));
    }
}

// Draws the parchment panel at the card's foot and fits the rules text into it, centred line by
// line.
void drawTextBox(QPainter &p, const QString &text) {
    QPainterPath box;
    box.addRoundedRect(kTextBox, 8, 8);
    drawSoftShadow(p, box, QPointF(0, 2), 3, QColor(0, 0, 0, 90));
    QLinearGradient g(0, kTextBox.top(), 0, kTextBox.bottom());
    g.setColorAt(0, colour(kParchmentLight));
    g.setColorAt(1, colour(kParchmentMid));
    p.fillPath(box, g);
    p.strokePath(box, QPen(colour(kGoldDeep), 1.6));
    const qreal width = kTextBox.width() - 12;
    // Two lines at the full size, else three a little smaller, else smaller still.
    QFont font = pixelFont(kSerifCondensed, 20);
    QStringList lines = wrapText(font, text, width);
    // Trace: at 20 px more than two lines moves to 18 px. At 18 px up to three lines are accepted;
    // otherwise it moves to 16 px, which is used whatever the line count.
    for (qreal px : {18.0, 16.0}) {
        if (lines.size() <= (font.pixelSize() == 20 ? 2 : 3)) break;
        font = pixelFont(kSerifCondensed, px);
        lines = wrapText(font, text, width);
    }
    // Even out the lines: the narrowest width that still needs no more lines.
    for (qreal narrower = width - 4; narrower > width / 2; narrower -= 4) {
        const QStringList tighter = wrapText(font, text, narrower);
        if (tighter.size() > lines.size()) break;
        lines = tighter;
    }
    // The block of lines is centred vertically on the box's centre. Each line is 1.08 times the
    // font height.
    const qreal lineHeight = QFontMetricsF(font).height() * 1.08;
    const qreal top = kTextBox.center().y() - lineHeight * lines.size() / 2.0;
    for (int i = 0; i < lines.size(); ++i)
        drawCentredText(p,
                        QRectF(kTextBox.left(), top + i * lineHeight, kTextBox.width(), lineHeight),
                        lines[i], font, colour(kInk));
}

// The scattering is deterministic: the same count, seed and area always give the same sky.
// Separate seeds (seed, seed + 1, seed + 2) drive x, y and size, so they vary independently.
void drawStars(QPainter &p, int count, quint32 seed, const QRectF &area, const QColor &c) {
    for (int i = 0; i < count; ++i) {
        const qreal x = area.left() + valueNoise(i * 7.31 + 0.5, 1.7, seed) * area.width();
        const qreal y = area.top() + valueNoise(3.3, i * 5.17 + 0.5, seed + 1) * area.height();
        const qreal size = 1.0 + 2.6 * valueNoise(i * 1.9 + 0.3, i * 2.3 + 0.7, seed + 2);
        // Larger sizes become four-pointed stars with radii 1.6 and 0.5 × size; smaller ones are
        // round dots of diameter size.
        if (size > 2.8)
            p.fillPath(starPath(QPointF(x, y), size * 1.6, size * 0.5, 4), c);
        else {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(x, y), size * 0.5, size * 0.5);
        }
    }
}

// A gold-ringed disc holding a picture.
void drawMedallion(QPainter &p, QPointF centre, qreal radius, const QColor &ground) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    // The shadow goes down before the disc so the disc covers its inner part.
    drawSoftShadow(p, disc, QPointF(0, 3), 5, QColor(0, 0, 0, 130));
    // The gradient's centre is offset up and left, so the disc looks lit from the upper left.
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.3);
    g.setColorAt(0, ground.lighter(150));
    g.setColorAt(0.55, ground);
    g.setColorAt(1, ground.darker(150));
    p.fillPath(disc, g);
    p.setBrush(Qt::NoBrush);
    // The 5-wide ring centred at radius − 2.5 spans radius − 5 to radius. The two deep-gold lines
    // drawn next edge it exactly, and a faint line sits at radius − 9.
    p.setPen(QPen(colour(kGold), 5));
    p.drawEllipse(centre, radius - 2.5, radius - 2.5);
    p.setPen(QPen(colour(kGoldDeep), 1.2));
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(centre, radius - 5, radius - 5);
    p.setPen(QPen(colour(kGoldLight, 140), 0.8));
    p.drawEllipse(centre, radius - 9, radius - 9);
}

// Fills the field with pale marble and strokes seven wavy grey veins across it, clipped to the
// field.
void drawMarble(QPainter &p) {
    QLinearGradient g(0, 0, kCardWidth * 0.4, kCardHeight);
    g.setColorAt(0, colour(kMarble));
    g.setColorAt(1, colour(kMarble).darker(108));
    QPainterPath field;
    field.addRoundedRect(kField, 12, 12);
    p.fillPath(field, g);
    // Soft grey veins.
    p.save();
    p.setClipPath(field);
    for (int i = 0; i < 7; ++i) {
        QPainterPath vein;
        // Vein i starts near y = 30 + 58i, up to 20 lower by noise. Vein 0 is near 30, vein 6 near
        // 378, spreading them down the card.
        const qreal y = 30 + i * 58 + 20 * valueNoise(i * 3.1, 0.5, 77);
        // Each vein starts at x = −10 and runs in six segments to x = 330, past both field edges;
        // the clip trims the ends.
        vein.moveTo(-10, y);
        for (int k = 1; k <= 6; ++k) {
            const qreal x = k * 55.0;
            const qreal dy = (valueNoise(i * 2.0 + k * 0.7, 1.3, 91) - 0.5) * 70;
            vein.quadTo(x - 27, y + dy * 1.4, x, y + dy);
        }
        // Alpha cycles 30, 42, 54 with i % 3, and width alternates 0.8 and 2.0 with parity, so
        // neighbouring veins differ.
        p.strokePath(vein, QPen(QColor(120, 110, 100, 30 + 12 * (i % 3)), 0.8 + (i % 2) * 1.2));
    }
    // Restoring drops the clip so later layers can paint outside the field.
    p.restore();
}

void drawOmen(QPainter &p, int value) {
    // Value 8 is the "back" omen: a different sky, its numeral raised 12 units, and a turning
    // arrow and BACK ribbon added.
    const bool back = value == 8;
    const QColor sky = colour(back ? kOmenBack : kOmenField);
    QLinearGradient field(0, 0, 0, kCardHeight);
    field.setColorAt(0, sky.lighter(135));
    field.setColorAt(1, sky.darker(150));
    drawFrame(p, field);
    // Seeding by 1000 + value gives each omen its own but repeatable sky. The star area skips the
    // banner at the top and the text box at the bottom.
    drawStars(p, 34, 1000u + quint32(value), kField.adjusted(16, 80, -16, -110),
              colour(kGoldLight, 170));
    drawCornerOrnaments(p);
    drawBanner(p, cardName(value));

    const QPointF c = kArtCentre + QPointF(0, 2);
    drawLaurel(p, c, 96, colour(kGold, 200), colour(kGoldDeep, 220), 9);

    // The value itself, large, in embossed gold.
    const QString digits = QString::number(value);
    // Ten has two digits, so it gets a smaller face (120 against 150) to fit inside the laurel.
    const QFont font = pixelFont(kSerif, value == 10 ? 120 : 150, QFont::Bold);
    const QFontMetricsF fm(font);
    const qreal w = fm.horizontalAdvance(digits);
    QPainterPath numeral;
    // The numeral's left is shifted by half its advance, and the baseline is set half a cap height
    // below centre, so the digits sit centred on c both ways.
    numeral.addText(QPointF(c.x() - w / 2, c.y() + fm.capHeight() / 2 - (back ? 12 : 0)), font,
                    digits);
    drawSoftShadow(p, numeral, QPointF(3, 4), 4, QColor(0, 0, 0, 170));
    QLinearGradient gold(0, c.y() - 70, 0, c.y() + 70);
    gold.setColorAt(0, colour(kGoldLight));
    gold.setColorAt(0.5, colour(kGold));
    gold.setColorAt(1, colour(kGoldDeep).lighter(115));
    p.fillPath(numeral, gold);
    p.strokePath(numeral, QPen(colour(kInk, 200), 1.6));

    if (back) {
        // A sweeping arrow round the top of the 8, turning back, and the word itself.
        QPainterPath arc;
        // The ellipse is centred 13 units above c. The arc runs 150° counter-clockwise from 20°
        // (right of top) to 170° (left), sweeping over the numeral.
        const QRectF ring(c.x() - 76, c.y() - 88, 152, 150);
        arc.arcMoveTo(ring, 20);
        arc.arcTo(ring, 20, 150);
        QPainterPathStroker stroker;
        stroker.setWidth(9);
        stroker.setCapStyle(Qt::FlatCap);
        const QPainterPath band = stroker.createStroke(arc);
        QPointF end;
        {
            QPainterPath probe;
            probe.arcMoveTo(ring, 170);
            end = probe.currentPosition();
        }
        QPainterPath head;
        head.moveTo(end + QPointF(-4, 22));
        head.lineTo(end + QPointF(-18, -8));
        head.lineTo(end + QPointF(12, -6));
        head.closeSubpath();
        // Uniting band and head makes one outline, so the shadow and ink stroke show no seam where
        // they overlap.
        QPainterPath arrow = band.united(head);
        drawSoftShadow(p, arrow, QPointF(2, 3), 3, QColor(0, 0, 0, 150));
        p.fillPath(arrow, colour(kGoldLight));
        p.strokePath(arrow, QPen(colour(kInk, 200), 1.2));
        const QRectF ribbon(c.x() - 58, c.y() + 52, 116, 32);
        QPainterPath tag;
        tag.addRoundedRect(ribbon, 6, 6);
        p.fillPath(tag, colour(kMarble));
        p.strokePath(tag, QPen(colour(kGoldDeep), 1.5));
        drawCentredText(p, ribbon, QStringLiteral("BACK"), pixelFont(kSans, 24, QFont::Bold),
                        colour(kOmenBack).darker(130));
    }
    // The text box comes last so it sits over the lower stars.
    drawTextBox(p, cardLine(value));
}

// Grace faces put a medallion in the card's Grace colour behind the card's emblem, on a marbled
// ground.
void drawGrace(QPainter &p, int card) {
    drawFrame(p, colour(kMarble));
    drawMarble(p);
    drawCornerOrnaments(p);
    drawBanner(p, cardName(card));
    drawMedallion(p, kArtCentre, 98, graceColour(card));
    drawEmblem(p, card, kArtCentre, 70);
    drawTextBox(p, cardLine(card));
}

// A hero's bust in a Corinthian helmet, facing right, in a unit box scaled by size.
void drawHeroBust(QPainter &p, QPointF centre, qreal size, int seat) {
    // Coordinates are in a unit box about ±1 around the centre, scaled by size. Pen widths scale
    // too: with size 82, the 0.022 outline is about 1.8 card units.
    p.save();
    p.translate(centre);
    p.scale(size, size);
    const QColor team = colour(kSeatColour[seat]);
    const QColor deep = colour(kSeatDeep[seat]);
    const QPen line(colour(kInk, 230), 0.022, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QLinearGradient bronze(-0.5, -0.7, 0.5, 0.5);
    bronze.setColorAt(0, QColor(236, 190, 120));
    bronze.setColorAt(0.45, QColor(184, 122, 58));
    bronze.setColorAt(1, QColor(104, 62, 28));
    const QColor bronzeLine(90, 52, 22);

    // Cloak over both shoulders, the bronze cuirass between, a brooch at the shoulder.
    QPainterPath cloak;
    // Shapes are layered back to front: cloak, cuirass, neck and beard, crest, then the helmet
    // over the crest's base and the top of the neck.
    cloak.moveTo(-1.0, 1.0);
    cloak.cubicTo(-0.96, 0.66, -0.66, 0.48, -0.26, 0.46);
    cloak.lineTo(0.34, 0.46);
    cloak.cubicTo(0.7, 0.48, 0.96, 0.66, 1.0, 1.0);
    cloak.closeSubpath();
    QLinearGradient cloakShade(0, 0.45, 0, 1.0);
    cloakShade.setColorAt(0, team.lighter(112));
    cloakShade.setColorAt(1, deep);
    p.fillPath(cloak, cloakShade);
    p.strokePath(cloak, line);
    QPainterPath cuirass;
    cuirass.moveTo(-0.42, 1.0);
    cuirass.cubicTo(-0.46, 0.74, -0.36, 0.54, -0.1, 0.52);
    cuirass.lineTo(0.24, 0.52);
    cuirass.cubicTo(0.48, 0.54, 0.54, 0.74, 0.5, 1.0);
    cuirass.closeSubpath();
    p.fillPath(cuirass, bronze);
    p.strokePath(cuirass, line);
    QPainterPath chest;
    chest.moveTo(-0.26, 0.76);
    chest.quadTo(-0.1, 0.66, 0.04, 0.78);
    chest.quadTo(0.18, 0.66, 0.34, 0.76);
    p.strokePath(chest, QPen(bronzeLine, 0.025));
    p.setPen(line);
    p.setBrush(colour(kGoldLight));
    p.drawEllipse(QPointF(-0.5, 0.6), 0.07, 0.07);

    // Neck and beard below the cheek guard.
    QPainterPath neck;
    neck.addRect(QRectF(-0.16, 0.2, 0.32, 0.36));
    p.fillPath(neck, QColor(196, 142, 104));
    QPainterPath beard;
    beard.moveTo(0.02, 0.34);
    beard.cubicTo(0.12, 0.6, 0.34, 0.6, 0.42, 0.42);
    beard.lineTo(0.3, 0.36);
    beard.closeSubpath();
    p.fillPath(beard, QColor(70, 44, 28));

    // Crest of horsehair in the seat's colour, on its holder, sweeping down the back.
    QPainterPath crest;
    crest.moveTo(0.34, -0.56);
    crest.cubicTo(0.34, -1.06, -0.5, -1.12, -0.84, -0.6);
    crest.cubicTo(-0.98, -0.36, -0.94, -0.06, -0.8, 0.16);
    crest.cubicTo(-0.74, -0.16, -0.56, -0.5, -0.24, -0.62);
    crest.cubicTo(0.0, -0.7, 0.2, -0.66, 0.34, -0.56);
    crest.closeSubpath();
    QLinearGradient crestShade(0, -1.05, 0, 0.1);
    crestShade.setColorAt(0, team.lighter(135));
    crestShade.setColorAt(0.6, team);
    crestShade.setColorAt(1, deep);
    p.fillPath(crest, crestShade);
    p.strokePath(crest, line);
    // Fourteen strands are spaced 128/13 ≈ 9.85° apart from 196° to 324°. They are drawn as radial
    // strokes between two ellipses round (−0.24, −0.34). Sine is negative across that range, so
    // every strand lies above that point, over the crest.
    for (int i = 0; i < 14; ++i) {
        const qreal t = i / 13.0;
        const qreal a = qDegreesToRadians(196 + t * 128);
        QPainterPath hair;
        hair.moveTo(-0.24 + std::cos(a) * 0.46, -0.34 + std::sin(a) * 0.4);
        hair.lineTo(-0.24 + std::cos(a) * 0.66, -0.34 + std::sin(a) * 0.6);
        p.strokePath(hair, QPen(deep, 0.016, Qt::SolidLine, Qt::RoundCap));
    }
    QPainterPath holder;
    holder.moveTo(0.22, -0.58);
    holder.quadTo(-0.1, -0.74, -0.44, -0.5);
    p.strokePath(holder, QPen(bronzeLine, 0.05, Qt::SolidLine, Qt::RoundCap));

    // The helmet: dome, brow, nose guard, cheek guard reaching the chin, flared neck guard.
    QPainterPath helmet;
    helmet.moveTo(-0.56, 0.38);
    helmet.cubicTo(-0.6, 0.0, -0.52, -0.56, -0.04, -0.6);
    helmet.cubicTo(0.32, -0.62, 0.5, -0.36, 0.5, -0.14);
    helmet.lineTo(0.54, 0.16);
    helmet.quadTo(0.5, 0.22, 0.44, 0.2);
    helmet.lineTo(0.44, 0.36);
    helmet.quadTo(0.3, 0.42, 0.2, 0.36);
    helmet.quadTo(0.1, 0.2, 0.02, 0.3);
    helmet.lineTo(-0.2, 0.3);
    helmet.quadTo(-0.36, 0.44, -0.56, 0.38);
    helmet.closeSubpath();
    p.fillPath(helmet, bronze);
    p.strokePath(helmet, line);
    // The almond eye opening behind the nose guard.
    QPainterPath eye;
    eye.moveTo(0.46, -0.08);
    eye.quadTo(0.3, -0.16, 0.12, -0.06);
    eye.quadTo(0.3, 0.04, 0.46, 0.0);
    eye.closeSubpath();
    p.fillPath(eye, colour(kInk, 240));
    // Raised brow and a rim along the cheek guard.
    QPainterPath brow;
    brow.moveTo(-0.5, -0.14);
    brow.cubicTo(-0.2, -0.24, 0.2, -0.24, 0.5, -0.16);
    p.strokePath(brow, QPen(bronzeLine, 0.035, Qt::SolidLine, Qt::RoundCap));
    QPainterPath rim;
    rim.moveTo(0.12, 0.06);
    rim.quadTo(0.08, 0.22, 0.2, 0.3);
    p.strokePath(rim, QPen(bronzeLine, 0.025, Qt::SolidLine, Qt::RoundCap));
    // Highlight on the dome.
    QPainterPath glint;
    glint.moveTo(-0.36, -0.3);
    glint.quadTo(-0.26, -0.5, 0.0, -0.52);
    p.strokePath(glint, QPen(QColor(255, 240, 210, 200), 0.04, Qt::SolidLine, Qt::RoundCap));
    p.restore();
}

// Hero faces use the seat's colours: a gradient ground, faint rays, and a parchment medallion
// framing the seat-coloured bust.
void drawHero(QPainter &p, int seat) {
    const QColor team = colour(kSeatColour[seat]);
    QLinearGradient field(0, 0, 0, kCardHeight);
    field.setColorAt(0, team.lighter(125));
    field.setColorAt(1, colour(kSeatDeep[seat]));
    drawFrame(p, field);
    // Rays from behind the medallion.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(kField.adjusted(4, 4, -4, -4), 9, 9);
    p.setClipPath(clip);
    // There are 24 wedges, each 7° wide, every 15°, reaching 400 units so they cover the field.
    // The clip keeps them inside the inner gold rule.
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(i * 15.0);
        const qreal b = qDegreesToRadians(i * 15.0 + 7.0);
        QPainterPath ray;
        ray.moveTo(kArtCentre);
        ray.lineTo(kArtCentre + QPointF(std::cos(a), std::sin(a)) * 400);
        ray.lineTo(kArtCentre + QPointF(std::cos(b), std::sin(b)) * 400);
        ray.closeSubpath();
        p.fillPath(ray, QColor(255, 255, 255, 26));
    }
    p.restore();
    drawCornerOrnaments(p);
    drawBanner(p, seatColourName(seat) + QStringLiteral(" Hero"));
    drawMedallion(p, kArtCentre, 98, colour(kParchmentLight).darker(104));
    p.save();
    QPainterPath inside;
    inside.addEllipse(kArtCentre, 88, 88);
    // The 88-unit clip sits just inside the medallion's innermost line at 98 − 9 = 89, so the bust
    // never spills over the gold ring.
    p.setClipPath(inside);
    drawHeroBust(p, kArtCentre + QPointF(0, 6), 82, seat);
    p.restore();
    // The hero's rules text is looked up by card number, kFirstHero + seat.
    drawTextBox(p, cardLine(kFirstHero + seat));
}

// Victory and Bonus coins share one design: gold with a temple for victory, silver with a
// five-point star for bonus.
void drawCoin(QPainter &p, bool victory) {
    const QColor ground = victory ? QColor(30, 52, 110) : QColor(58, 64, 78);
    QLinearGradient field(0, 0, 0, kCardHeight);
    field.setColorAt(0, ground.lighter(140));
    field.setColorAt(1, ground.darker(140));
    drawFrame(p, field);
    drawStars(p, 26, victory ? 7u : 8u, kField.adjusted(16, 80, -16, -20), colour(kGoldLight, 140));
    drawCornerOrnaments(p);
    drawBanner(p, victory ? QStringLiteral("Victory") : QStringLiteral("Bonus"));

    const QPointF c(kCardWidth / 2.0, 232);
    const qreal r = 108;
    const QColor metal = colour(victory ? kGold : kSilver);
    const QColor light = victory ? colour(kGoldLight) : QColor(244, 246, 250);
    const QColor dark = colour(victory ? kGoldDeep : kSilverDeep);
    QPainterPath coin;
    coin.addEllipse(c, r, r);
    drawSoftShadow(p, coin, QPointF(4, 6), 7, QColor(0, 0, 0, 160));
    QRadialGradient face(c - QPointF(r * 0.35, r * 0.4), r * 1.5);
    face.setColorAt(0, light);
    face.setColorAt(0.45, metal);
    face.setColorAt(1, dark);
    p.fillPath(coin, face);
    // Milled rim.
    p.setPen(QPen(dark, 1.2));
    // There are 90 ticks, one every 4°, each from r − 7 to r − 1, inside the outer rim line drawn
    // next.
    for (int i = 0; i < 90; ++i) {
        const qreal a = qDegreesToRadians(i * 4.0);
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * (r - 7), c + d * (r - 1));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark, 2));
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r - 9, r - 9);
    p.setPen(QPen(light, 1));
    p.drawEllipse(c, r - 11, r - 11);
    drawLaurel(p, c, r * 0.72, metal.darker(108), dark, 8);
    if (victory) {
        drawTemple(p, QRectF(c.x() - 34, c.y() - 34, 68, 58), light, dark, metal, 4);
    } else {
        const QPainterPath star = starPath(c + QPointF(0, -4), 34, 14, 5);
        p.fillPath(star, light);
        p.strokePath(star, QPen(dark, 2));
    }
    // A soft sheen across the face.
    QLinearGradient sheen(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillPath(coin, sheen);
}

// The back is a red field with a gold lattice, a Greek key border, and the game emblem over a name
// plate.
void drawCardBack(QPainter &p) {
    QLinearGradient field(0, 0, kCardWidth, kCardHeight);
    field.setColorAt(0, colour(kCardBackRed).lighter(120));
    field.setColorAt(1, colour(kCardBackRed).darker(130));
    drawFrame(p, field);
    const QRectF inner = kField.adjusted(14, 14, -14, -14);
    // A lattice of gold lozenges.
    p.save();
    QPainterPath clip;
    clip.addRect(inner);
    p.setClipPath(clip);
    p.setPen(QPen(colour(kGold, 110), 1.1));
    const qreal step = 26;
    // Starting at −400 and ending past 286 + 400 guarantees both diagonal families cross the whole
    // card; the clip trims them to the inner rectangle.
    for (qreal x = -kCardHeight; x < kCardWidth + kCardHeight; x += step) {
        p.drawLine(QPointF(x, 0), QPointF(x + kCardHeight, kCardHeight));
        p.drawLine(QPointF(x, kCardHeight), QPointF(x + kCardHeight, 0));
    }
    for (qreal y = step / 2; y < kCardHeight; y += step)
        for (qreal x = 0; x < kCardWidth + step; x += step) {
            // Alternate rows are offset by half a step: y = 13, 39, 65 give y/26 = 0.5, 1.5, 2.5,
            // so shifts 0, 13, 0.
            const qreal shift = std::fmod(y / step, 2.0) < 1.0 ? 0 : step / 2;
            p.fillPath(starPath(QPointF(x + shift + 7, y), 2.6, 1.0, 4), colour(kGoldLight, 150));
        }
    p.restore();
    drawMeanderBorder(p, inner, 18, colour(kGold), colour(kCardBackRed).darker(140));
    // The game's emblem: a temple in a laurel wreath, on a dark medallion.
    const QPointF c(kCardWidth / 2.0, kCardHeight / 2.0 - 8);
    drawMedallion(p, c, 82, QColor(26, 44, 96));
    drawLaurel(p, c, 62, colour(kGold), colour(kGoldDeep), 7);
    drawTemple(p, QRectF(c.x() - 30, c.y() - 30, 60, 52), colour(kMarble), colour(kInk),
               colour(kGold), 4);
    const QRectF name(36, c.y() + 96, kCardWidth - 72, 34);
    QPainterPath plate;
    plate.addRoundedRect(name, 6, 6);
    p.fillPath(plate, colour(kBorderDark, 220));
    p.strokePath(plate, QPen(colour(kGold), 1.4));
    // The title is fitted in serif bold between 20 and 12 px to the plate width less 16 units of
    // margin.
    drawCentredText(
        p, name, QStringLiteral("Omens & Graces"),
        pixelFont(kSerif,
                  fitPixelSize(pixelFont(kSerif, 20, QFont::Bold), QStringLiteral("Omens & Graces"),
                               name.width() - 16, 20, 12),
                  QFont::Bold),
        colour(kGoldLight));
}

void drawSendTo(QPainter &p, int seat) {
    const QColor tint = colour(kSeatTint[seat]);
    QLinearGradient field(0, 0, 0, kCardHeight);
    field.setColorAt(0, tint.lighter(110));
    field.setColorAt(1, tint.darker(112));
    drawFrame(p, field);
    drawCornerOrnaments(p);
    drawBanner(p, QStringLiteral("Send to ") + seatColourName(seat));

    // The seat: a large piece of its colour standing on a plinth.
    const QPointF seatCentre(kCardWidth / 2.0 + 34, 212);
    const qreal r = 50;
    QPainterPath plinth;
    plinth.addEllipse(seatCentre + QPointF(0, r * 0.9), r * 1.25, r * 0.32);
    p.fillPath(plinth, QColor(0, 0, 0, 60));
    QPainterPath ball;
    ball.addEllipse(seatCentre, r, r);
    drawSoftShadow(p, ball, QPointF(3, 5), 5, QColor(0, 0, 0, 140));
    QRadialGradient body(seatCentre, r, seatCentre - QPointF(r * 0.38, r * 0.42));
    body.setColorAt(0, colour(kSeatColour[seat]).lighter(175));
    body.setColorAt(0.4, colour(kSeatColour[seat]).lighter(110));
    body.setColorAt(0.85, colour(kSeatColour[seat]));
    body.setColorAt(1, colour(kSeatDeep[seat]));
    p.fillPath(ball, body);
    p.strokePath(ball, QPen(colour(kSeatDeep[seat]).darker(120), 2));

    // A bold arrow sweeping down into it.
    QPainterPath curve;
    curve.moveTo(48, 118);
    curve.quadTo(70, 232, seatCentre.x() - r - 24, seatCentre.y() + 4);
    QPainterPathStroker stroker;
    stroker.setWidth(16);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath arrow = stroker.createStroke(curve);
    // The arrowhead's tip stops 4 units short of the ball's left edge. The stroked curve ends 20
    // units before that, so the head covers its round cap.
    const QPointF tip(seatCentre.x() - r - 4, seatCentre.y() + 6);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + QPointF(-34, -24));
    head.lineTo(tip + QPointF(-30, 26));
    head.closeSubpath();
    arrow = arrow.united(head);
    drawSoftShadow(p, arrow, QPointF(2, 3), 3, QColor(0, 0, 0, 120));
    QLinearGradient ink(0, 110, 0, 240);
    ink.setColorAt(0, colour(kGoldLight));
    ink.setColorAt(1, colour(kGold));
    p.fillPath(arrow, ink);
    p.strokePath(arrow, QPen(colour(kInk, 220), 1.6));
    // The instruction text is built from the seat's colour name.
    drawTextBox(p, QStringLiteral("Double-click a card to send it to ") + seatColourName(seat));
}

// An empty card place: a translucent dashed outline with a faint emblem, and no frame or banner.
void drawEmptyPlace(QPainter &p) {
    QPainterPath place;
    place.addRoundedRect(kField, 14, 14);
    p.fillPath(place, QColor(0, 0, 0, 34));
    QPen dash(QColor(255, 255, 255, 150), 3, Qt::DashLine, Qt::RoundCap);
    dash.setDashPattern({4, 3});
    p.strokePath(place, dash);
    // The whole emblem is painted at 25% opacity. Opacity is reset before returning so nothing
    // painted afterwards with this painter inherits it.
    p.setOpacity(0.25);
    drawLaurel(p, kArtCentre + QPointF(0, 14), 70, Qt::white, QColor(255, 255, 255), 8);
    drawTemple(p, QRectF(kArtCentre.x() - 32, kArtCentre.y() - 16, 64, 56), Qt::white,
               QColor(255, 255, 255), Qt::white, 4);
    p.setOpacity(1.0);
}

} // namespace

// Maps card units onto target with separate x and y scales, so a target of another aspect
// stretches the card. save/restore gives the caller back its painter state. Card numbers matching
// no branch draw nothing.
void drawCard(QPainter &painter, const QRectF &target, int card) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kCardWidth, target.height() / kCardHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // kNoCard is tested first. Send markers are the four consecutive numbers from
    // kFirstSendMarker, one per seat.
    if (card == kNoCard)
        drawEmptyPlace(painter);
    else if (isOmen(card))
        drawOmen(painter, card);
    else if (isGrace(card))
        drawGrace(painter, card);
    else if (isHero(card))
        drawHero(painter, card - kFirstHero);
    else if (card == kVictoryCoin || card == kBonusCoin)
        drawCoin(painter, card == kVictoryCoin);
    else if (card == kCardBack)
        drawCardBack(painter);
    else if (card >= kFirstSendMarker && card < kFirstSendMarker + 4)
        drawSendTo(painter, card - kFirstSendMarker);
    painter.restore();
}

QImage renderCard(int card) {
    // One pixel per card unit. The transparent fill keeps the area outside the rounded corners
    // see-through.
    QImage image(kCardWidth, kCardHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawCard(painter, QRectF(0, 0, kCardWidth, kCardHeight), card);
    painter.end();
    return image;
}

} // namespace omens::art
