#pragma once

#include <QImage>
#include <QPointF>

class QPainter;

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

// Draws board cell `cell` as it looks on the board (fill, rim, ring or temple sign; no arrow) as a
// circle of the given radius round centre, in the painter's units: for diagrams of the board.
void drawCellLook(QPainter &painter, int cell, QPointF centre, qreal radius);

// The board picture, square, drawn from the cell-centre table at any pixel size.
QImage renderBoard(int pixels);

// A glossy piece of seat 0..3, with a real alpha channel; fully transparent pixels are magenta.
QImage renderBall(int seat, int pixels);

// The application icon and the small room icon.
QImage renderIcon(int pixels);
QImage renderRoomIcon(int pixels);

} // namespace omens::art
