/*
 * Checks the board geometry against values written out by hand. It covers the 108 cell centres in
 * 1000-unit design space, how they scale and round for other board sizes, and how a point snaps to
 * the nearest cell. It also checks which ball a cell holds and the cells that belong to each seat.
 * Each check is a Qt Test slot; location and nearest take their rows from their _data slots. Ball
 * tables come from initialBalls, changed in place where a test needs a column elsewhere.
 */
#include "game/cells.h"
#include "game/geometry.h"

#include <QTest>

using namespace omens;

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    void fullSizeIsTheDesign();
    void location_data();
    void location();
    void nearest_data();
    void nearest();
    void whoCellFindsTheLowestBall();
    void seatCells();
};

// cellCentre gives design units, and cellLocation at size 1000 must give the same points, so a
// board of size s scales them by s / 1000.
void GeometryTest::fullSizeIsTheDesign() {
    // The cell centres in design units, cells 1 to 108, written out here on their own so that a
    // slip in the program's table shows.
    const QPoint design[kCellCount] = {
        {461, 631}, {416, 669}, {372, 706}, {327, 743}, {281, 779}, {238, 818}, {193, 856},
        {149, 893}, {110, 853}, {147, 808}, {185, 764}, {221, 719}, {260, 675}, {297, 630},
        {334, 585}, {372, 541}, {405, 500}, {372, 461}, {334, 416}, {298, 372}, {260, 327},
        {222, 281}, {185, 238}, {148, 193}, {110, 148}, {150, 110}, {194, 147}, {239, 185},
        {283, 222}, {329, 260}, {373, 297}, {417, 334}, {462, 372}, {501, 406}, {543, 372},
        {587, 334}, {632, 297}, {676, 260}, {721, 222}, {765, 185}, {810, 148}, {855, 110},
        {893, 150}, {856, 195}, {818, 239}, {781, 284}, {743, 328}, {706, 373}, {668, 418},
        {631, 462}, {597, 502}, {631, 542}, {668, 587}, {706, 631}, {743, 676}, {780, 721},
        {818, 764}, {855, 810}, {893, 855}, {853, 893}, {809, 856}, {764, 818}, {719, 780},
        {675, 743}, {631, 706}, {585, 668}, {541, 631}, {500, 597}, {767, 906}, {723, 868},
        {679, 831}, {634, 794}, {588, 756}, {544, 719}, {369, 794}, {325, 831}, {280, 869},
        {235, 906}, {98, 767},  {135, 723}, {173, 678}, {210, 633}, {248, 589}, {284, 544},
        {210, 369}, {173, 324}, {135, 280}, {98, 235},  {236, 97},  {281, 134}, {325, 172},
        {370, 209}, {415, 247}, {459, 285}, {634, 210}, {679, 172}, {723, 134}, {768, 97},
        {906, 236}, {869, 281}, {831, 325}, {793, 370}, {756, 415}, {718, 459}, {793, 635},
        {831, 679}, {868, 724}, {906, 768}};
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const QPoint at = design[cell - 1];
        QCOMPARE(QPoint(cellCentre(cell).x, cellCentre(cell).y), at);
        QCOMPARE(cellLocation(1000, cell), at);
    }
    // Cells just outside 1 to kCellCount come back as the origin.
    QCOMPARE(QPoint(cellCentre(0).x, cellCentre(0).y), QPoint(0, 0));
    QCOMPARE(QPoint(cellCentre(kCellCount + 1).x, cellCentre(kCellCount + 1).y), QPoint(0, 0));
}

void GeometryTest::location_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("at");
    // Cell 1 is (461, 631) in design units. Halved, that is (230.5, 315.5), which comes back as
    // (230, 316): each half goes to the even neighbour.
    QTest::newRow("halves go to even") << 500 << 1 << QPoint(230, 316);
    // Cell 108 (906, 768) times 1.828 is (1656.168, 1403.904), which rounds to (1656, 1404).
    QTest::newRow("board picture size") << 1828 << 108 << QPoint(1656, 1404);
    // Cell 60 (853, 893) times 0.333 is (284.049, 297.369), which rounds to (284, 297).
    QTest::newRow("small board") << 333 << 60 << QPoint(284, 297);
}

void GeometryTest::location() {
    QFETCH(int, size);
    QFETCH(int, cell);
    QFETCH(QPoint, at);
    QCOMPARE(cellLocation(size, cell), at);
}

// nearestCell both returns a cell and moves the point. The point goes onto the centre when a cell
// is in reach; otherwise it is left untouched and 0 is returned.
void GeometryTest::nearest_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("after");
    QTest::newRow("on a centre") << QPoint(461, 631) << 1 << QPoint(461, 631);
    // (389, 481) is 16 and 19 units off cell 17's centre (405, 500), and 17 and 20 units off cell
    // 18's centre (372, 461). Cell 17 wins, and the point snaps to its centre.
    QTest::newRow("between 17 and 18: the lower") << QPoint(389, 481) << 17 << QPoint(405, 500);
    // Being 23 units off cell 1 on both axes is still in reach. Being 24 units off cell 68's
    // centre (500, 597) on one axis alone is not, although the first point is farther in a
    // straight line (about 32.5 units). So reach is judged on each axis.
    QTest::newRow("23 away on both axes") << QPoint(461 + 23, 631 - 23) << 1 << QPoint(461, 631);
    QTest::newRow("24 away") << QPoint(500 + 24, 597) << 0 << QPoint(524, 597);
    QTest::newRow("nowhere near") << QPoint(10, 10) << 0 << QPoint(10, 10);
}

void GeometryTest::nearest() {
    QFETCH(QPoint, point);
    QFETCH(int, cell);
    QFETCH(QPoint, after);
    QCOMPARE(nearestCell(1000, point), cell);
    QCOMPARE(point, after);
}

void GeometryTest::whoCellFindsTheLowestBall() {
    BallTable balls = initialBalls();
    balls[9] = 30;
    balls[3] = 30;
    // Balls 3 and 9 both sit on 30, and the lower number, 3, is returned; the empty cell 31 gives
    // 0.
    QCOMPARE(whoCell(balls, 30), 3);
    QCOMPARE(whoCell(balls, 31), 0);
    // In initialBalls, ball 16 already sits on 53, Green's entry cell (entryCell(3) below), and
    // not on its start cell 108.
    QCOMPARE(whoCell(balls, 53), 16);
}

void GeometryTest::seatCells() {
    // Each seat's four balls start on four consecutive cells, and the seats' blocks begin 10
    // apart: 75, 85, 95, 105.
    const int starts[16] = {75, 76, 77, 78, 85, 86, 87, 88, 95, 96, 97, 98, 105, 106, 107, 108};
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(startCellOfBall(k), starts[k - 1]);
    // Yellow's hearth is 66 and Red's is 32. seatAreaOf puts 78 in seat 0's area, 79 in seat 1's,
    // and 68 in none (-1).
    QCOMPARE(hearthCell(0), 66);
    QCOMPARE(hearthCell(2), 32);
    QCOMPARE(entryCell(3), 53);
    QCOMPARE(seatAreaOf(78), 0);
    QCOMPARE(seatAreaOf(79), 1);
    QCOMPARE(seatAreaOf(68), -1);
    // The start cells 78, 88, 98, 108 are empty when a game begins.
    const BallTable balls = initialBalls();
    for (int seat = 0; seat < 4; ++seat)
        QCOMPARE(whoCell(balls, lastStartCell(seat)), 0);
}

QTEST_APPLESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
