// Damaged and hostile lines from a peer, fed through the relay link into a real window: nothing
// aborts, nothing is written outside a table, and what is valid in a line still applies.
#include "client/imagecontrol.h"
#include "game/cells.h"
#include "queue.h"
#include "windowclient.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace omens;

namespace {

QByteArray message(const QString &command) {
    return QStringLiteral("<R>1</R><E>Omens1</E><#>50</#><F>0</F><M>%1</M>\n")
        .arg(command)
        .toUtf8();
}

// Every line written to the window's exception log so far.
QStringList loggedErrors(const QTemporaryDir &dir) {
    QStringList lines;
    const QDir folder(dir.filePath(QStringLiteral("Exceptions")));
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines +=
                QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return lines;
}

// What any client could have written into its tables, and what its places can show.
void checkTablesInRange(const TfrmChat &w) {
    for (int slot = 1; slot <= 43; ++slot) {
        const int v = w.hands[slot];
        const bool card = slot <= 30 || (slot >= 34 && slot <= 37);
        const bool fits = card         ? v >= 0 && v <= 28
                          : slot == 31 ? v >= -28 && v <= 28
                                       : v >= -1 && v <= 264;
        QVERIFY2(fits, qPrintable(QStringLiteral("slot %1 holds %2").arg(slot).arg(v)));
    }
    for (int k = 1; k <= kBallCount; ++k)
        QVERIFY2(w.balls[k] >= 0 && w.balls[k] <= kCellCount,
                 qPrintable(QStringLiteral("ball %1 on %2").arg(k).arg(w.balls[k])));
    QVERIFY(w.iMode == 0 || (w.iMode >= 36 && w.iMode <= 39));
    for (ImageControl *image : w.imgCard)
        QVERIFY(image->tag() >= -1 && image->tag() < 36);
    QVERIFY(w.imgDiscard->tag() >= -1 && w.imgDiscard->tag() < 36);
}

} // namespace

class HostileTest : public QObject {
    Q_OBJECT
private slots:
    void hostileLines_data();
    void hostileLines();
};

void HostileTest::hostileLines_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<bool>("dealer");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("logged");           // an error line for the log
    QTest::addColumn<QList<int>>("slotValues"); // slot, value pairs expected afterwards
    QTest::addColumn<QList<int>>("ballCells");  // ball, cell pairs expected afterwards
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("submitted"); // commands this client sends in answer

    const QList<int> none;
    // No command word: the first letter is a separator, so the text goes to the ball reader,
    // which finds no number in it.
    QTest::newRow("[,x]") << 0 << false << QStringList{"[,x]"} << true << none << none << 0 << 0;
    QTest::newRow("[ x]") << 0 << false << QStringList{"[ x]"} << true << none << none << 0 << 0;
    QTest::newRow("[|x]") << 0 << false << QStringList{"[|x]"} << true << none << none << 0 << 0;
    QTest::newRow("[,] on the dealer")
        << 0 << true << QStringList{"[,]", "[ ]", "[|]", "[=]"} << true << none << none << 0 << 0;
    QTest::newRow("fuzz: blank before the word, on the dealer")
        << 0 << true << QStringList{"[ request-1]", "[reque[harvest=st=1]"} << true << none << none
        << 0 << 0;
    QTest::newRow("no text between brackets")
        << 0 << false << QStringList{"[]", "][", "[", "[b]"} << false << none << none << 0 << 0;

    // Card payloads: an entry whose slot or value is out of range is skipped, the rest applies.
    QTest::newRow("slot 31 = INT_MIN") << 0 << false << QStringList{"[cards=31=-2147483648,40=7,]"}
                                       << false << QList<int>{31, 0, 40, 7} << none << 0 << 0;
    QTest::newRow("slots outside 1..43")
        << 0 << false
        << QStringList{"[cards=0=5,44=1,-1=3,2147483647=1,-2147483648=1,99999999999=4,40=12,]"}
        << false << QList<int>{40, 12} << none << 0 << 0;
    QTest::newRow("cards outside the deck")
        << 0 << false << QStringList{"[cards=1=36,2=-1,3=31,5=29,6=2147483647,4=5,]"} << false
        << QList<int>{1, 0, 2, 0, 3, 0, 5, 0, 6, 0, 4, 5} << none << 0 << 0;
    QTest::newRow("discard pile either way up")
        << 0 << false << QStringList{"[cards=31=-29,31=2147483647,32=-2147483648,31=-23,]"} << false
        << QList<int>{31, -23, 32, -1} << none << 0 << 0;
    QTest::newRow("seats and counts out of range")
        << 1 << false
        << QStringList{"[cards=33=5,33=-1,38=7,38=-1,39=2,41=4,42=0,42=9,43=-1,32=6,40=-5,40=265,"
                       "34=2147483647,]"}
        << false << QList<int>{33, 0, 38, 0, 39, 0, 41, 0, 42, 0, 43, 0, 32, -1, 40, 0, 34, 0}
        << none << 0 << 0;
    QTest::newRow("skip, turn and game values in range still apply")
        << 1 << false << QStringList{"[cards=38=3,39=1,42=2,43=1,]", "[cards=33=4,]"} << false
        << QList<int>{38, 3, 39, 1, 42, 2, 33, 0} << none << 0 << 0;
    QTest::newRow("spectator") << 5 << false << QStringList{"[cards=7=-2147483648,8=3,]"} << false
                               << QList<int>{7, 0, 8, 3} << none << 0 << 0;
    QTest::newRow("value that is no 32-bit number")
        << 0 << false << QStringList{"[cards=40=3,1=99999999999,40=4,]"} << true
        << QList<int>{40, 3} << none << 0 << 0;

    // Ball payloads: ball numbers 1..16 and cells 1..108 only.
    QTest::newRow("balls and cells out of range")
        << 0 << false
        << QStringList{"[balls=0=5,17=5,-2147483648=5,2147483647=5,4=0,4=109,4=-1,"
                       "4=-2147483648,4=2147483647,5=9,]"}
        << false << none << QList<int>{5, 9} << 0 << 0;
    QTest::newRow("unknown word with a number")
        << 0 << false << QStringList{"[x=1]", "[9=10,]"} << true << none << none << 0 << 0;

    // Modes: only the four send-to modes on the named one of the four seats.
    QTest::newRow("mode numbers out of range")
        << 2 << false
        << QStringList{"[mode=2,2147483647]", "[mode=2,-2147483648]", "[mode=2,35]", "[mode=2,0]",
                       "[mode=2,40]"}
        << false << none << none << 0 << 0;
    QTest::newRow("mode for a spectator")
        << 5 << false << QStringList{"[mode=5,36]", "[mode=-2147483648,36]"} << false << none
        << none << 0 << 0;
    QTest::newRow("mode for the harvest seat")
        << 4 << false << QStringList{"[mode=4,37]"} << false << none << none << 0 << 0;
    QTest::newRow("mode in range still applies")
        << 2 << false << QStringList{"[mode=2,99]", "[mode=2,38]"} << false << none << none << 38
        << 0;

    // Names: seats 0..3 only. (A seat that is no number reads as 0, as a seat reader does.)
    QTest::newRow("names of seats out of range")
        << 0 << false
        << QStringList{"[name=-2147483648,X]", "[name=4,X]", "[name=5,X]", "[name=10,X]",
                       "[name=2147483647,X]"}
        << false << none << none << 0 << 0;

    // Dealer-only commands.
    QTest::newRow("requests for seats that do not exist")
        << 0 << true
        << QStringList{"[request=-2147483648]", "[request=4]", "[request=5]", "[request=-1]",
                       "[request=2147483647]"}
        << false << none << none << 0 << 0;
    QTest::newRow("request that is no number")
        << 0 << true << QStringList{"[request=2147483648]", "[request=]"} << true << none << none
        << 0 << 0;
    QTest::newRow("ask for an entry that does not exist")
        << 0 << true << QStringList{"[ask=7]", "[ask=-2147483648]", "[ask=0]"} << false << none
        << none << 0 << 6;
    QTest::newRow("harvest from any seat")
        << 0 << true << QStringList{"[harvest=-2147483648]"} << false << none << none << 0 << 3;
}

void HostileTest::hostileLines() {
    QFETCH(int, seat);
    QFETCH(bool, dealer);
    QFETCH(QStringList, commands);
    QFETCH(bool, logged);
    QFETCH(QList<int>, slotValues);
    QFETCH(QList<int>, ballCells);
    QFETCH(int, mode);
    QFETCH(int, submitted);

    WindowClient c;
    TfrmChat &w = *c.w;
    w.state.iSeat = seat;
    w.state.bDealer = dealer;
    const auto names = w.state.sNames;
    const auto ballsBefore = w.balls;
    w.link.dropQueued();
    const int errorsBefore = int(loggedErrors(c.dir).size());

    // All lines in one datagram, as a relay might pack them, then each alone.
    QByteArray datagram;
    for (const QString &command : commands)
        datagram += message(command);
    w.link.tick(datagram);
    checkTablesInRange(w);
    if (QTest::currentTestFailed()) return;

    for (qsizetype i = 0; i + 1 < slotValues.size(); i += 2)
        QVERIFY2(w.hands[slotValues[i]] == slotValues[i + 1],
                 qPrintable(QStringLiteral("slot %1 holds %2, expected %3")
                                .arg(slotValues[i])
                                .arg(w.hands[slotValues[i]])
                                .arg(slotValues[i + 1])));
    auto expectedBalls = ballsBefore;
    for (qsizetype i = 0; i + 1 < ballCells.size(); i += 2)
        expectedBalls[ballCells[i]] = ballCells[i + 1];
    QCOMPARE(w.balls, expectedBalls);
    QCOMPARE(w.iMode, mode);
    QCOMPARE(w.state.sNames, names);
    const QStringList sent = queuedCommands(w.link.queued());
    QVERIFY2(sent.size() >= submitted && (submitted > 0 || sent.isEmpty()),
             qPrintable(sent.join(u' ')));
    const QStringList errors = loggedErrors(c.dir).mid(errorsBefore);
    QCOMPARE(!errors.isEmpty(), logged);
    for (const QString &error : errors)
        QVERIFY2(error.contains(QStringLiteral("TfrmChat.tmrChatTimer Exception: ")),
                 qPrintable(error));

    // Each line alone, twice over, changes nothing more; and the window still takes commands.
    for (int round = 0; round < 2; ++round)
        for (const QString &command : commands)
            w.link.tick(message(command));
    checkTablesInRange(w);
    w.link.tick(message(QStringLiteral("[name=3,Hestia]")) +
                message(QStringLiteral("[balls=1=60,]")));
    QCOMPARE(w.state.sNames[3], QStringLiteral("Hestia"));
    QCOMPARE(w.balls[1], 60);
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
