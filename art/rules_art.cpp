#include "rules_art.h"

#include "board_art.h"
#include "cards_art.h"
#include "motifs.h"
#include "palette.h"

#include "cards/catalogue.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace omens::art {

namespace {

// The text block of a page and its frame, in page pixels.
constexpr qreal kMarginX = 112;
constexpr qreal kBodyTop = 236;
constexpr qreal kBodyBottom = 1282;
constexpr qreal kBodyWidth = kPageWidth - 2 * kMarginX;
constexpr qreal kBulletIndent = 34;

// The piece of the board shown by "[figure: board]": the central cross and the bridge 5-12,
// in design units.
const QRectF kBoardDetail(180, 380, 460, 460);
constexpr qreal kBoardFigureSize = 430;
constexpr qreal kCardFigureWidth = 206;

enum class BlockKind { Paragraph, Heading, Bullet, BoardFigure, CardFigures };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    QString text;           // paragraphs, headings and bullets
    std::vector<int> cards; // card figures, side by side
};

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
    QStringList lines = source.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (lines.isEmpty()) return QStringLiteral("the page has no title line");
    page.title = lines.takeFirst();

    static const QRegularExpression figure(
        QStringLiteral(R"(^\[figure:\s*(board|card\s+(\d+))\s*\]$)"),
        QRegularExpression::CaseInsensitiveOption);
    Block *open = nullptr; // the paragraph or bullet that following lines continue
    for (const QString &line : lines) {
        if (line.isEmpty()) {
            open = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("[figure"), Qt::CaseInsensitive)) {
            const QRegularExpressionMatch m = figure.match(line);
            if (!m.hasMatch())
                return QStringLiteral("unknown figure \"%1\" (use [figure: board] or "
                                      "[figure: card N])")
                    .arg(line);
            open = nullptr;
            if (m.captured(2).isEmpty()) {
                page.blocks.push_back({BlockKind::BoardFigure, {}, {}});
                continue;
            }
            const int card = m.captured(2).toInt();
            if (card < 0 || card >= kPictureCount)
                return QStringLiteral("no card %1 for \"%2\"").arg(card).arg(line);
            if (!page.blocks.empty() && page.blocks.back().kind == BlockKind::CardFigures)
                page.blocks.back().cards.push_back(card);
            else
                page.blocks.push_back({BlockKind::CardFigures, {}, {card}});
            continue;
        }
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

Type typeAt(qreal px) {
    Type t;
    t.body = pixelFont(kSerif, px);
    t.bold = pixelFont(kSerif, px, QFont::Bold);
    t.heading = pixelFont(kSerif, px * 1.22, QFont::Bold);
    t.lineHeight = std::round(px * 1.38);
    t.paragraphGap = std::round(px * 0.62);
    return t;
}

struct LaidWord {
    QString text;
    bool bold;
    qreal x;
};
using Line = std::vector<LaidWord>;

bool glued(const QString &word) {
    return word.startsWith(QChar(0x200B));
}
QString shown(const QString &word) {
    return glued(word) ? word.mid(1) : word;
}

// Breaks words into lines of the given width, justified except for the last line.
std::vector<Line> layoutWords(const std::vector<Word> &words, const Type &type, qreal width,
                              bool justify) {
    const QFontMetricsF body(type.body);
    const QFontMetricsF bold(type.bold);
    const qreal space = body.horizontalAdvance(QLatin1Char(' '));
    auto widthOf = [&](const Word &w) {
        return (w.bold ? bold : body).horizontalAdvance(shown(w.text));
    };
    std::vector<std::vector<const Word *>> rows(1);
    qreal used = 0;
    for (const Word &w : words) {
        const qreal ww = widthOf(w);
        const qreal gap = rows.back().empty() || glued(w.text) ? 0 : space;
        if (!rows.back().empty() && used + gap + ww > width && !glued(w.text)) {
            rows.emplace_back();
            used = 0;
        }
        used += (rows.back().empty() ? 0 : gap) + ww;
        rows.back().push_back(&w);
    }
    std::vector<Line> lines;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto &row = rows[r];
        if (row.empty()) continue;
        qreal natural = 0;
        int gaps = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const bool gapBefore = i > 0 && !glued(row[i]->text);
            natural += widthOf(*row[i]) + (gapBefore ? space : 0);
            gaps += gapBefore ? 1 : 0;
        }
        const bool last = r + 1 == rows.size();
        const qreal extra = (justify && !last && gaps > 0) ? (width - natural) / gaps : 0;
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
    static const QImage board = renderBoard(1000);
    return board;
}

qreal cardFigureHeight() {
    return kCardFigureWidth * kCardHeight / kCardWidth;
}

// Height of a block at the given type, and draws it at top when painter is not null.
qreal flowBlock(QPainter *painter, const Block &block, const Type &type, qreal top) {
    switch (block.kind) {
    case BlockKind::BoardFigure: {
        if (painter) {
            const QRectF box((kPageWidth - kBoardFigureSize) / 2, top, kBoardFigureSize,
                             kBoardFigureSize);
            QPainterPath frame;
            frame.addRect(box.adjusted(-6, -6, 6, 6));
            drawSoftShadow(*painter, frame, QPointF(3, 5), 6, QColor(40, 24, 8, 120));
            painter->fillPath(frame, colour(kBorderDark));
            const QImage &board = boardForFigures();
            const qreal scale = board.width() / 1000.0;
            const QRectF source(kBoardDetail.left() * scale, kBoardDetail.top() * scale,
                                kBoardDetail.width() * scale, kBoardDetail.height() * scale);
            painter->drawImage(box, board, source);
            painter->setPen(QPen(colour(kGold), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(box.adjusted(-2, -2, 2, 2));
        }
        return kBoardFigureSize + 12;
    }
    case BlockKind::CardFigures: {
        const qreal gap = 26;
        const int n = int(block.cards.size());
        const int perRow = std::max(1, int((kBodyWidth + gap) / (kCardFigureWidth + gap)));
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
        const QStringList lines = wrapText(type.heading, block.text, kBodyWidth);
        const qreal lineHeight = std::round(fm.height() * 1.1);
        if (painter) {
            painter->setFont(type.heading);
            painter->setPen(colour(kSeatDeep[2]).darker(115));
            for (int i = 0; i < lines.size(); ++i)
                painter->drawText(QPointF(kMarginX, top + i * lineHeight + fm.ascent()), lines[i]);
        }
        return lines.size() * lineHeight;
    }
    case BlockKind::Paragraph:
    case BlockKind::Bullet: {
        const bool bullet = block.kind == BlockKind::Bullet;
        const qreal indent = bullet ? kBulletIndent : 0;
        const std::vector<Line> lines =
            layoutWords(wordsOf(block.text), type, kBodyWidth - indent, true);
        if (painter) {
            const QFontMetricsF fm(type.body);
            const qreal baseline = top + (type.lineHeight + fm.ascent() - fm.descent()) / 2;
            painter->setPen(colour(kInk));
            if (bullet) {
                const QPointF dot(kMarginX + 10, baseline - fm.capHeight() / 2);
                painter->fillPath(
                    starPath(dot, type.body.pixelSize() * 0.26, type.body.pixelSize() * 0.1, 4),
                    colour(kSeatDeep[2]));
            }
            for (size_t i = 0; i < lines.size(); ++i)
                for (const LaidWord &w : lines[i]) {
                    painter->setFont(w.bold ? type.bold : type.body);
                    painter->drawText(
                        QPointF(kMarginX + indent + w.x, baseline + qreal(i) * type.lineHeight),
                        w.text);
                }
        }
        return qreal(lines.size()) * type.lineHeight;
    }
    }
    return 0;
}

qreal flowAll(QPainter *painter, const std::vector<Block> &blocks, const Type &type, qreal top) {
    qreal y = top;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) {
            const bool tight =
                blocks[i].kind == BlockKind::Bullet && blocks[i - 1].kind == BlockKind::Bullet;
            const bool figure = blocks[i].kind == BlockKind::BoardFigure ||
                                blocks[i].kind == BlockKind::CardFigures ||
                                blocks[i - 1].kind == BlockKind::BoardFigure ||
                                blocks[i - 1].kind == BlockKind::CardFigures;
            y += tight ? type.paragraphGap * 0.35
                       : (figure ? type.paragraphGap * 1.4 : type.paragraphGap);
            if (blocks[i].kind == BlockKind::Heading) y += type.paragraphGap * 0.6;
        }
        y += flowBlock(painter, blocks[i], type, y);
    }
    return y - top;
}

void drawPageFrame(QPainter &p, int page) {
    p.drawImage(0, 0, parchmentTexture(QSize(kPageWidth, kPageHeight), 0x5EED0u + quint32(page)));
    const QColor ink = colour(kInk, 200);
    drawMeanderBorder(p, QRectF(34, 34, kPageWidth - 68, kPageHeight - 68), 34, ink,
                      colour(kParchmentDark, 90));
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(80, 80, kPageWidth - 160, kPageHeight - 160));
}

void drawPageNumber(QPainter &p, int page) {
    const QRectF box(0, kPageHeight - 126, kPageWidth, 36);
    drawCentredText(p, box, QStringLiteral("\u2014  %1  \u2014").arg(page),
                    pixelFont(kSerif, 24, QFont::Normal, true), colour(kInk, 200));
}

void drawTitle(QPainter &p, const QString &title) {
    const QFont font = pixelFont(
        kSerif, fitPixelSize(pixelFont(kSerif, 58, QFont::Bold), title, kBodyWidth, 58, 34),
        QFont::Bold);
    drawCentredText(p, QRectF(0, 104, kPageWidth, 72), title, font, colour(kInk));
    // An ornamental rule: two fading lines and a lozenge.
    const qreal y = 194;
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

// The front cover: the title, a medallion of Olympus, the four colours, and the page's words.
void drawCover(QPainter &p, const ParsedPage &page, const Type &type) {
    const QString name = QStringLiteral("Omens & Graces");
    const QFont titleFont = pixelFont(
        kSerif, fitPixelSize(pixelFont(kSerif, 96, QFont::Bold), name, kBodyWidth - 20, 96, 40),
        QFont::Bold);
    const QRectF titleBox(0, 120, kPageWidth, 130);
    QPainterPath lettering;
    {
        const QFontMetricsF fm(titleFont);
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
    drawCentredText(p, QRectF(0, 262, kPageWidth, 40),
                    QStringLiteral("A race to the temples of Olympus"),
                    pixelFont(kSerif, 30, QFont::Normal, true), colour(kInk));

    // The medallion: night over Olympus, a temple on the summit, Zeus's bolts either side.
    const QPointF c(kPageWidth / 2.0, 620);
    const qreal r = 250;
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    drawSoftShadow(p, disc, QPointF(5, 8), 10, QColor(40, 24, 8, 160));
    QRadialGradient sky(c - QPointF(0, r * 0.4), r * 1.4);
    sky.setColorAt(0, QColor(60, 96, 170));
    sky.setColorAt(1, QColor(14, 26, 64));
    p.fillPath(disc, sky);
    p.save();
    p.setClipPath(disc);
    for (int i = 0; i < 60; ++i) {
        const QPointF s(c.x() - r + valueNoise(i * 3.7 + 0.5, 0.5, 4242) * 2 * r,
                        c.y() - r + valueNoise(0.5, i * 2.9 + 0.5, 4243) * r * 1.1);
        const qreal size = 1 + 3 * valueNoise(i * 1.3 + 0.2, 0.7, 4244);
        p.fillPath(starPath(s, size * 1.5, size * 0.5, 4), colour(kGoldLight, 200));
    }
    QPainterPath mountain;
    mountain.moveTo(c.x() - r, c.y() + r);
    mountain.lineTo(c.x() - r, c.y() + 120);
    mountain.lineTo(c.x() - 150, c.y() + 60);
    mountain.lineTo(c.x() - 90, c.y() + 80);
    mountain.lineTo(c.x() - 30, c.y() - 20);
    mountain.lineTo(c.x() + 30, c.y() - 20);
    mountain.lineTo(c.x() + 110, c.y() + 70);
    mountain.lineTo(c.x() + 160, c.y() + 50);
    mountain.lineTo(c.x() + r, c.y() + 130);
    mountain.lineTo(c.x() + r, c.y() + r);
    mountain.closeSubpath();
    QLinearGradient rock(0, c.y() - 20, 0, c.y() + r);
    rock.setColorAt(0, colour(kMountain).lighter(110));
    rock.setColorAt(1, colour(kMountain).darker(170));
    p.fillPath(mountain, rock);
    p.strokePath(mountain, QPen(colour(kInk, 150), 2));
    // The four colours climbing the slope.
    for (int seat = 0; seat < 4; ++seat) {
        const QImage ball = renderBall(seat, 40);
        p.drawImage(QPointF(c.x() - 150 + seat * 82, c.y() + 120 + (seat % 2) * 18), ball);
    }
    p.restore();
    drawTemple(p, QRectF(c.x() - 70, c.y() - 130, 140, 116), colour(kMarble), colour(kInk),
               colour(kGold), 6);
    for (int side = -1; side <= 1; side += 2) {
        p.save();
        p.translate(c + QPointF(side * 150, -100));
        p.scale(side, 1);
        drawEmblem(p, ZeusStrike, QPointF(0, 0), 52);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour(kGold), 10));
    p.drawEllipse(c, r - 5, r - 5);
    p.setPen(QPen(colour(kGoldDeep), 2));
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r - 10, r - 10);
    drawLaurel(p, c, r + 34, colour(kGold), colour(kGoldDeep), 14);

    // The page's own words, centred below.
    qreal y = 952;
    const QFont words = pixelFont(kSerif, type.body.pixelSize(), QFont::Normal, true);
    const QFontMetricsF fm(words);
    p.setPen(colour(kInk));
    for (const Block &block : page.blocks) {
        const QStringList lines =
            wrapText(words, QString(block.text).remove(QStringLiteral("**")), kBodyWidth);
        for (const QString &line : lines) {
            p.setFont(words);
            p.drawText(QPointF((kPageWidth - fm.horizontalAdvance(line)) / 2, y + fm.ascent()),
                       line);
            y += type.lineHeight;
        }
        y += type.paragraphGap;
    }
}

qreal coverWordsHeight(const ParsedPage &page, const Type &type) {
    const QFont words = pixelFont(kSerif, type.body.pixelSize(), QFont::Normal, true);
    qreal h = 0;
    for (const Block &block : page.blocks)
        h += wrapText(words, block.text, kBodyWidth).size() * type.lineHeight + type.paragraphGap;
    return h;
}

} // namespace

QImage renderRulePage(int page, const QString &text, QString *error) {
    ParsedPage parsed;
    if (const std::optional<QString> problem = parsePage(text, parsed)) {
        if (error) *error = *problem;
        return {};
    }
    const bool cover = page == 0;
    const qreal room = cover ? kBodyBottom - 952 : kBodyBottom - kBodyTop;

    // The largest body size at which the page's text fits its room.
    std::optional<Type> chosen;
    qreal needed = 0;
    for (int px = kBodyPixelsLargest; px >= kBodyPixelsSmallest; --px) {
        const Type type = typeAt(px);
        needed = cover ? coverWordsHeight(parsed, type) : flowAll(nullptr, parsed.blocks, type, 0);
        if (needed <= room) {
            chosen = type;
            break;
        }
    }
    if (!chosen) {
        if (error)
            *error = QStringLiteral("the text does not fit on the page: it needs %1 pixels of "
                                    "%2 even at the smallest type; shorten it")
                         .arg(int(std::ceil(needed)))
                         .arg(int(room));
        return {};
    }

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
