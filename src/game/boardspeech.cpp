// The spoken board. Distances are counted along the track in the direction pieces move, the
// way a player counts them; shortcuts are not taken into account.
#include "game/boardspeech.h"

#include "game/catalogue.h"
#include "game/cells.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace omens {

namespace {

// Pieces are numbered from 1, so 0 never counts as a piece.
bool isBall(int k) {
    return k >= 1 && k <= kBallCount;
}
// seatAreaOf is negative for track cells and cells off the board. Within a seat's area, the start
// cells are the ones from firstStartCell upward.
bool inStart(int cell) {
    const int area = seatAreaOf(cell);
    return area >= 0 && cell >= firstStartCell(area);
}
// The temple cells are the lowest cells of a seat's area. Home-lane cells lie above lastTempleCell
// and below the start.
bool inTemple(int cell) {
    const int area = seatAreaOf(cell);
    return area >= 0 && cell <= lastTempleCell(area);
}
// Forward steps along the track from one cell to another (0..67).
int forward(int from, int to) {
    // C++ % can return a negative number, so the track length is added before the second modulo.
    // Example: from 60 to 5 on a 68-cell track gives (-55 + 68) % 68 = 13.
    return ((to - from) % kTrackCells + kTrackCells) % kTrackCells;
}
QString cellsWord(int n) {
    return n == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(n);
}
QString stepsWord(int n) {
    return n == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(n);
}

// Where one piece stands, without its name: "on cell 45, 12 steps from the temple".
QString standing(int ball, int cell) {
    const int seat = seatOfBall(ball);
    // Start and temple are checked before steps are counted, because stepsToTemple gives -1 for
    // both.
    if (cell <= 0 || cell > kCellCount) return QStringLiteral("off the board");
    if (inStart(cell)) return QStringLiteral("at the start");
    if (inTemple(cell)) return QStringLiteral("in the temple");
    // The seat comes from the piece, not the cell. A piece standing in another seat's lane gets -1
    // here and is only said to be "in the home lane".
    const int steps = stepsToTemple(seat, cell);
    const QString where =
        onTrack(cell) ? QStringLiteral("on cell %1").arg(cell) : QStringLiteral("in the home lane");
    return steps < 0 ? where
                     : where + QStringLiteral(", ") + stepsWord(steps) +
                           QStringLiteral(" from the temple");
}

} // namespace

// Each seat owns four consecutive ball numbers. Subtracting 4 × seat gives the column 1..4, so
// ball 6 (Blue) becomes column 2.
QString columnName(int ball) {
    if (!isBall(ball)) return {};
    const int seat = seatOfBall(ball);
    return seatColourName(seat) + QStringLiteral(" column %1").arg(ball - 4 * seat);
}

// cardName has no entry for heroes, so a hero is named by its seat colour. The rule line's first
// letter is lowered so it reads on after the colon.
QString cardDescription(int card) {
    QString name = cardName(card);
    if (isHero(card)) name = seatColourName(card - kFirstHero) + QStringLiteral(" Hero");
    if (!name.isEmpty()) {
        QString line = cardLine(card);
        if (!line.isEmpty()) line[0] = line[0].toLower();
        return line.isEmpty() ? name : name + QStringLiteral(": ") + line;
    }
    if (card == kVictoryCoin) return QStringLiteral("A victory coin");
    if (card == kBonusCoin) return QStringLiteral("A bonus coin");
    if (card == kCardBack) return QStringLiteral("A card face down");
    // The four send markers are consecutive, one per seat in seat order.
    if (card >= kFirstSendMarker && card < kFirstSendMarker + 4)
        return QStringLiteral("Send to ") + seatColourName(card - kFirstSendMarker);
    return {};
}

QString pieceDescription(const BallTable &balls, int ball) {
    if (!isBall(ball)) return {};
    // A cell of 0 or less is read as off the board without asking cellPhrase.
    const int cell = balls[size_t(ball)];
    return columnName(ball) + QStringLiteral(", ") +
           (cell > 0 ? cellPhrase(cell) : QStringLiteral("off the board"));
}

// Track cells are spoken by number. Other cells are spoken by their seat colour and by part
// (start, temple or lane). Anything outside every seat's area is off the board.
QString cellPhrase(int cell) {
    if (onTrack(cell)) return QStringLiteral("cell %1").arg(cell);
    const int area = seatAreaOf(cell);
    if (area < 0) return QStringLiteral("off the board");
    const QString colour = seatColourName(area);
    if (inStart(cell)) return QStringLiteral("the ") + colour + QStringLiteral(" start");
    if (inTemple(cell)) return QStringLiteral("the ") + colour + QStringLiteral(" temple");
    return QStringLiteral("the ") + colour + QStringLiteral(" home lane");
}

int stepsToTemple(int seat, int cell) {
    if (seat < 0 || seat > 3) return -1;
    // The steps from the hearth, through the lane, down to the first temple cell.
    const int firstTempleStep = laneEntrance(seat) - lastTempleCell(seat) + 1; // hearth to temple
    // A piece on the track walks forward to its own hearth and then down the lane.
    if (onTrack(cell)) return forward(cell, hearthCell(seat)) + firstTempleStep;
    // Pieces in another seat's area, at the start or already in the temple get -1.
    if (seatAreaOf(cell) != seat || inStart(cell) || inTemple(cell)) return -1;
    // Lane cells count down towards the temple, so the lane cell just above lastTempleCell is 1
    // step away.
    return cell - lastTempleCell(seat);
}

QString handSentence(const HandTable &hands, int seat) {
    QStringList cards;
    // Seat 4 is the harvest view and reads the harvest slots. Seats outside 0..4 leave the list
    // empty, which gives "No cards.".
    if (seat == 4) {
        for (int place = 1; place <= kHarvestCards; ++place)
            if (isOmen(hands[harvestSlot(place)]) || isGrace(hands[harvestSlot(place)]))
                cards << cardName(hands[harvestSlot(place)]);
    } else if (seat >= 0 && seat <= 3) {
        for (int place = 1; place <= kHandPlaces; ++place) {
            const int card = hands[handSlot(seat, place)];
            // Only Omens and Graces are named. Card backs, coins and empty slots (0) are left out.
            if (isOmen(card) || isGrace(card)) cards << cardName(card);
        }
    }
    if (cards.isEmpty()) return QStringLiteral("No cards.");
    return cards.join(QStringLiteral(", ")) + u'.';
}

QString placeSentence(const HandTable &hands, int seat, int place) {
    int card = 0;
    // A seat or place out of range leaves card at 0, which reads "empty".
    if (seat == 4 && place >= 1 && place <= kHarvestCards)
        card = hands[harvestSlot(place)];
    else if (seat >= 0 && seat <= 3 && place >= 1 && place <= kHandPlaces)
        card = hands[handSlot(seat, place)];
    const QString name = isOmen(card) || isGrace(card) ? cardName(card) : QStringLiteral("empty");
    return QStringLiteral("%1: ").arg(place) + name + u'.';
}

QString turnSentence(const HandTable &hands, const std::array<QString, 10> &names, int mySeat,
                     int turnShown) {
    if (hands[GameOn] != 1) return QStringLiteral("No game is on.");
    // The Turn slot holds seat + 1 and is cleared once shown. When it is 0, turnShown stands in.
    // Example: Turn 0 with turnShown 2 gives index 1, which is Blue.
    const int turn = (hands[Turn] > 0 ? hands[Turn] : turnShown) - 1;
    QString text;
    if (turn < 0 || turn > 3)
        text = QStringLiteral("No turn has been passed yet.");
    else if (turn == mySeat)
        text = QStringLiteral("It is your turn.");
    else
        text = QStringLiteral("It is ") + names[size_t(turn)] + QStringLiteral("'s turn, ") +
               seatColourName(turn) + u'.';
    // The Skip slot also holds seat + 1; 0 means nobody skips.
    const int skip = hands[Skip] - 1;
    if (skip >= 0 && skip <= 3)
        text += u' ' + names[size_t(skip)] + QStringLiteral(" must skip a turn.");
    // A negative count is spoken as 0.
    const int left = qMax(0, hands[Remaining]);
    text += left == 1 ? QStringLiteral(" 1 card remains.")
                      : QStringLiteral(" %1 cards remain.").arg(left);
    return text;
}

QString columnSentence(const BallTable &balls, int ball, bool rivalry) {
    if (!isBall(ball)) return {};
    const int cell = balls[ball];
    QString text = columnName(ball) + u' ' + standing(ball, cell);
    // A rival only matters on the track; lanes and starts cannot be hit from behind.
    if (rivalry && onTrack(cell)) {
        // The nearest piece of the other team that could reach this one from behind.
        constexpr int kLookBehind = 12;
        int nearest = 0, distance = kLookBehind + 1;
        for (int k = 1; k <= kBallCount; ++k) {
            // Partners share the parity of their seat number (0 with 2, 1 with 3), so same parity
            // means same team.
            if (seatOfBall(k) % 2 == seatOfBall(ball) % 2 || !onTrack(balls[k])) continue;
            // behind is the forward steps from the rival to this piece. Example: rival on 40,
            // piece on 45 gives 5. A rival on the same cell gives 0 and is skipped.
            const int behind = forward(balls[k], cell);
            // distance starts at 13, so only rivals up to twelve cells back qualify. On a tie, the
            // strict comparison keeps the lower-numbered piece.
            if (behind > 0 && behind < distance) {
                nearest = k;
                distance = behind;
            }
        }
        if (nearest)
            text += QStringLiteral("; ") + columnName(nearest) + u' ' + cellsWord(distance) +
                    QStringLiteral(" behind");
    }
    return text + u'.';
}

QString targetSentence(const BallTable &balls, int ball, int cell) {
    QString text = QStringLiteral("To ") + cellPhrase(cell);
    const int there = whoCell(balls, cell);
    // A piece already standing on its own target is not counted as a hit.
    if (there != 0 && there != ball) text += QStringLiteral(", hitting ") + columnName(there);
    return text + u'.';
}

QString boardSentence(const BallTable &balls) {
    QStringList seats;
    for (int seat = 0; seat < 4; ++seat) {
        QStringList parts;
        int atStart = 0;
        // Pieces at the start are counted together rather than described one by one.
        for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
            atStart += inStart(balls[k]);
        if (atStart == 4)
            parts << QStringLiteral("all columns at the start");
        else if (atStart > 0)
            parts << (atStart == 1 ? QStringLiteral("1 column at the start")
                                   : QStringLiteral("%1 columns at the start").arg(atStart));
        // Every piece not at the start gets its own phrase, in column order.
        for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
            if (!inStart(balls[k]))
                parts << QStringLiteral("column %1 ").arg(k - 4 * seat) + standing(k, balls[k]);
        seats << seatColourName(seat) + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) +
                     u'.';
    }
    return seats.join(u' ');
}

QString moveSentence(const BallTable &before, const BallTable &after) {
    std::vector<int> changed;
    for (int k = 1; k <= kBallCount; ++k)
        if (before[k] != after[k]) changed.push_back(k);
    // A move changes one piece, two with a hit or a swap, three when a partner's hit displaces
    // one more; anything larger is a board being laid out.
    if (changed.empty() || changed.size() > 3) return {};

    // A piece is hit when another one took the cell it stood on.
    auto tookCellOf = [&](int k, int v) { return k != v && after[k] == before[v]; };
    std::vector<int> hit;
    for (int v : changed)
        if (std::any_of(changed.begin(), changed.end(), [&](int k) { return tookCellOf(k, v); }))
            hit.push_back(v);
    // The mover is the first changed piece that nobody displaced.
    int mover = 0;
    for (int k : changed) {
        if (std::find(hit.begin(), hit.end(), k) == hit.end()) {
            mover = k;
            break;
        }
    }
    if (mover == 0) {
        // Everyone took someone's cell: a swap ("Apollo's Chariot"). The first is the mover.
        mover = changed.front();
        // With a swap, every changed piece is in the hit list, so the chosen mover is taken out of
        // it.
        hit.erase(std::find(hit.begin(), hit.end(), mover));
    }
    const int seat = seatOfBall(mover);
    const QString colour = seatColourName(seat);
    const int from = before[mover];
    const int to = after[mover];

    // This is a swap when the one victim ended on the mover's former track cell.
    if (hit.size() == 1 && after[hit.front()] == from && onTrack(from))
        return colour + QStringLiteral(" swapped a column with ") +
               seatColourName(seatOfBall(hit.front())) + u'.';

    QString text;
    // A single piece landing at its start with no hitter is reported as sent back, not as a move.
    if (hit.empty() && inStart(to) && !inStart(from) && changed.size() == 1)
        return QStringLiteral("A ") + colour +
               QStringLiteral(" column was sent back to the start.");
    if (inStart(from) && onTrack(to)) {
        text = colour + QStringLiteral(" brought a column onto the board");
    } else if (onTrack(from) && onTrack(to)) {
        // A short wrap-around means a backward move. Example: from 10 to 5 gives a forward count
        // of 63, and 68 - 63 = 5, which is at most 14, so "moved a column back 5 cells".
        const int ahead = forward(from, to);
        // Backward moves are short (an Omen 8, an Omen 2, a bridge backwards); shortcuts
        // forward are long.
        constexpr int kLongestBackward = 14;
        text =
            kTrackCells - ahead <= kLongestBackward
                ? colour + QStringLiteral(" moved a column back ") + cellsWord(kTrackCells - ahead)
                : colour + QStringLiteral(" moved a column ") + cellsWord(ahead);
    } else if (seatAreaOf(to) == seat && inTemple(to)) {
        text = colour + QStringLiteral(" moved a column into the temple");
    } else if (seatAreaOf(to) == seat && !inStart(to)) {
        text = colour + QStringLiteral(" moved a column into the home lane");
    } else {
        text = colour + QStringLiteral(" moved a column to ") + cellPhrase(to);
    }
    if (!hit.empty()) {
        QStringList victims;
        // Victims are listed by colour without repeats, so two Red pieces hit read "hit Red".
        for (int v : hit) {
            const QString name = seatColourName(seatOfBall(v));
            if (!victims.contains(name)) victims << name;
        }
        text += QStringLiteral(" and hit ") + victims.join(QStringLiteral(" and "));
    }
    return text + u'.';
}

} // namespace omens
