// Pieces on one client: ball payloads, snapshots, gliding order, a new board.
#include "client/frmchat.h"
#include "client/imagecontrol.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace omens;

namespace {

// dir is declared before w, so the temporary directory exists when the window is built from its
// path.
struct Client {
    QTemporaryDir dir;
    TfrmChat w{dir.path()};
    explicit Client(int seat = 0) {
        w.state.iSeat = seat;
        w.setTimeScale(0.05);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // The offset of 16 turns the 32-pixel picture's top-left into its centre, to compare with
    // Location.
    QPoint centreOf(int ball) const { return w.WhoBall(ball)->pos() + QPoint(16, 16); }
    QPoint cellAt(int cell) const {
        int x = 0, y = 0;
        w.Location(x, y, cell);
        return {x, y};
    }
};

// The payload that SetupBoard stores in sBalls[1]; ball 4 at 2 and ball 16 at 53 are also the
// defaults the payload rows expect.
const QString kInitial =
    QStringLiteral("1=75,2=76,3=77,4=2,5=85,6=86,7=87,8=19,9=95,10=96,11=97,12=36,13=105,"
                   "14=106,15=107,16=53,");

} // namespace

class BoardTest : public QObject {
    Q_OBJECT
private slots:
    void payloads_data();
    void payloads();
    void badValueStopsAtThatItem();
    void lowerBallGlidesFirst();
    void sendersPublishAndApply();
    void nobodyPublishesWhileHarvestingOrWatching();
    void setupBoardStartsOver();
    void endGameLayout();
};

// Rows that name cell 0, ball 17 or cell 109 leave the default places (ball 4 at 2, ball 16 at 53)
// untouched. An item after a skipped one is still applied.
void BoardTest::payloads_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("ball4");
    QTest::addColumn<int>("ball16");
    QTest::newRow("ball 4 to cell 5") << "4=5," << 5 << 53;
    QTest::newRow("cell 0 is never taken") << "4=0," << 2 << 53;
    QTest::newRow("no ball 17") << "17=5," << 2 << 53;
    QTest::newRow("later item wins") << "4=5,4=6," << 6 << 53;
    QTest::newRow("empty") << "" << 2 << 53;
    QTest::newRow("two balls") << "16=60,4=108," << 108 << 60;
    QTest::newRow("cell 109 skipped") << "4=109,16=1," << 2 << 1;
}

void BoardTest::payloads() {
    QFETCH(QString, payload);
    QFETCH(int, ball4);
    QFETCH(int, ball16);
    Client c;
    QVERIFY(!c.w.state.bGameOn);
    // Placement on a fresh client turns bGameOn on even for an empty payload. It also rebuilds
    // sBalls[0] from all 16 balls.
    c.w.PlaceBalls(payload);
    QCOMPARE(c.w.balls[4], ball4);
    QCOMPARE(c.w.balls[16], ball16);
    QCOMPARE(c.w.balls[1], 75);
    QCOMPARE(c.centreOf(4), c.cellAt(ball4));
    QCOMPARE(c.centreOf(16), c.cellAt(ball16));
    QCOMPARE(c.w.WhoBall(4)->helpContext(), ball4);
    QVERIFY(c.w.state.bGameOn);
    QCOMPARE(c.w.sBalls[0], c.w.ballPayload(1, 16));
}

void BoardTest::badValueStopsAtThatItem() {
    Client c;
    const QString before = c.w.sBalls[0];
    // The empty value of 5= throws. The 4=5 before it has already been applied, 6=7 never is, and
    // sBalls[0] and bGameOn stay as they were.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.w.PlaceBalls(QStringLiteral("4=5,5=,6=7,")));
    QCOMPARE(c.w.balls[4], 5);
    QCOMPARE(c.w.balls[6], 86);
    QCOMPARE(c.w.sBalls[0], before);
    QVERIFY(!c.w.state.bGameOn);
}

void BoardTest::lowerBallGlidesFirst() {
    Client c;
    // At full time scale the glides last long enough for the 120 ms sample to land in the first
    // one.
    c.w.setTimeScale(1);
    const QPoint start2 = c.w.WhoBall(2)->pos();
    QPoint ball1During, ball2During;
    QTimer::singleShot(120, &c.w, [&] {
        ball1During = c.centreOf(1);
        ball2During = c.w.WhoBall(2)->pos();
    });
    // Ball 2 is named first, yet ball 1 glides first. At 120 ms ball 1 is between its cells and
    // ball 2 has not left its start.
    c.w.PlaceBalls(QStringLiteral("2=20,1=10,"));
    QVERIFY(ball1During != c.cellAt(75) && ball1During != c.cellAt(10));
    QCOMPARE(ball2During, start2);
    QCOMPARE(c.centreOf(1), c.cellAt(10));
    QCOMPARE(c.centreOf(2), c.cellAt(20));
    // The same payload again touches nothing.
    c.w.WhoBall(1)->move(0, 0);
    c.w.PlaceBalls(QStringLiteral("1=10,"));
    QCOMPARE(c.w.WhoBall(1)->pos(), QPoint(0, 0));
}

void BoardTest::sendersPublishAndApply() {
    Client c(2);
    c.w.balls[9] = 40;
    c.w.SendABall(9);
    // SendABall queues a message with only ball 9 and moves that piece at once. SendBalls queues
    // the payload of all 16.
    QVERIFY(c.w.link.queued().endsWith("<M>[balls=9=40,]</M>\n"));
    QCOMPARE(c.centreOf(9), c.cellAt(40));
    c.w.SendBalls();
    QVERIFY(c.w.link.queued().contains(
        QStringLiteral("[balls=%1]").arg(c.w.ballPayload(1, 16)).toUtf8()));
}

void BoardTest::nobodyPublishesWhileHarvestingOrWatching() {
    // Clients at seat 4 or 5 queue nothing and start no game.
    for (int seat : {4, 5}) {
        Client c(seat);
        c.w.balls[1] = 30;
        c.w.SendABall(1);
        c.w.SendBalls();
        QVERIFY(c.w.link.queued().isEmpty());
        QVERIFY(!c.w.state.bGameOn);
    }
}

void BoardTest::setupBoardStartsOver() {
    Client c;
    c.w.state.iPlayers = 3;
    c.w.state.bRivalry = false;
    c.w.PlaceBalls(QStringLiteral("4=30,8=31,"));
    c.w.hands[5] = 12;
    c.w.iLastSkip = 2;
    // SetupBoard puts the balls back, clears hands[5] and iLastSkip, and stores the player count 3
    // in hands[42]. It queues the cards messages checked below.
    c.w.SetupBoard();
    QCOMPARE(c.w.balls, initialBalls());
    QCOMPARE(c.centreOf(4), c.cellAt(2));
    QCOMPARE(c.w.sBalls[1], kInitial);
    QCOMPARE(c.w.hands[5], 0);
    QCOMPARE(c.w.hands[42], 3);
    QCOMPARE(c.w.hands[43], 0);
    QCOMPARE(c.w.hands[32], -1); // the layout pass turned the set-up mark into -1
    QCOMPARE(c.w.iLastSkip, 0);
    QVERIFY(c.w.link.queued().contains("<M>[cards=32=5,]</M>"));
    QVERIFY(c.w.link.queued().contains("<M>[cards=42=3,]</M>"));
}

void BoardTest::endGameLayout() {
    Client c;
    QVERIFY(!c.w.mnuEndGameYR->isVisible());
    // Set beforehand and left at 1 afterwards. The YR layout puts ball 1 at 69 and ball 14 at 60;
    // BG then puts ball 16 at 102.
    c.w.hands[32] = 1;
    c.w.mnuEndGameYRClick();
    QCOMPARE(c.w.balls[1], 69);
    QCOMPARE(c.w.balls[14], 60);
    QCOMPARE(c.centreOf(14), c.cellAt(60));
    QCOMPARE(c.w.hands[32], 1);
    c.w.mnuEndGameBGClick();
    QCOMPARE(c.w.balls[16], 102);
}

QTEST_MAIN(BoardTest)
#include "tst_board.moc"
