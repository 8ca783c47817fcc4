#pragma once

#include <QPoint>
#include <array>

// Cells as positions on the shown board, and pieces by cell.
namespace omens {

// balls[k] is the cell of ball k (1..16), 0 when dropped off every cell; entry 0 is unused.
using BallTable = std::array<int, 17>;

// Centre of a cell 1..108 in board pixels for a board shown boardSize pixels wide
// (design value x boardSize / 1000, halves to even).
QPoint cellLocation(int boardSize, int cell);

// The first cell, in increasing order, whose centre lies less than 24 pixels from the point on
// both axes; 0 when there is none. On success the point is moved onto that centre.
int nearestCell(int boardSize, QPoint &point);

// The lowest ball standing on a cell, or 0.
int whoCell(const BallTable &balls, int cell);

// Whether a cell is on the loop 1..68, and any number brought onto it.
bool onTrack(int cell);
int wrapCell(int cell);
// Whether one of the seat's own four pieces stands on the cell.
bool ownPieceOn(const BallTable &balls, int seat, int cell);

// The table as it stands when a game begins.
BallTable initialBalls();

} // namespace omens
