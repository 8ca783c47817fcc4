#pragma once

#include <QImage>

// The board, the pieces and the program's icons.
namespace omens::art {

// What a cell looks like, from its number alone.
enum class CellKind { Track, Crossing, Entry, Hearth, Start, Lane, Temple };
CellKind cellKind(int cell);

// The seat a coloured cell belongs to (entry, hearth, start, lane and temple cells), else -1.
int cellSeat(int cell);

// Radius of a cell's circle in design units (the board is 1000 units wide).
double cellRadius(int cell);

// Cells whose arrow shows the direction of travel.
bool hasArrow(int cell);

// The board picture, square, drawn from the cell-centre table at any pixel size.
QImage renderBoard(int pixels);

// A glossy piece of seat 0..3, with a real alpha channel; fully transparent pixels are magenta.
QImage renderBall(int seat, int pixels);

// The application icon and the small room icon.
QImage renderIcon(int pixels);
QImage renderRoomIcon(int pixels);

} // namespace omens::art
