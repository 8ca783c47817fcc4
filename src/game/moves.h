#pragma once

#include "game/geometry.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The rules of moving pieces, over a ball table and the card last played. They decide and
// report; the window publishes each change and speaks each phrase.
namespace omens {

// What the rules read.
struct MoveContext {
    BallTable balls{};          // balls[1..16]
    int seat = 0;               // the local seat, 0..3
    int players = 4;            // iPlayers
    bool rivalry = true;        // bRivalry
    std::array<bool, 4> home{}; // bHome: a seat's temple is complete
    int card = 0;               // card slot 31: the card last played
    int cardSeat = -1;          // card slot 32: who played it
};

// One piece changed cell. resetDisplay: the piece's displayed cell is cleared first, so its
// picture is placed again even when the cell did not change (a drop, an automatic move).
struct BallChange {
    int ball = 0;
    int from = 0;
    int to = 0;
    bool resetDisplay = false;
    bool operator==(const BallChange &) const = default;
};

// What a rule did: the changes in the order they are to be published (each one with its own
// one-ball payload), the phrases to speak (each spoken even if it repeats the last one), and
// for the automatic move its answer (0 moved or refused, k nothing moved, another ball number:
// that piece stands on the destination).
struct MoveOutcome {
    int result = 0;
    std::vector<BallChange> changes;
    QStringList speech;
};

inline const QString kSameColourMessage =
    QStringLiteral("Columns of the same color cannot pass or hit each other.");

// Whether the local seat may move ball k with the card last played; freeControl (if given)
// tells whether free control held (then the card counts as played by the local seat).
bool mayMove(const MoveContext &context, int k, bool *freeControl = nullptr);

// Steps from track cell c to seat's hearth cell with no own piece on the way, -1 when an own
// piece blocks, negative past the fork.
int stepsToFork(const BallTable &balls, int seat, int c);
// Free cells at the start of seat's home lane: 6 when empty, 0 when the entrance is taken.
int laneRoom(const BallTable &balls, int seat);

// The automatic move of ball k by the card last played (dropping a piece onto itself).
MoveOutcome autoMove(const MoveContext &context, int k);

// Dropping ball k on the board at a cell (0: away from every cell). No change when the drop is
// refused ("Apollo's Chariot" played, another seat's area).
MoveOutcome dropOnBoard(const MoveContext &context, int k, int cell);

// Dropping ball k on ball t (t == k asks for the automatic move): hits, swaps, displacements.
MoveOutcome dropOnPiece(const MoveContext &context, int k, int t);

} // namespace omens
