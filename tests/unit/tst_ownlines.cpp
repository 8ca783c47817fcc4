// A received ball or card list measured against our own lines still on their way.
#include "game/ownlines.h"

#include <QTest>

using namespace omens;

namespace {

// Wraps the command in the same fixed header fields every time, so a snapshot line in pending and
// its copy in snapshotLines are byte-for-byte equal. Only the M field differs between rows.
QByteArray line(const QString &command) {
    return "<R>1</R><E>Omens0</E><#>50</#><F>0</F><M>" + command.toUtf8() + "</M>";
}

} // namespace

class OwnLinesTest : public QObject {
    Q_OBJECT
private slots:
    void crossing_data();
    void crossing();
    void snapshotsNoLongerOnTheirWayAreForgotten();
};

void OwnLinesTest::crossing_data() {
    QTest::addColumn<QStringList>("moves");     // our moves on their way
    QTest::addColumn<QStringList>("snapshots"); // our whole tables on their way
    QTest::addColumn<QString>("list");          // the received card list
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QList<int>>("again");
    QTest::newRow("nothing on its way") << QStringList{} << QStringList{} << "10=7,31=5,"
                                        << "10=7,31=5," << QList<int>{};
    // The move sets slots 31 and 32, so their received values 5 and 1 are dropped and only 10=7 is
    // kept. In the next row a ball move holds no card slot, so 31=5 survives.
    QTest::newRow("our move holds its slots")
        << QStringList{"[cards=31=4,32=2,]"} << QStringList{} << "10=7,31=5,32=1,"
        << "10=7," << QList<int>{};
    QTest::newRow("balls of ours do not hold slots")
        << QStringList{"[balls=31=40,]"} << QStringList{} << "31=5,"
        << "31=5," << QList<int>{};
    QTest::newRow("our table yields and sends the list again")
        << QStringList{} << QStringList{"[cards=10=0,31=0,32=0,]"} << "31=5,32=1,40=9,"
        << "31=5,32=1,40=9," << QList<int>{31, 32};
    // The snapshot covers 31 and 32, but the move covers only 31. So 31 is dropped, while 32 is
    // kept and, as a snapshot slot, listed to be sent again.
    QTest::newRow("a move after our table still holds")
        << QStringList{"[cards=31=4,]"} << QStringList{"[cards=31=0,32=0,]"} << "32=1,31=5,"
        << "32=1," << QList<int>{32};
}

void OwnLinesTest::crossing() {
    QFETCH(QStringList, moves);
    QFETCH(QStringList, snapshots);
    QFETCH(QString, list);
    QFETCH(QString, kept);
    QFETCH(QList<int>, again);
    QByteArray pending;
    QSet<QByteArray> snapshotLines;
    // Snapshots are appended before moves, so in the last row the move lies after the table in
    // pending, as that row's name says.
    for (const QString &s : snapshots) {
        pending += line(s) + '\n';
        snapshotLines.insert(line(s));
    }
    for (const QString &m : moves)
        pending += line(m) + '\n';
    const CrossedList crossed = crossOwnLines(pending, snapshotLines, CommandKind::Cards, list);
    QCOMPARE(encodeList(crossed.kept), kept);
    QCOMPARE(crossed.sendAgain, again);
}

// The snapshot set holds a line that the empty pending buffer lacks. Crossing removes it from the
// set, keeps the list whole and asks for nothing to be sent again.
void OwnLinesTest::snapshotsNoLongerOnTheirWayAreForgotten() {
    QSet<QByteArray> snapshotLines{line("[cards=31=0,]")};
    const CrossedList crossed = crossOwnLines({}, snapshotLines, CommandKind::Cards, "31=5,");
    QVERIFY(snapshotLines.isEmpty());
    QCOMPARE(encodeList(crossed.kept), QStringLiteral("31=5,"));
    QVERIFY(crossed.sendAgain.isEmpty());
}

QTEST_APPLESS_MAIN(OwnLinesTest)
#include "tst_ownlines.moc"
