/*
 * Maps cells to pixel positions scaled from a kDesignSize-wide design, snaps a point to the first
 * nearby cell, and finds pieces by cell. Also parses the starting ball table and wraps numbers
 * onto the track loop.
 */
#include "geometry.h"

#include "game/cells.h"
#include "game/text.h"
#include "game/tokens.h"

#include <cstdlib>

namespace omens {

QPoint cellLocation(int boardSize, int cell) {
    const CellCentre c = cellCentre(cell);
    // The product boardSize times the design value is taken before dividing, so rounding happens
    // once, halves to even.
    return {roundHalfEven(double(boardSize * c.x) / kDesignSize),
            roundHalfEven(double(boardSize * c.y) / kDesignSize)};
}

int nearestCell(int boardSize, QPoint &point) {
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const QPoint c = cellLocation(boardSize, cell);
        // Cells are tried in increasing order, so where two centres are both within range the
        // lower cell wins.
        if (std::abs(c.x() - point.x()) < 24 && std::abs(c.y() - point.y()) < 24) {
            point = c;
            return cell;
        }
    }
    return 0;
}

int whoCell(const BallTable &balls, int cell) {
    for (int k = 1; k <= kBallCount; ++k)
        if (balls[k] == cell) return k;
    return 0;
}

BallTable initialBalls() {
    BallTable balls{};
    QString list = QString::fromLatin1(kInitialBallList);
    // Each CutInt call on the list fills the next ball in turn, ball 1 first; entry 0 stays 0.
    for (int k = 1; k <= kBallCount; ++k)
        balls[k] = CutInt(list);
    return balls;
}

bool onTrack(int cell) {
    return cell >= 1 && cell <= kTrackCells;
}

int wrapCell(int cell) {
    // Shifted to 0-based, reduced, lifted back out of negatives and shifted back: with kTrackCells
    // 68, cell 69 gives 1 and cell 0 gives 68.
    return ((cell - 1) % kTrackCells + kTrackCells) % kTrackCells + 1;
}

bool ownPieceOn(const BallTable &balls, int seat, int cell) {
    // Seat s owns balls 4s+1..4s+4; seat 2, for example, owns balls 9..12.
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
        if (balls[size_t(k)] == cell) return true;
    return false;
}

} // namespace omens
