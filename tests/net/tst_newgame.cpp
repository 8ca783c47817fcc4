// A new game at Yellow, as four clients in one room and one in another see it.
#include "client/imagecontrol.h"
#include "harness.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace omens;
using namespace omens::test;

// Each slot starts its own relay and clients, so the two tests share nothing.
class NewGameTest : public QObject {
    Q_OBJECT
private slots:
    void startReachesTheRoomInOrder();
    void endThenStartAgainResendsEverything();
};

// Four clients fill the seats of the default room. A fifth takes seat 1 in room 51 and must see
// nothing of the game.
void NewGameTest::startReachesTheRoomInOrder() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient({seat});
    TfrmChat &elsewhere = net.addClient({1, {}, 51});
    QVERIFY(net.waitJoined());
    // A receiver whose pieces stand elsewhere: the new layout must not glide there.
    TfrmChat &green = net.client(3);
    // iStepBase is zeroed here and checked again after the start, so any change the incoming
    // layout makes to it shows up.
    green.PlaceBalls(QStringLiteral("13=40,"));
    green.iStepBase = 0;

    TfrmChat &yellow = net.client(0);
    // The click makes Yellow the dealer at once, and its button text switches to End Game.
    yellow.btnNewGame->click();
    QCOMPARE(yellow.btnNewGame->text(), QStringLiteral("End Game"));
    QVERIFY(yellow.state.bDealer);
    // Slot 39 turning 1 is the last command a receiver gets, so once all three show it the whole
    // table has arrived.
    QVERIFY(net.waitUntil(
        [&] {
            for (int i = 1; i < 4; ++i)
                if (net.client(i).hands[39] != 1) return false;
            return true;
        },
        20000));
    // The four tables agree (the one in room 51 stays out of it).
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(net.client(i).balls, yellow.balls);
        for (int slot = 1; slot <= 43; ++slot)
            QCOMPARE(net.client(i).hands[slot], yellow.hands[slot]);
        QVERIFY(net.client(i).state.bGameOn);
        QVERIFY(!net.client(i).state.bDealer);
        // Receivers hear the lower-case line. The starting client's own line, with a capital, is
        // checked after the loop.
        QVERIFY(net.waitUntil([&] { return net.said(i).contains("the game is starting."); }));
        for (const QString &phrase : net.said(i))
            QVERIFY(!phrase.startsWith(QStringLiteral("Your turn")));
    }
    QVERIFY(net.waitUntil([&] { return net.said(0).contains("The game is starting."); }));
    // Slot 40 is sent as 118 and then counted down once per command, 117 through 98, which is
    // twenty steps.
    QCOMPARE(yellow.hands[40], 98);
    QCOMPARE(yellow.hands[34], 25);
    QCOMPARE(green.balls[13], 105);
    QCOMPARE(green.iStepBase, 0);
    QCOMPARE(elsewhere.balls, initialBalls());
    QCOMPARE(elsewhere.hands[39], 0);
    // The room 51 client received nothing beyond catch-up, so the relay kept the game inside its
    // room.
    QVERIFY(withoutCatchUp(net.received(4)).isEmpty());

    // What a receiver got, in the order the starting client queued it.
    QStringList expected{"[cards=32=5,]", "[cards=42=4,]", "[speak=Shuffling the Deck.]",
                         "[cards=40=118,]"};
    for (int seat = 0; seat < 4; ++seat)
        expected << QStringLiteral("[name=%1,Player %2]").arg(seat).arg(seat + 1);
    expected << "[speak=The game is starting.]";
    for (int remaining = 117; remaining >= 98; --remaining)
        expected << QStringLiteral("[cards=40=%1,]").arg(remaining);
    expected << QStringLiteral("[balls=%1]").arg(yellow.ballPayload(1, 16));
    QString table;
    // The whole table goes out with slot 39 as 0, and a separate last command sets it to 1, so
    // slot 39 turns 1 at a receiver only after every other slot has landed.
    for (int slot = 1; slot <= 43; ++slot)
        table += QStringLiteral("%1=%2,").arg(slot).arg(slot == 39 ? 0 : yellow.hands[slot]);
    expected << QStringLiteral("[cards=%1]").arg(table) << "[cards=39=1,]";
    QCOMPARE(withoutCatchUp(net.received(2)), expected);
}

void NewGameTest::endThenStartAgainResendsEverything() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    TfrmChat &yellow = net.addClient({0});
    TfrmChat &blue = net.addClient({1});
    QVERIFY(net.waitJoined());
    // Counting commands before and after the first start measures what one start sends. The
    // restart must send exactly as many.
    const int joinCommands = net.submitted(0).size();
    yellow.btnNewGame->click();
    const int startCommands = net.submitted(0).size() - joinCommands;
    QVERIFY(net.waitUntil([&] { return blue.hands[39] == 1; }, 20000));
    yellow.PlaceBalls(QStringLiteral("1=20,"));
    // End Game asks first; the second press ends it.
    yellow.btnNewGame->click();
    QVERIFY(yellow.state.bGameOn);
    yellow.btnNewGame->click();
    QCOMPARE(yellow.btnNewGame->text(), QStringLiteral("New Game"));
    QVERIFY(!yellow.state.bGameOn);
    QVERIFY(!yellow.lblSelect->isHidden());
    QVERIFY(net.waitUntil([&] { return blue.hands[39] == 0 && !blue.state.bGameOn; }));
    QCOMPARE(yellow.balls[1], 20); // ending touches nothing else
    const int sentBefore = net.submitted(0).size();
    yellow.btnNewGame->click();
    QCOMPARE(yellow.balls[1], 75);
    // A restart resets piece 1 to 75 and sends the full start sequence again, not only what
    // changed since ending.
    QCOMPARE(net.submitted(0).size() - sentBefore, startCommands);
    QVERIFY2(net.waitUntil([&] { return blue.hands[39] == 1 && net.tablesEqual(); }, 20000),
             qPrintable(net.tablesDiff()));

    // After a victory any seat may press New Game; it does not become the dealer.
    blue.btnNewGame->show();
    // Blue's button is shown by hand so it can be pressed. Afterwards it is hidden again and an
    // award is pending, while Blue stays a non-dealer.
    blue.btnNewGame->click();
    QVERIFY(!blue.state.bDealer);
    QVERIFY(blue.btnNewGame->isHidden());
    QVERIFY(blue.bAwardPending);
}

QTEST_MAIN(NewGameTest)
#include "tst_newgame.moc"
