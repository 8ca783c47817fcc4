#include "board/cells.h"
#include "board/geometry.h"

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

void GeometryTest::fullSizeIsTheDesign() {
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const CellCentre c = cellCentre(cell);
        QCOMPARE(cellLocation(1000, cell), QPoint(c.x, c.y));
    }
}

void GeometryTest::location_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("halves go to even") << 500 << 1 << QPoint(230, 316);
    QTest::newRow("board picture size") << 1828 << 108 << QPoint(1656, 1404);
    QTest::newRow("small board") << 333 << 60 << QPoint(284, 297);
}

void GeometryTest::location() {
    QFETCH(int, size);
    QFETCH(int, cell);
    QFETCH(QPoint, at);
    QCOMPARE(cellLocation(size, cell), at);
}

void GeometryTest::nearest_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QPoint>("after");
    QTest::newRow("on a centre") << QPoint(461, 631) << 1 << QPoint(461, 631);
    QTest::newRow("between 17 and 18: the lower") << QPoint(389, 481) << 17 << QPoint(405, 500);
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
    QCOMPARE(whoCell(balls, 30), 3);
    QCOMPARE(whoCell(balls, 31), 0);
    QCOMPARE(whoCell(balls, 53), 16);
}

void GeometryTest::seatCells() {
    const int starts[16] = {75, 76, 77, 78, 85, 86, 87, 88, 95, 96, 97, 98, 105, 106, 107, 108};
    for (int k = 1; k <= 16; ++k)
        QCOMPARE(startCellOfBall(k), starts[k - 1]);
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
