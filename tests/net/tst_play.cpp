// Moves and victories as every client in the room sees them.
#include "board/awards.h"
#include "harness.h"
#include "shell/imagecontrol.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace omens;
using namespace omens::test;

class PlayTest : public QObject {
    Q_OBJECT
private slots:
    void moveAppliedEverywhereInRuleOrder();
    void everyClientDeclaresTheVictory();
};

void PlayTest::moveAppliedEverywhereInRuleOrder() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient({seat});
    QVERIFY(net.waitJoined());
    for (int i = 0; i < 4; ++i)
        net.client(i).state.bRivalry = false;
    // Blue hits a Yellow piece on 60 in cooperation; a Red piece waits on Yellow's hearth.
    TfrmChat &blue = net.client(1);
    blue.SendBalls();
    blue.balls[1] = 60;
    blue.balls[9] = 66;
    blue.SendABall(1);
    blue.SendABall(9);
    QVERIFY(net.waitUntil([&] { return net.tablesEqual(); }));
    blue.imgBall4EndDrag(5, blue.WhoBall(1), 16, 16);
    const QStringList order{"[balls=5=60,]", "[balls=1=66,]", "[balls=9=32,]"};
    QCOMPARE(net.submitted(1).mid(net.submitted(1).size() - 3), order);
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
    QCOMPARE(counts.victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    for (int i = 1; i < 4; ++i)
        QVERIFY(!QFile::exists(net.baseDir(i) + "Awards.ini"));
}

QTEST_MAIN(PlayTest)
#include "tst_play.moc"
