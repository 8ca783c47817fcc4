#include "game/reach.h"

#include "game/catalogue.h"
#include "game/cells.h"

#include <algorithm>

namespace omens {

namespace {

// The destination of a plain count of n cells (negative: backwards) from c, or 0 when an own
// piece stands on the way.
int plainCount(const BallTable &balls, int seat, int c, int n) {
    const int step = n > 0 ? 1 : -1;
    for (int i = 1; i <= std::abs(n); ++i)
        if (ownPieceOn(balls, seat, wrapCell(c + step * i))) return 0;
    return wrapCell(c + n);
}

// Where the automatic move (a piece dropped on itself) puts ball k, or 0.
int automaticDestination(const MoveContext &context, int k) {
    const MoveOutcome outcome = dropOnPiece(context, k, k);
    for (const BallChange &change : outcome.changes)
        if (change.ball == k) return change.to;
    return outcome.changes.empty() ? 0 : context.balls[k];
}

} // namespace

QList<int> movableColumns(const MoveContext &context) {
    QList<int> columns;
    for (int k = 1; k <= kBallCount; ++k)
        if (!dropOnPiece(context, k, k).changes.empty()) columns << k;
    std::stable_sort(columns.begin(), columns.end(),
                     [&](int a, int b) { return context.balls[a] < context.balls[b]; });
    return columns;
}

QList<int> reachableCells(const MoveContext &context, int k) {
    QList<int> cells;
    if (k < 1 || k > kBallCount) return cells;
    const int c = context.balls[k];
    const int automatic = automaticDestination(context, k);
    if (automatic > 0 && automatic != c) cells << automatic;
    const int F = context.card;
    if (!isOmen(F) || !onTrack(c) || !mayMove(context, k)) return cells;
    const int seat = seatOfBall(k);
    // A count that would pass the fork into the home lane is no plain count.
    const int fork = stepsToFork(context.balls, seat, c);
    QList<int> counts;
    // An Omen 2 goes back only from the cells about a hub, which its automatic move knows.
    counts << (F == 8 ? -8 : F);
    for (int n : counts) {
        if (n > 0 && fork >= 0 && n > fork) continue;
        const int cell = plainCount(context.balls, seat, c, n);
        if (cell > 0 && !cells.contains(cell)) cells << cell;
    }
    return cells;
}

} // namespace omens
