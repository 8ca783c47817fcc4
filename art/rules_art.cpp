/*
 * Renders the rule book's pages as images from a small line-based markup. parsePage turns a page's
 * text into a title and blocks (paragraphs, headings, bullets, card entries and figures). wordsOf
 * and layoutWords break block text into justified lines that carry bold runs. flowAll stacks the
 * blocks down the page and lets text run beside a figure placed at one side. renderRulePage first
 * runs flowAll with no painter at falling body sizes to find the largest size that fits, then
 * paints the frame, title, blocks and page number at that size; page 0 gets the cover instead, and
 * rulePagePlainText reads the same markup back as plain sentences.
 */
#include "rules_art.h"

#include "board_art.h"
#include "cards_art.h"
#include "motifs.h"
#include "palette.h"

#include "game/catalogue.h"
#include "game/cells.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace omens::art {

namespace {

// The text block of a page and its frame, in page pixels.
constexpr qreal kMarginX = 112;
// Vertical room for the blocks: renderRulePage measures the page against kBodyBottom - kBodyTop
// and then draws from kBodyTop.
constexpr qreal kBodyTop = 236;
constexpr qreal kBodyBottom = 1268;
constexpr qreal kBodyWidth = kPageWidth - 2 * kMarginX;
// A bullet's text starts this far right of its span's left edge, and its star sits inside the
// indent, 10 pixels from that edge.
constexpr qreal kBulletIndent = 34;

// The piece of the board shown by "[figure: board]": the central cross and the bridge 5-12,
// in design units.
const QRectF kBoardDetail(193, 380, 430, 430);
// Side of a board figure across the page; a board figure at one side uses kBoardBesideSize
// instead.
constexpr qreal kBoardFigureSize = 380;
// Only the width is fixed; cardFigureHeight derives the height from the card's own proportions.
constexpr qreal kCardFigureWidth = 164;
// The colour diagram of "[figure: home]".
constexpr qreal kHomeFigureHeight = 160;
// The small card beside a "[card N]" paragraph, and the room between it and the text.
constexpr qreal kEntryCardWidth = 104;
constexpr qreal kEntryCardGap = 24;

// The front cover: where its words stand.
constexpr qreal kCoverWordsTop = 1000;
// Page 0's paragraphs must fit the 136 pixels between these two heights at the chosen body size.
constexpr qreal kCoverWordsBottom = 1136;

// What one block of a page is; a block is made from one markup line or from several joined lines.
enum class BlockKind {
    Paragraph,
    Heading,
    Bullet,
    CardEntry,
    BoardFigure,
    HomeFigure,
    CardFigures
};

// Where a figure stands: across the text block, or at one side with the text running beside it.
enum class Side { Across, Left, Right };

// side matters only for board and card figures, because the parser rejects a home figure at a
// side.
struct Block {
    BlockKind kind = BlockKind::Paragraph;
    QString text;           // paragraphs, headings, bullets and card entries
    std::vector<int> cards; // card figures, side by side; the card of a card entry
    Side side = Side::Across;
};

// These three kinds get wider gaps in flowAll, and when they stand across the page they wait below
// any figure at the side.
bool isFigure(BlockKind kind) {
    return kind == BlockKind::BoardFigure || kind == BlockKind::HomeFigure ||
           kind == BlockKind::CardFigures;
}

// A word whose text begins with U+200B follows the previous word with no space between them.
struct Word {
    QString text;
    bool bold = false;
};

struct ParsedPage {
    QString title;
    std::vector<Block> blocks;
};

// Reads a page's text into its title and blocks; returns an error message or nothing.
std::optional<QString> parsePage(const QString &source, ParsedPage &page) {
    // Every line is trimmed, so indentation never matters and a line of spaces counts as blank.
    QStringList lines = source.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    // The first non-blank line becomes the title, whatever it holds.
    if (lines.isEmpty()) return QStringLiteral("the page has no title line");
    page.title = lines.takeFirst();

    // Capture 1 names the figure, capture 2 is a card's number and capture 4 an optional side; the
    // card prefix is already tested, so the bare "home" alternative is what leads to a HomeFigure.
    static const QRegularExpression figure(
        QStringLiteral(R"(^\[figure:\s*(board|home|card\s+(\d+))(\s+(left|right))?\s*\]$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entry(QStringLiteral(R"(^\[card\s+(\d+)\]\s*(.*)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Every push_back below either clears open or points it at the new back, so open never refers
    // to an element moved by the vector's growth.
    Block *open = nullptr; // the paragraph or bullet that following lines continue
    for (const QString &line : lines) {
        // A blank line ends the paragraph, bullet or card entry being continued.
        if (line.isEmpty()) {
            open = nullptr;
            continue;
        }
        // Figure lines are checked before "[card", so "[figure: card 3]" is a figure and "[card
        // 3]" is a card entry.
        if (line.startsWith(QLatin1String("[figure"), Qt::CaseInsensitive)) {
            const QRegularExpressionMatch m = figure.match(line);
            if (!m.hasMatch())
                return QStringLiteral("unknown figure \"%1\" (use [figure: board], "
                                      "[figure: home] or [figure: card N])")
                    .arg(line);
            // A figure closes any open text, so the next plain line begins a new paragraph.
            open = nullptr;
            const QString where = m.captured(4).toLower();
            const Side side = where == QLatin1String("left")    ? Side::Left
                              : where == QLatin1String("right") ? Side::Right
                                                                : Side::Across;
            if (m.captured(1).compare(QLatin1String("board"), Qt::CaseInsensitive) == 0) {
                page.blocks.push_back({BlockKind::BoardFigure, {}, {}, side});
                continue;
            }
            if (m.captured(1).startsWith(QLatin1String("home"), Qt::CaseInsensitive)) {
                if (side != Side::Across)
                    return QStringLiteral("\"%1\": the home figure stands across the page")
                        .arg(line);
                page.blocks.push_back({BlockKind::HomeFigure, {}, {}});
                continue;
            }
            // Card figures accept 0 as a number, whereas card entries start at 1.
            const int card = m.captured(2).toInt();
            if (card < 0 || card >= kPictureCount)
                return QStringLiteral("no card %1 for \"%2\"").arg(card).arg(line);
            // Consecutive card figures with the same side join one block: shown side by side when
            // across, stacked when at a side.
            if (!page.blocks.empty() && page.blocks.back().kind == BlockKind::CardFigures &&
                page.blocks.back().side == side)
                page.blocks.back().cards.push_back(card);
            else
                page.blocks.push_back({BlockKind::CardFigures, {}, {card}, side});
            continue;
        }
        if (line.startsWith(QLatin1String("[card"), Qt::CaseInsensitive)) {
            const QRegularExpressionMatch m = entry.match(line);
            // A "[card" line that fails the pattern gets -1 and is reported like an out-of-range
            // number.
            const int card = m.hasMatch() ? m.captured(1).toInt() : -1;
            if (card < 1 || card >= kPictureCount)
                return QStringLiteral("no card for \"%1\" (use [card N] with N from 1 to %2)")
                    .arg(line)
                    .arg(kPictureCount - 1);
            // The rest of the line is the entry's text, and later lines continue it until a blank
            // line or a new block.
            page.blocks.push_back({BlockKind::CardEntry, m.captured(2).trimmed(), {card}});
            open = &page.blocks.back();
            continue;
        }
        // "## " needs the space; "##Title" falls through and becomes ordinary text.
        if (line.startsWith(QLatin1String("## "))) {
            page.blocks.push_back({BlockKind::Heading, line.mid(3).trimmed(), {}});
            open = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("- "))) {
            page.blocks.push_back({BlockKind::Bullet, line.mid(2).trimmed(), {}});
            open = &page.blocks.back();
            continue;
        }
        // A plain line after open text is joined to it with one space, so a paragraph may span
        // several source lines.
        if (open) {
            open->text += QLatin1Char(' ') + line;
            continue;
        }
        page.blocks.push_back({BlockKind::Paragraph, line, {}});
        open = &page.blocks.back();
    }
    return std::nullopt;
}

// Splits text into words, following **bold** marks.
std::vector<Word> wordsOf(const QString &text) {
    std::vector<Word> words;
    bool bold = false;
    // Parts alternate plain and bold, starting plain: "a **b** c" gives "a ", "b", " c" and the
    // middle part is bold.
    const QStringList parts = text.split(QStringLiteral("**"));
    for (int i = 0; i < parts.size(); ++i) {
        bold = (i % 2) == 1;
        const QString &part = parts[i];
        // A bold run glued to the following text ("**Omen**s") keeps the glue.
        const bool gluedStart = i > 0 && !words.empty() && !part.isEmpty() &&
                                !part.front().isSpace() && !parts[i - 1].isEmpty() &&
                                !parts[i - 1].back().isSpace();
        const QStringList pieces = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int k = 0; k < pieces.size(); ++k) {
            if (k == 0 && gluedStart) {
                words.push_back({pieces[k], bold});
                words.back().text.prepend(QChar(0x200B)); // marks "no space before"
            } else {
                words.push_back({pieces[k], bold});
            }
        }
    }
    return words;
}

struct Type {
    QFont body;
    QFont bold;
    QFont heading;
    qreal lineHeight;
    qreal paragraphGap;
};

// Example at 24 px: line height round(32.16) = 32, paragraph gap round(14.88) = 15 and headings at
// 27.84 px.
Type typeAt(qreal px) {
    Type t;
    t.body = pixelFont(kSerif, px);
    t.bold = pixelFont(kSerif, px, QFont::Bold);
    t.heading = pixelFont(kSerif, px * 1.16, QFont::Bold);
    t.lineHeight = std::round(px * 1.34);
    t.paragraphGap = std::round(px * 0.62);
    return t;
}

// x is measured from the left edge of the line, which the caller supplies when drawing.
struct LaidWord {
    QString text;
    bool bold;
    qreal x;
};
using Line = std::vector<LaidWord>;

// The zero-width space put in by wordsOf is only a marker; shown strips it before any text is
// measured or drawn.
bool glued(const QString &word) {
    return word.startsWith(QChar(0x200B));
}
QString shown(const QString &word) {
    return glued(word) ? word.mid(1) : word;
}

// Breaks words into lines, line i no wider than lineWidth(i), justified except for the last line.
std::vector<Line> layoutWords(const std::vector<Word> &words, const Type &type,
                              const std::function<qreal(int)> &lineWidth, bool justify) {
    // Width is measured with the bold or body font per word, and the gap between words is the body
    // font's space.
    const QFontMetricsF body(type.body);
    const QFontMetricsF bold(type.bold);
    const qreal space = body.horizontalAdvance(QLatin1Char(' '));
    auto widthOf = [&](const Word &w) {
        return (w.bold ? bold : body).horizontalAdvance(shown(w.text));
    };
    // Greedy filling: each word goes on the current row unless it would overflow lineWidth for
    // that row's index, and a glued word never starts a row even if it overflows.
    std::vector<std::vector<const Word *>> rows(1);
    qreal used = 0;
    for (const Word &w : words) {
        const qreal ww = widthOf(w);
        const qreal gap = rows.back().empty() || glued(w.text) ? 0 : space;
        if (!rows.back().empty() && used + gap + ww > lineWidth(int(rows.size()) - 1) &&
            !glued(w.text)) {
            rows.emplace_back();
            used = 0;
        }
        used += (rows.back().empty() ? 0 : gap) + ww;
        rows.back().push_back(&w);
    }
    std::vector<Line> lines;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto &row = rows[r];
        // A row is empty only when there are no words at all, which yields no lines and a height
        // of zero.
        if (row.empty()) continue;
        qreal natural = 0;
        int gaps = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const bool gapBefore = i > 0 && !glued(row[i]->text);
            natural += widthOf(*row[i]) + (gapBefore ? space : 0);
            gaps += gapBefore ? 1 : 0;
        }
        const bool last = r + 1 == rows.size();
        // The spare width is shared among the gaps; a 400-pixel line whose words need 360 with 4
        // gaps gets 10 extra pixels per gap.
        qreal extra = (justify && !last && gaps > 0) ? (lineWidth(int(r)) - natural) / gaps : 0;
        // A line that would gape is better left ragged.
        if (extra > space * 3) extra = 0;
        Line line;
        qreal x = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const bool gapBefore = i > 0 && !glued(row[i]->text);
            if (gapBefore) x += space + extra;
            line.push_back({shown(row[i]->text), row[i]->bold, x});
            x += widthOf(*row[i]);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

const QImage &boardForFigures() {
    // The board is rendered once at 1000 pixels, on first use, and shared by every board figure
    // after that.
    static const QImage board = renderBoard(1000);
    return board;
}

// Keeps the card's aspect ratio at the figure width; entryCardHeight does the same at the entry
// width.
qreal cardFigureHeight() {
    return kCardFigureWidth * kCardHeight / kCardWidth;
}

qreal entryCardHeight() {
    return kEntryCardWidth * kCardHeight / kCardWidth;
}

// Maps a point of the board's design units into a figure box showing the given detail.
QPointF onFigure(const QRectF &box, const QRectF &detail, QPointF design) {
    // Linear map from the detail rectangle to the box; with a 380-pixel box and the 430-unit
    // detail from 193, design x 408 lands at box.left() + 215 * 380 / 430 = left + 190.
    return QPointF(box.left() + (design.x() - detail.left()) * box.width() / detail.width(),
                   box.top() + (design.y() - detail.top()) * box.height() / detail.height());
}

QPointF designCentre(int cell) {
    const CellCentre c = cellCentre(cell);
    return QPointF(c.x, c.y);
}

// A piece of the seat's colour standing on a point, drawn from the pieces' own picture.
void drawPiece(QPainter &p, int seat, QPointF centre, qreal size) {
    // The ball is rendered at twice the drawn size and scaled down into a size-by-size square
    // centred on the point.
    const QImage ball = renderBall(seat, int(std::lround(size * 2)));
    p.drawImage(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), ball);
}

// A small numbered disc marking one step of a move.
void drawStepMark(QPainter &p, QPointF centre, int step, qreal radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    p.fillPath(disc, colour(kSeatDeep[2]));
    p.strokePath(disc, QPen(colour(kGoldLight), 1.6));
    drawCentredText(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                    QString::number(step), pixelFont(kSans, radius * 1.25, QFont::Bold),
                    colour(kMarble));
}

// The piece of the board with the cross and the bridge 5-12, and on it a Yellow column on the
// bridge end 5 moved six steps: over the bridge to 12, then along the track to the cross at 17.
void drawBoardFigure(QPainter &p, const QRectF &box) {
    QPainterPath frame;
    frame.addRect(box.adjusted(-6, -6, 6, 6));
    // The frame extends 6 pixels beyond the box, giving a dark border round the board detail.
    drawSoftShadow(p, frame, QPointF(3, 5), 6, QColor(40, 24, 8, 120));
    p.fillPath(frame, colour(kBorderDark));
    const QImage &board = boardForFigures();
    // scale turns the design-unit detail into source pixels of the cached board image.
    const qreal scale = board.width() / 1000.0;
    const QRectF source(kBoardDetail.left() * scale, kBoardDetail.top() * scale,
                        kBoardDetail.width() * scale, kBoardDetail.height() * scale);
    p.drawImage(box, board, source);

    p.save();
    // Clipping keeps the route, piece and marks from spilling over the frame.
    p.setClipRect(box);
    // The Yellow piece on 5 crosses to 12 and then moves to 17; the marks number the six steps 1
    // to 6.
    const std::array<int, 7> path{5, 12, 13, 14, 15, 16, 17};
    QPainterPath route;
    route.moveTo(onFigure(box, kBoardDetail, designCentre(path[0])));
    for (size_t i = 1; i < path.size(); ++i)
        route.lineTo(onFigure(box, kBoardDetail, designCentre(path[i])));
    p.strokePath(route,
                 QPen(colour(kSeatDeep[2], 200), 5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    // 20 design units scaled to the box, the same factor onFigure uses, so marks and piece match
    // the drawn cells.
    const qreal cell = 20 * box.width() / kBoardDetail.width(); // a track cell's radius
    drawPiece(p, 0, onFigure(box, kBoardDetail, designCentre(path[0])), cell * 1.7);
    for (size_t i = 1; i < path.size(); ++i)
        drawStepMark(p, onFigure(box, kBoardDetail, designCentre(path[i])), int(i), cell * 0.78);
    p.restore();

    p.setPen(QPen(colour(kGold), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(-2, -2, 2, 2));
}

// One colour's cells in the order its columns meet them, Yellow's, each group named.
void drawHomeFigure(QPainter &p, const QRectF &box) {
    QPainterPath panel;
    panel.addRoundedRect(box, 14, 14);
    p.fillPath(panel, colour(kParchmentLight, 170));
    p.strokePath(panel, QPen(colour(kInk, 150), 1.4));

    // Every cell's centre stands on this row, 76 pixels below the panel's top; the x constants
    // below are offsets from the box's left edge.
    const qreal row = box.top() + 76;
    // A negative y means the row, so at(x) places a cell and at(x, y) places a label or bracket.
    auto at = [&](qreal x, qreal y = -1) { return QPointF(box.left() + x, y < 0 ? row : y); };
    const qreal r = 20; // a track cell
    const std::array<qreal, 4> starts{30, 63, 96, 129};
    const qreal entry = 216;
    const std::array<qreal, 2> track{264, 308};
    const qreal lastTrack = 420;
    const qreal hearth = 472;
    const std::array<qreal, 6> lane{524, 568, 612, 656, 700, 744}; // entrance .. last cell

    // The lines that join the cells: dotted from the start cells, solid along the way home,
    // dashed where the track runs round the board.
    const QColor ink = colour(kInk, 170);
    // The dotted line runs from the last start cell to the entry cell; the solid lines join the
    // start cells, the entry to the shown track cells, and the last track cell through the hearth
    // to the end of the lane.
    p.setPen(QPen(colour(kSeatDeep[0], 220), 3, Qt::DotLine, Qt::RoundCap));
    p.drawLine(at(starts.back()), at(entry));
    p.setPen(QPen(ink, 3));
    p.drawLine(at(starts.front()), at(starts.back()));
    p.drawLine(at(entry), at(track.back()));
    p.drawLine(at(lastTrack), at(lane.back()));
    p.setPen(QPen(ink, 3, Qt::DashLine, Qt::FlatCap));
    // The dashed gap stands for the track running round the board, and the arrowhead just left of
    // the last track cell points along the direction of travel.
    p.drawLine(at(track.back() + r + 8), at(lastTrack - r - 16));
    const QPointF side(0, 1);
    QPainterPath head;
    const QPointF tip = at(lastTrack - r - 4);
    head.moveTo(tip);
    head.lineTo(tip - QPointF(13, 0) + side * 7);
    head.lineTo(tip - QPointF(13, 0) - side * 7);
    head.closeSubpath();
    p.fillPath(head, colour(kArrowInk));

    // drawCellLook is given cell numbers so each circle takes the look of that kind of cell on the
    // board; start cells are drawn smaller and the hearth larger.
    for (qreal x : starts)
        drawCellLook(p, firstStartCell(0), at(x), r * 0.83);
    drawCellLook(p, entryCell(0), at(entry), r);
    for (qreal x : track)
        drawCellLook(p, 4, at(x), r);
    drawCellLook(p, 65, at(lastTrack), r);
    drawCellLook(p, hearthCell(0), at(hearth), r * 1.3);
    // The lane's cells are numbered downward from laneEntrance(0), one per position from left to
    // right.
    for (size_t i = 0; i < lane.size(); ++i)
        drawCellLook(p, laneEntrance(0) - int(i), at(lane[i]), r);

    // The columns as a game begins: three on start cells, the fourth on the entry cell.
    for (int i = 0; i < 3; ++i)
        drawPiece(p, 0, at(starts[size_t(i)]), r * 1.45);
    drawPiece(p, 0, at(entry), r * 1.5);

    // Names below the row; "temple" above its four cells and "home lane" below all six.
    const QFont label = pixelFont(kSans, 23, QFont::Bold);
    const QColor labelInk = colour(kInk);
    const qreal below = row + 56;
    // Each label is centred in a 240-by-32 box around its x, at the given height.
    auto name = [&](qreal centreX, qreal y, const QString &text) {
        drawCentredText(p, QRectF(box.left() + centreX - 120, y - 16, 240, 32), text, label,
                        labelInk);
    };
    name((starts.front() + starts.back()) / 2, below, QStringLiteral("start cells"));
    name(entry, below, QStringLiteral("entry"));
    name((track.front() + lastTrack) / 2, below, QStringLiteral("track"));
    name(hearth, below, QStringLiteral("hearth"));
    p.setPen(QPen(colour(kInk, 200), 2));
    p.setBrush(Qt::NoBrush);
    // An open bracket whose ticks point down for a positive tick and up for a negative one.
    auto bracket = [&](qreal from, qreal to, qreal y, qreal tick) {
        QPainterPath b;
        b.moveTo(at(from, y + tick));
        b.lineTo(at(from, y));
        b.lineTo(at(to, y));
        b.lineTo(at(to, y + tick));
        p.drawPath(b);
    };
    const qreal over = row - r - 10;
    // "temple" spans the last four lane cells above the row; "home lane" spans all six below it.
    bracket(lane[2] - r + 2, lane[5] + r - 2, over, 6);
    name((lane[2] + lane[5]) / 2, over - 20, QStringLiteral("temple"));
    const qreal under = row + r + 12;
    bracket(lane[0] - r + 2, lane[5] + r - 2, under, -6);
    name((lane[0] + lane[5]) / 2, below, QStringLiteral("home lane"));
}

// The lines of a card entry, all beside the card: a hanging indent keeps the entry one column.
std::vector<Line> entryLines(const Block &block, const Type &type) {
    // The width is fixed because a card entry always clears any side figure, so text beside a
    // figure never narrows it.
    return layoutWords(
        wordsOf(block.text), type, [](int) { return kBodyWidth - kEntryCardWidth - kEntryCardGap; },
        true);
}

void drawLines(QPainter &p, const std::vector<Line> &lines, const Type &type, qreal top,
               const std::function<qreal(int)> &lineLeft) {
    const QFontMetricsF fm(type.body);
    // Centres the text vertically in each line's height: the baseline sits half of ascent minus
    // descent below the line's middle.
    const qreal baseline = top + (type.lineHeight + fm.ascent() - fm.descent()) / 2;
    p.setPen(colour(kInk));
    for (size_t i = 0; i < lines.size(); ++i)
        for (const LaidWord &w : lines[i]) {
            p.setFont(w.bold ? type.bold : type.body);
            p.drawText(QPointF(lineLeft(int(i)) + w.x, baseline + qreal(i) * type.lineHeight),
                       w.text);
        }
}

// Where the lines of text run at a height of the page: their left edge and width. A figure at
// one side narrows them until its bottom.
struct Span {
    qreal left = kMarginX;
    qreal width = kBodyWidth;
};

struct Flow {
    Side side = Side::Across; // the side of the figure the text runs beside, if any
    qreal besideBottom = 0;   // where that figure and its margin end
    qreal besideWidth = 0;    // the width it takes from the text, margin included

    // With a right-hand figure ending at 500, text at y 480 gets the full left edge and a width
    // reduced by besideWidth, while text at 500 or lower gets the whole block again.
    Span spanAt(qreal y) const {
        if (side == Side::Across || y >= besideBottom) return {};
        if (side == Side::Left) return {kMarginX + besideWidth, kBodyWidth - besideWidth};
        return {kMarginX, kBodyWidth - besideWidth};
    }
};

constexpr qreal kBesideGap = 28;
constexpr qreal kBoardBesideSize = 360;

// The size of a figure standing at one side of the text.
QSizeF besideSize(const Block &block) {
    // A card column at the side is one card wide and stacks its n cards with 20-pixel gaps, so 2
    // cards need 2 card heights plus 20.
    if (block.kind == BlockKind::BoardFigure) return {kBoardBesideSize, kBoardBesideSize};
    const qreal gap = 20;
    const int n = int(block.cards.size());
    return {kCardFigureWidth, n * cardFigureHeight() + (n - 1) * gap};
}

void drawBeside(QPainter &p, const Block &block, qreal top) {
    const QSizeF size = besideSize(block);
    // A left figure starts at the left margin; a right one ends at the right edge of the text
    // block.
    const qreal left = block.side == Side::Left ? kMarginX : kMarginX + kBodyWidth - size.width();
    if (block.kind == BlockKind::BoardFigure) {
        // The board is inset 6 pixels because drawBoardFigure's frame reaches 6 pixels outside its
        // box.
        drawBoardFigure(p, QRectF(left + 6, top + 6, size.width() - 12, size.height() - 12));
        return;
    }
    for (size_t i = 0; i < block.cards.size(); ++i) {
        const QRectF box(left, top + qreal(i) * (cardFigureHeight() + 20), kCardFigureWidth,
                         cardFigureHeight());
        QPainterPath shadow;
        shadow.addRoundedRect(box, 10, 10);
        drawSoftShadow(p, shadow, QPointF(3, 5), 5, QColor(40, 24, 8, 130));
        drawCard(p, box, block.cards[i]);
    }
}

// Height of a block at the given type, and draws it at top when painter is not null. Text runs
// where flow allows it.
qreal flowBlock(QPainter *painter, const Block &block, const Type &type, qreal top,
                const Flow &flow) {
    // The same code measures and paints, so the height measured with a null painter is the height
    // painted later.
    switch (block.kind) {
    case BlockKind::BoardFigure:
        if (painter)
            drawBoardFigure(*painter, QRectF((kPageWidth - kBoardFigureSize) / 2, top,
                                             kBoardFigureSize, kBoardFigureSize));
        // The extra 12 pixels leave room for the frame drawn 6 pixels beyond the board on each
        // side.
        return kBoardFigureSize + 12;
    case BlockKind::HomeFigure:
        if (painter)
            drawHomeFigure(*painter, QRectF(kMarginX - 4, top, kBodyWidth + 8, kHomeFigureHeight));
        return kHomeFigureHeight;
    case BlockKind::CardFigures: {
        const qreal gap = 26;
        const int n = int(block.cards.size());
        // As many cards as fit across the text block with their gaps, but at least one per row.
        const int perRow = std::max(1, int((kBodyWidth + gap) / (kCardFigureWidth + gap)));
        // Rounds up: 5 cards at 4 per row give (5 + 3) / 4 = 2 rows, and the single card of the
        // last row is centred on its own.
        const int rows = (n + perRow - 1) / perRow;
        if (painter) {
            for (int i = 0; i < n; ++i) {
                const int row = i / perRow;
                const int inRow = std::min(perRow, n - row * perRow);
                const qreal rowWidth = inRow * kCardFigureWidth + (inRow - 1) * gap;
                const qreal x =
                    (kPageWidth - rowWidth) / 2 + (i % perRow) * (kCardFigureWidth + gap);
                const QRectF box(x, top + row * (cardFigureHeight() + gap), kCardFigureWidth,
                                 cardFigureHeight());
                QPainterPath shadow;
                shadow.addRoundedRect(box, 11, 11);
                drawSoftShadow(*painter, shadow, QPointF(3, 5), 5, QColor(40, 24, 8, 130));
                drawCard(*painter, box, block.cards[size_t(i)]);
            }
        }
        return rows * cardFigureHeight() + (rows - 1) * gap;
    }
    case BlockKind::Heading: {
        const QFontMetricsF fm(type.heading);
        // The span is taken at the heading's top and used for all its lines.
        const Span span = flow.spanAt(top);
        const QStringList lines = wrapText(type.heading, block.text, span.width);
        const qreal lineHeight = std::round(fm.height() * 1.1);
        if (painter) {
            painter->setFont(type.heading);
            painter->setPen(colour(kSeatDeep[2]).darker(115));
            for (int i = 0; i < lines.size(); ++i)
                painter->drawText(QPointF(span.left, top + i * lineHeight + fm.ascent()), lines[i]);
        }
        return lines.size() * lineHeight;
    }
    case BlockKind::CardEntry: {
        const std::vector<Line> lines = entryLines(block, type);
        if (painter) {
            // The card sits 4 pixels lower than the text, and its left edge is the text block's
            // left margin.
            const QRectF card(kMarginX, top + 4, kEntryCardWidth, entryCardHeight());
            QPainterPath shadow;
            shadow.addRoundedRect(card, 6, 6);
            drawSoftShadow(*painter, shadow, QPointF(2, 4), 4, QColor(40, 24, 8, 130));
            drawCard(*painter, card, block.cards.front());
            drawLines(*painter, lines, type, top,
                      [](int) { return kMarginX + kEntryCardWidth + kEntryCardGap; });
        }
        // The block is at least as tall as its card plus 8, so a short entry never lets the next
        // block overlap the card.
        return std::max(qreal(lines.size()) * type.lineHeight, entryCardHeight() + 8);
    }
    case BlockKind::Paragraph:
    case BlockKind::Bullet: {
        const bool bullet = block.kind == BlockKind::Bullet;
        const qreal indent = bullet ? kBulletIndent : 0;
        auto spanOfLine = [&](int line) { return flow.spanAt(top + line * type.lineHeight); };
        const std::vector<Line> lines = layoutWords(
            wordsOf(block.text), type, [&](int line) { return spanOfLine(line).width - indent; },
            true);
        if (painter) {
            if (bullet) {
                const QFontMetricsF fm(type.body);
                const qreal baseline = top + (type.lineHeight + fm.ascent() - fm.descent()) / 2;
                // The four-pointed star stands 10 pixels into the first line's span, raised to the
                // middle of the capital height at that line's baseline.
                const QPointF dot(spanOfLine(0).left + 10, baseline - fm.capHeight() / 2);
                painter->fillPath(
                    starPath(dot, type.body.pixelSize() * 0.26, type.body.pixelSize() * 0.1, 4),
                    colour(kSeatDeep[2]));
            }
            drawLines(*painter, lines, type, top,
                      [&](int line) { return spanOfLine(line).left + indent; });
        }
        return qreal(lines.size()) * type.lineHeight;
    }
    }
    return 0;
}

// Only board and card figures with a side stand beside the text.
bool standsBeside(const Block &block) {
    return block.side != Side::Across &&
           (block.kind == BlockKind::BoardFigure || block.kind == BlockKind::CardFigures);
}

// Returns the height used from top; with a null painter it only measures.
qreal flowAll(QPainter *painter, const std::vector<Block> &blocks, const Type &type, qreal top) {
    qreal y = top;
    Flow flow;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block &block = blocks[i];
        const BlockKind kind = block.kind;
        if (standsBeside(block)) {
            // The text that follows starts level with the figure's top.
            if (i > 0) y += type.paragraphGap;
            if (flow.side != Side::Across) y = std::max(y, flow.besideBottom);
            if (painter) drawBeside(*painter, block, y);
            const QSizeF size = besideSize(block);
            // y is not advanced here: the following blocks start level with the figure's top and
            // run beside it until besideBottom.
            flow = {block.side, y + size.height() + type.paragraphGap, size.width() + kBesideGap};
            continue;
        }
        // Figures across the page and card entries wait below a figure at the side.
        const bool clears = kind == BlockKind::CardEntry || isFigure(kind);
        // After a side figure no gap is added, which keeps the following text level with the
        // figure's top.
        if (i > 0 && !standsBeside(blocks[i - 1])) {
            const BlockKind before = blocks[i - 1].kind;
            const bool tight = kind == BlockKind::Bullet && before == BlockKind::Bullet;
            const bool figure = isFigure(kind) || isFigure(before);
            // Consecutive bullets sit at 0.35 of a gap, blocks next to an across figure get 1.4
            // gaps, headings gain 0.4 more, and so do card entries that follow card entries.
            y += tight ? type.paragraphGap * 0.35
                       : (figure ? type.paragraphGap * 1.4 : type.paragraphGap);
            if (kind == BlockKind::Heading) y += type.paragraphGap * 0.4;
            if (kind == BlockKind::CardEntry && before == BlockKind::CardEntry)
                y += type.paragraphGap * 0.4;
        }
        // Across figures and card entries drop below the side figure and end its flow; headings,
        // paragraphs and bullets keep running beside it.
        if (clears && flow.side != Side::Across) {
            y = std::max(y, flow.besideBottom);
            flow = {};
        }
        y += flowBlock(painter, block, type, y, flow);
    }
    // A side figure that ends below the last text still counts toward the height, minus the
    // trailing gap counted in besideBottom.
    if (flow.side != Side::Across) y = std::max(y, flow.besideBottom - type.paragraphGap);
    return y - top;
}

void drawPageFrame(QPainter &p, int page) {
    // The seed differs by page, so each page's parchment is distinct but the same on every render.
    p.drawImage(0, 0, parchmentTexture(QSize(kPageWidth, kPageHeight), 0x5EED0u + quint32(page)));
    const QColor ink = colour(kInk, 200);
    drawMeanderBorder(p, QRectF(34, 34, kPageWidth - 68, kPageHeight - 68), 34, ink,
                      colour(kParchmentDark, 90));
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(80, 80, kPageWidth - 160, kPageHeight - 160));
}

void drawPageNumber(QPainter &p, int page) {
    const QRectF box(0, kPageHeight - 118, kPageWidth, 36);
    drawCentredText(p, box, QStringLiteral("\u2014  %1  \u2014").arg(page),
                    pixelFont(kSerif, 24, QFont::Normal, true), colour(kInk, 200));
}

void drawTitle(QPainter &p, const QString &title) {
    const QFont font = pixelFont(
        kSerif, fitPixelSize(pixelFont(kSerif, 58, QFont::Bold), title, kBodyWidth, 58, 34),
        QFont::Bold);
    // The title is fitted to the text block's width between 58 and 34 pixels and centred in a band
    // near the top.
    drawCentredText(p, QRectF(0, 104, kPageWidth, 72), title, font, colour(kInk));
    // An ornamental rule: two fading lines and a lozenge.
    const qreal y = 194;
    // One line to each side of the centre: it starts 22 pixels out, leaving room for the lozenge,
    // and fades toward 260 pixels out.
    for (int side = -1; side <= 1; side += 2) {
        QLinearGradient g(kPageWidth / 2.0, y, kPageWidth / 2.0 + side * 260, y);
        g.setColorAt(0, colour(kInk, 220));
        g.setColorAt(1, colour(kInk, 0));
        p.setPen(QPen(QBrush(g), 2));
        p.drawLine(QPointF(kPageWidth / 2.0 + side * 22, y),
                   QPointF(kPageWidth / 2.0 + side * 260, y));
    }
    p.fillPath(starPath(QPointF(kPageWidth / 2.0, y), 13, 5, 4), colour(kGoldDeep));
}

// A ribbon with notched ends across the cover, lettered in the middle.
void drawRibbon(QPainter &p, const QRectF &box, const QString &text) {
    const qreal notch = 26;
    const qreal tail = 46;
    // The two tails behind the band, folded back and cut into a swallowtail.
    for (int side = -1; side <= 1; side += 2) {
        const qreal outer = side < 0 ? box.left() - tail : box.right() + tail;
        const qreal inner = side < 0 ? box.left() + 18 : box.right() - 18;
        QPainterPath end;
        end.moveTo(inner, box.top() + 12);
        end.lineTo(outer, box.top() + 12);
        // The middle point moves notch pixels back toward the band on either side, cutting the
        // swallowtail.
        end.lineTo(outer + side * -notch, box.center().y() + 12);
        end.lineTo(outer, box.bottom() + 12);
        end.lineTo(inner, box.bottom() + 12);
        end.closeSubpath();
        drawSoftShadow(p, end, QPointF(2, 3), 3, QColor(40, 24, 8, 120));
        p.fillPath(end, colour(kSeatDeep[2]).darker(125));
        p.strokePath(end, QPen(colour(kGoldDeep), 1.6));
    }
    QPainterPath band;
    band.addRect(box);
    drawSoftShadow(p, band, QPointF(2, 4), 4, QColor(40, 24, 8, 140));
    QLinearGradient red(0, box.top(), 0, box.bottom());
    red.setColorAt(0, colour(kSeatColour[2]).lighter(115));
    red.setColorAt(1, colour(kSeatDeep[2]));
    p.fillPath(band, red);
    p.setPen(QPen(colour(kGold), 2.4));
    p.drawLine(QPointF(box.left(), box.top() + 5), QPointF(box.right(), box.top() + 5));
    p.drawLine(QPointF(box.left(), box.bottom() - 5), QPointF(box.right(), box.bottom() - 5));
    p.strokePath(band, QPen(colour(kGoldDeep), 1.6));
    // The dark halo keeps the gold lettering legible on the gradient band.
    drawCentredText(p, box, text, pixelFont(kSerif, 34, QFont::Bold), colour(kGoldLight),
                    colour(kSeatDeep[2]).darker(140));
}

// A god's emblem in a small gold-rimmed medallion of the god's colour.
void drawGodMedallion(QPainter &p, QPointF centre, qreal radius, int card) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    drawSoftShadow(p, disc, QPointF(2, 4), 4, QColor(40, 24, 8, 140));
    // The disc takes the grace colour of the card, and the emblem fills two thirds of its radius.
    const QColor ground = graceColour(card);
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.3);
    g.setColorAt(0, ground.lighter(150));
    g.setColorAt(0.55, ground);
    g.setColorAt(1, ground.darker(150));
    p.fillPath(disc, g);
    drawEmblem(p, card, centre, radius * 0.66);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(kGold), 4));
    p.drawEllipse(centre, radius - 2, radius - 2);
    p.setPen(QPen(colour(kGoldDeep), 1.2));
    p.drawEllipse(centre, radius, radius);
}

// The front cover: the title, a medallion of Olympus in laurel, a ribbon naming the book, the
// page's words, and a row of the gods whose Graces are in the game.
void drawCover(QPainter &p, const ParsedPage &page, const Type &type) {
    const QString name = QStringLiteral("Omens & Graces");
    const QFont titleFont = pixelFont(
        kSerif, fitPixelSize(pixelFont(kSerif, 96, QFont::Bold), name, kBodyWidth - 20, 96, 40),
        QFont::Bold);
    const QRectF titleBox(0, 106, kPageWidth, 130);
    QPainterPath lettering;
    {
        const QFontMetricsF fm(titleFont);
        // The title is turned into a path so it can take a shadow, a gold gradient fill and an
        // outline; the baseline at centre plus half the capital height centres its capitals in the
        // title box.
        lettering.addText(QPointF((kPageWidth - fm.horizontalAdvance(name)) / 2,
                                  titleBox.center().y() + fm.capHeight() / 2),
                          titleFont, name);
    }
    drawSoftShadow(p, lettering, QPointF(3, 5), 5, QColor(40, 24, 8, 150));
    QLinearGradient gold(0, titleBox.top() + 20, 0, titleBox.bottom() - 20);
    gold.setColorAt(0, colour(kGoldLight));
    gold.setColorAt(0.5, colour(kGold));
    gold.setColorAt(1, colour(kGoldDeep));
    p.fillPath(lettering, gold);
    p.strokePath(lettering, QPen(colour(kBorderDark), 2.2));
    drawCentredText(p, QRectF(0, 244, kPageWidth, 40),
                    QStringLiteral("A race to the temples of Olympus"),
                    pixelFont(kSerif, 30, QFont::Normal, true), colour(kInk));

    // The medallion: night over Olympus, a temple on the summit, Zeus's bolts either side.
    const QPointF c(kPageWidth / 2.0, 580);
    const qreal r = 236;
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    drawSoftShadow(p, disc, QPointF(5, 8), 10, QColor(40, 24, 8, 160));
    QRadialGradient sky(c - QPointF(0, r * 0.4), r * 1.4);
    sky.setColorAt(0, QColor(60, 96, 170));
    sky.setColorAt(1, QColor(14, 26, 64));
    p.fillPath(disc, sky);
    p.save();
    p.setClipPath(disc);
    // Fixed noise seeds place the 60 stars the same on every render, across the disc's width and
    // over its upper 1.1 radii.
    for (int i = 0; i < 60; ++i) {
        const QPointF s(c.x() - r + valueNoise(i * 3.7 + 0.5, 0.5, 4242) * 2 * r,
                        c.y() - r + valueNoise(0.5, i * 2.9 + 0.5, 4243) * r * 1.1);
        const qreal size = 1 + 3 * valueNoise(i * 1.3 + 0.2, 0.7, 4244);
        p.fillPath(starPath(s, size * 1.5, size * 0.5, 4), colour(kGoldLight, 200));
    }
    // The ridge line runs across the disc and the clip trims its corners to the circle.
    QPainterPath mountain;
    mountain.moveTo(c.x() - r, c.y() + r);
    mountain.lineTo(c.x() - r, c.y() + 112);
    mountain.lineTo(c.x() - 142, c.y() + 56);
    mountain.lineTo(c.x() - 86, c.y() + 76);
    mountain.lineTo(c.x() - 28, c.y() - 20);
    mountain.lineTo(c.x() + 28, c.y() - 20);
    mountain.lineTo(c.x() + 104, c.y() + 66);
    mountain.lineTo(c.x() + 152, c.y() + 46);
    mountain.lineTo(c.x() + r, c.y() + 122);
    mountain.lineTo(c.x() + r, c.y() + r);
    mountain.closeSubpath();
    QLinearGradient rock(0, c.y() - 20, 0, c.y() + r);
    rock.setColorAt(0, colour(kMountain).lighter(110));
    rock.setColorAt(1, colour(kMountain).darker(170));
    p.fillPath(mountain, rock);
    p.strokePath(mountain, QPen(colour(kInk, 150), 2));
    // A path of white cells winding up the slope, with the four colours climbing it.
    const std::array<QPointF, 7> steps{QPointF(-122, 170), QPointF(-70, 150), QPointF(-18, 130),
                                       QPointF(34, 110),   QPointF(78, 80),   QPointF(46, 42),
                                       QPointF(6, 8)};
    QPainterPath trail;
    trail.moveTo(c + steps.front());
    for (size_t i = 1; i < steps.size(); ++i)
        trail.lineTo(c + steps[i]);
    p.strokePath(trail, QPen(colour(kInk, 120), 3, Qt::DotLine, Qt::RoundCap));
    // Cells shrink by 1.3 pixels per step up the trail, from 15 at the foot to 7.2 at the top.
    for (size_t i = 0; i < steps.size(); ++i) {
        const qreal cr = 15 - qreal(i) * 1.3;
        QPainterPath cell;
        cell.addEllipse(c + steps[i], cr, cr);
        p.fillPath(cell, colour(kTrackFill, 235));
        p.strokePath(cell, QPen(colour(kCellOutline), 1.4));
    }
    for (int seat = 0; seat < 4; ++seat) {
        // The four pieces stand on steps 0, 1, 3 and 4, skipping step 2, and get smaller toward
        // the summit.
        const QPointF at = c + steps[size_t(seat) + (seat < 2 ? 0 : 1)];
        drawPiece(p, (seat + 1) % 4, at, 34 - seat * 3);
    }
    // The clip ends here so the temple and bolts may stand out past the disc's rim.
    p.restore();
    drawTemple(p, QRectF(c.x() - 70, c.y() - 132, 140, 116), colour(kMarble), colour(kInk),
               colour(kGold), 6);
    for (int side = -1; side <= 1; side += 2) {
        p.save();
        p.translate(c + QPointF(side * 146, -96));
        // Scaling x by -1 on the left mirrors that bolt, so the two face each other.
        p.scale(side, 1);
        drawEmblem(p, ZeusStrike, QPointF(0, 0), 50);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(kGold), 10));
    p.drawEllipse(c, r - 5, r - 5);
    p.setPen(QPen(colour(kGoldDeep), 2));
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r - 10, r - 10);
    // The laurel is drawn outside the rim, at 32 pixels beyond the disc's radius.
    drawLaurel(p, c, r + 32, colour(kGold), colour(kGoldDeep), 14);

    drawRibbon(p, QRectF(kPageWidth / 2.0 - 190, 900, 380, 62), QStringLiteral("The Rule Book"));

    // The page's own words, centred in italics.
    const QFont words = pixelFont(kSerif, type.body.pixelSize(), QFont::Normal, true);
    const QFontMetricsF fm(words);
    qreal y = kCoverWordsTop;
    p.setPen(colour(kInk));
    p.setFont(words);
    // The parsed title is not drawn on the cover; only the paragraphs are set here, without bold
    // marks, each line centred and italic at the chosen body size.
    for (const Block &block : page.blocks) {
        const QStringList lines =
            wrapText(words, QString(block.text).remove(QStringLiteral("**")), kBodyWidth);
        for (const QString &line : lines) {
            p.drawText(QPointF((kPageWidth - fm.horizontalAdvance(line)) / 2, y + fm.ascent()),
                       line);
            y += type.lineHeight;
        }
        y += type.paragraphGap;
    }

    // The gods of the Graces, seven a row, between two fading rules.
    const std::array<int, 7> gods{PoseidonsTrident, AthenasDefense, ApollosChariot, ZeusStrike,
                                  ArtemisHunt,      HermesExchange, DionysusStumble};
    const qreal row = 1218;
    const qreal radius = 40;
    const qreal pitch = 104;
    for (size_t i = 0; i < gods.size(); ++i) {
        const QPointF at(kPageWidth / 2.0 + (qreal(i) - 3) * pitch, row);
        // The seven medallions are spaced 104 apart around the page centre, and the middle one (i
        // = 3) is 18 percent larger.
        drawGodMedallion(p, at, i == 3 ? radius * 1.18 : radius, gods[i]);
    }
    for (int side = -1; side <= 1; side += 2) {
        const qreal y0 = row - 70;
        QLinearGradient g(kPageWidth / 2.0, y0, kPageWidth / 2.0 + side * 330, y0);
        g.setColorAt(0, colour(kInk, 200));
        g.setColorAt(1, colour(kInk, 0));
        p.setPen(QPen(QBrush(g), 1.6));
        p.drawLine(QPointF(kPageWidth / 2.0 + side * 18, y0),
                   QPointF(kPageWidth / 2.0 + side * 330, y0));
    }
    p.fillPath(starPath(QPointF(kPageWidth / 2.0, row - 70), 10, 4, 4), colour(kGoldDeep));
}

// Repeats the wrapping of drawCover's paragraph loop, so the measured height matches what the
// cover draws.
qreal coverWordsHeight(const ParsedPage &page, const Type &type) {
    const QFont words = pixelFont(kSerif, type.body.pixelSize(), QFont::Normal, true);
    qreal h = 0;
    for (const Block &block : page.blocks)
        h += wrapText(words, QString(block.text).remove(QStringLiteral("**")), kBodyWidth).size() *
                 type.lineHeight +
             type.paragraphGap;
    // The gap after the last paragraph is not counted.
    return h - type.paragraphGap;
}

} // namespace

QString rulePagePlainText(const QString &text) {
    ParsedPage page;
    // A page that does not parse gives an empty string.
    if (parsePage(text, page)) return {};
    // Each block ends a sentence, so a voice pauses after a heading too.
    const auto sentence = [](QString words) {
        words.remove(QStringLiteral("**"));
        words = words.simplified();
        // Bold marks go, whitespace is collapsed, and a full stop is added unless the block
        // already ends in . : ! or ?; a heading "Moving" reads "Moving.".
        if (!words.isEmpty() && !QStringLiteral(".:!?").contains(words.back())) words += u'.';
        return words;
    };
    QString out = sentence(page.title);
    for (const Block &block : page.blocks) {
        if (block.kind != BlockKind::Paragraph && block.kind != BlockKind::Bullet &&
            block.kind != BlockKind::Heading && block.kind != BlockKind::CardEntry)
            continue;
        // Figures are skipped; bullets follow each other on single newlines, while other blocks
        // start after a blank line.
        out += (block.kind == BlockKind::Bullet ? QStringLiteral("\n") : QStringLiteral("\n\n")) +
               sentence(block.text);
    }
    return out + u'\n';
}

// Returns a null image with error set on a parse failure, on a cover holding anything but
// paragraphs, or when no body size fits; bodyFont receives the chosen body font.
QImage renderRulePage(int page, const QString &text, QString *error, QFont *bodyFont) {
    ParsedPage parsed;
    if (const std::optional<QString> problem = parsePage(text, parsed)) {
        if (error) *error = *problem;
        return {};
    }
    const bool cover = page == 0;
    // Page 0 is the cover, and its words get the cover's room instead of the body's.
    const qreal room = cover ? kCoverWordsBottom - kCoverWordsTop : kBodyBottom - kBodyTop;
    if (cover) {
        for (const Block &block : parsed.blocks)
            if (block.kind != BlockKind::Paragraph) {
                if (error) *error = QStringLiteral("the front cover holds plain paragraphs only");
                return {};
            }
    }

    // The largest body size at which the page's text fits its room.
    std::optional<Type> chosen;
    qreal needed = 0;
    // Sizes are tried from largest to smallest and the first that fits is kept, so the page uses
    // the largest type its text allows.
    for (int px = kBodyPixelsLargest; px >= kBodyPixelsSmallest; --px) {
        const Type type = typeAt(px);
        needed = cover ? coverWordsHeight(parsed, type) : flowAll(nullptr, parsed.blocks, type, 0);
        if (needed <= room) {
            chosen = type;
            break;
        }
    }
    // needed holds the height at the smallest size, the last one tried.
    if (!chosen) {
        if (error)
            *error = QStringLiteral("the text does not fit on the page: it needs %1 pixels of "
                                    "%2 even at the smallest type; shorten it")
                         .arg(int(std::ceil(needed)))
                         .arg(int(room));
        return {};
    }
    // On the cover the reported font is the italic one its words are set in.
    if (bodyFont)
        *bodyFont =
            cover ? pixelFont(kSerif, chosen->body.pixelSize(), QFont::Normal, true) : chosen->body;

    // The parchment drawn by drawPageFrame covers the whole image, so the uninitialised pixels of
    // the new image never show.
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPageFrame(painter, page);
    if (cover) {
        drawCover(painter, parsed, *chosen);
    } else {
        drawTitle(painter, parsed.title);
        flowAll(&painter, parsed.blocks, *chosen, kBodyTop);
        drawPageNumber(painter, page);
    }
    painter.end();
    return image;
}

} // namespace omens::art
