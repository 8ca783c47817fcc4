// A spectator in the room of a running four-player game: it follows every change, looks at
// every hand and never sends a game command.
#include "client/imagecontrol.h"
#include "harness.h"

#include <QPushButton>
#include <QTest>

using namespace omens;
using namespace omens::test;

class SpectatorTest : public QObject {
    Q_OBJECT
private slots:
    void watchesAFourPlayerGame();
};

void SpectatorTest::watchesAFourPlayerGame() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient({seat});
    TfrmChat &watcher = net.addClient({kSpectatorSeat});
    QVERIFY(net.waitJoined());
    QCOMPARE(watcher.state.iSeat, kSpectatorSeat);
    QCOMPARE(watcher.state.sIdent, QStringLiteral("Omens5"));

    TfrmChat &yellow = net.client(0);
    yellow.btnNewGame->click();
    auto everyoneAgrees = [&] { return net.tablesEqual(); };
    QVERIFY2(net.waitUntil([&] { return watcher.hands[39] == 1 && everyoneAgrees(); }, 20000),
             qPrintable(net.tablesDiff()));
    QVERIFY(watcher.state.bGameOn);

    // A few turns: each seat plays its first card and passes the turn on.
    for (int seat = 0; seat < 4; ++seat) {
        TfrmChat &player = net.client(seat);
        const int card = player.hands[6 * seat + 1];
        // A double-click plays the card its place shows: the deal may still be on its way there.
        QVERIFY(net.waitUntil([&] { return player.imgCard[0]->tag() == card; }));
        QTest::mouseDClick(player.imgCard[0], Qt::LeftButton);
        QVERIFY(net.waitUntil([&] { return watcher.hands[32] == seat; }));
        // Graces may ask for a target first; Omens only move a piece, here the first one.
        if (card >= 1 && card <= 10) {
            ImageControl *piece = player.imgBall[size_t(4 * seat)];
            QTest::mouseClick(piece, Qt::LeftButton, {}, piece->rect().center());
        }
        player.iMode = 0;
        player.bSkip = false;
        player.iExchange = 0;
        player.bUnderworld = false;
        QTest::mouseClick(player.btnPlayer[(seat + 1) % 4], Qt::LeftButton);
        QVERIFY2(net.waitUntil([&] { return watcher.hands[33] == 0 && everyoneAgrees(); }, 15000),
                 qPrintable(net.tablesDiff()));
        QVERIFY(net.waitQuiet());
        QVERIFY2(everyoneAgrees(), qPrintable(net.tablesDiff()));
    }

    // A piece put on the track by hand (as a drop on an empty cell publishes it).
    yellow.balls[2] = 30;
    yellow.SendABall(2);
    QVERIFY(net.waitUntil([&] { return watcher.balls[2] == 30 && everyoneAgrees(); }));

    // The spectator looks at each hand in turn with the seat buttons.
    for (int seat = 0; seat < 4; ++seat) {
        QTest::mouseClick(watcher.btnPlayer[seat], Qt::LeftButton);
        QCOMPARE(watcher.iWatchSeat, seat);
        QCOMPARE(watcher.state.iSeat, kSpectatorSeat);
        for (int place = 1; place <= 5; ++place)
            QCOMPARE(watcher.imgCard[size_t(place - 1)]->tag(),
                     watcher.hands[size_t(6 * seat + place)]);
    }
    // Its hand commands and double-clicks change nothing and send nothing.
    QTest::mouseDClick(watcher.imgCard[0], Qt::LeftButton);
    watcher.mnuDrawACardClick();
    watcher.mnuDrawNewHandClick();
    watcher.mnuOmen1Click(10);
    QVERIFY(net.waitQuiet());
    QVERIFY2(everyoneAgrees(), qPrintable(net.tablesDiff()));
    QCOMPARE(withoutCatchUp(net.submitted(4)), QStringList());
}

QTEST_MAIN(SpectatorTest)
#include "tst_spectator.moc"
