#pragma once

#include "game/moves.h"

#include <QList>

// Where pieces can go by keyboard: the columns the local seat can move with the card in play
// and the cells one of them can reach. Worked out on copies with the move rules.
namespace omens {

// The pieces whose automatic move would change the board, in board order (by cell).
QList<int> movableColumns(const MoveContext &context);

// The cells ball k can be put on with the card in play: first where its automatic move takes
// it, then, for an Omen on the track, the plain count forward (or back) when that is another
// cell and no own piece stands in the way, as a player counting by hand would. Empty when the
// piece cannot move.
QList<int> reachableCells(const MoveContext &context, int k);

} // namespace omens
