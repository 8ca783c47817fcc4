// Moves and victories as every client in the room sees them.
#include "client/imagecontrol.h"
#include "game/awards.h"
#include "harness.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace omens;
using namespace omens::test;

// Each slot builds its own Harness, with three or four clients on one relay.
class PlayTest : public QObject {
    Q_OBJECT
private slots:
    void moveAppliedEverywhereInRuleOrder();
    void everyClientDeclaresTheVictory();
    void refusedHitFromOffTheBoardStaysHome();
};

void PlayTest::moveAppliedEverywhereInRuleOrder() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient({seat});
    QVERIFY(net.waitJoined());
    // Rivalry is switched off on every client so the hit is judged under cooperation.
    for (int i = 0; i < 4; ++i)
        net.client(i).state.bRivalry = false;
    // Blue hits a Yellow piece on 60 in cooperation; a Red piece waits on Yellow's hearth.
    TfrmChat &blue = net.client(1);
    // The whole ball table is sent first, then the two changed pieces, so every client starts from
    // the same board before the drag.
    blue.SendBalls();
    blue.balls[1] = 60;
    blue.balls[9] = 66;
    blue.SendABall(1);
    blue.SendABall(9);
    QVERIFY(net.waitUntil([&] { return net.tablesEqual(); }));
    blue.imgBall4EndDrag(5, blue.WhoBall(1), 16, 16);
    // Three commands follow in a fixed order: the moving piece 5 lands on 60, hit piece 1 goes to
    // 66, and piece 9 on 66 moves to 32.
    const QStringList order{"[balls=5=60,]", "[balls=1=66,]", "[balls=9=32,]"};
    QCOMPARE(net.submitted(1).mid(net.submitted(1).size() - 3), order);
    // Every other client must receive the same three commands last and in the same order, and must
    // end with Blue's board.
    for (int i : {0, 2, 3}) {
        QVERIFY(net.waitUntil([&] {
            return net.received(i).size() >= 3 &&
                   net.received(i).mid(net.received(i).size() - 3) == order;
        }));
        QCOMPARE(net.client(i).balls, blue.balls);
    }
}

void PlayTest::everyClientDeclaresTheVictory() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient({seat});
    QVERIFY(net.waitJoined());
    TfrmChat &yellow = net.client(0);
    yellow.btnNewGame->click();
    QVERIFY(net.waitUntil([&] { return net.client(3).hands[39] == 1; }, 20000));
    // This menu command ends the game with a victory that every client announces for Player 1 and
    // Player 3.
    yellow.mnuEndGameYRClick();
    for (int i = 0; i < 4; ++i)
        QVERIFY(net.waitUntil(
            [&] {
                return net.said(i).contains("Congratulations Player 1 and "
                                            "Player 3");
            },
            30000));
    QVERIFY(net.waitUntil([&] { return QFile::exists(net.baseDir(0) + "Awards.ini"); }));
    const AwardCounts counts =
        readAwards(net.baseDir(0) + "Awards.ini", {"Player 1", "Player 2", "Player 3", "Player 4"});
    // The first and third names get one victory each, and index 4 gets one more. The game tests
    // count indexes 4 and 5 together for the winning pair. Only Yellow's folder holds the award
    // file.
    QCOMPARE(counts.victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    for (int i = 1; i < 4; ++i)
        QVERIFY(!QFile::exists(net.baseDir(i) + "Awards.ini"));
}

void PlayTest::refusedHitFromOffTheBoardStaysHome() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 3; ++seat)
        net.addClient({seat});
    QVERIFY(net.waitJoined());
    TfrmChat &yellow = net.client(0);
    // Omen 5 played by Yellow; Yellow's 1 on 30, Red's 9 on 40 and Red's 10 on its hearth.
    yellow.hands[31] = 5;
    yellow.hands[32] = 0;
    yellow.SendACard(31);
    yellow.balls[1] = 30;
    yellow.balls[9] = 40;
    yellow.balls[10] = 32;
    yellow.SendBalls();
    QVERIFY(net.waitUntil([&] { return net.tablesEqual(); }));
    // Drags start only once the pieces stop gliding, so the positions they read are settled.
    QVERIFY(net.waitUntil([&] { return !yellow.tmrAnimate->isActive(); }));

    // The press is made at a point inside the piece. The target is given in pnlTop coordinates and
    // mapped into the piece's own before the move and release.
    auto drag = [&](int k, QPoint to) {
        ImageControl *ball = yellow.WhoBall(k);
        QTest::mousePress(ball, Qt::LeftButton, {}, QPoint(16, 16));
        const QPoint local = ball->mapFrom(yellow.pnlTop, to);
        QTest::mouseMove(ball, local);
        QTest::mouseRelease(ball, Qt::LeftButton, {}, local);
    };
    QPoint away(yellow.iBoardSize / 2 + 35, yellow.iBoardSize / 2 + 65);
    QPoint probe = away;
    // Nearest returns 0 for this point, so a drop there places piece 1 on no cell and leaves it at
    // 0.
    QCOMPARE(yellow.Nearest(probe.rx(), probe.ry()), 0);
    drag(1, away);
    QCOMPARE(yellow.balls[1], 0);
    const qsizetype before = net.submitted(0).size();
    // Dropping piece 1 onto Red's piece 9 is refused: neither piece changes, the widget stays
    // where it was, and no command is submitted.
    drag(1, yellow.WhoBall(9)->geometry().center());
    QCOMPARE(yellow.balls[1], 0);
    QCOMPARE(yellow.balls[9], 40);
    QCOMPARE(yellow.WhoBall(1)->pos(), away - QPoint(16, 16)); // still where it was dropped
    QCOMPARE(net.submitted(0).size(), before);

    // A later move goes out behind anything the hit would have sent.
    yellow.balls[2] = 20;
    yellow.SendABall(2);
    // The other clients see piece 2 reach 20 while pieces 1 and 9 keep 30 and 40, so nothing of
    // the refused hit was queued ahead of it.
    for (int i : {1, 2}) {
        QVERIFY(net.waitUntil([&] { return net.client(i).balls[2] == 20; }));
        QCOMPARE(net.client(i).balls[1], 30);
        QCOMPARE(net.client(i).balls[9], 40);
    }
}

QTEST_MAIN(PlayTest)
#include "tst_play.moc"
