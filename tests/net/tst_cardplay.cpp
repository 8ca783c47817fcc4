// Card effects and turns across a room of four clients.
#include "client/imagecontrol.h"
#include "harness.h"

#include <QPushButton>
#include <QTest>

using namespace omens;
using namespace omens::test;

namespace {

// Puts a card into a seat's first place and publishes that hand from its own client.
void giveCard(TfrmChat &w, int card) {
    w.hands[6 * w.state.iSeat + 1] = card;
    w.SendMyHand(w.state.iSeat);
}

} // namespace

class CardPlayTest : public QObject {
    Q_OBJECT
private slots:
    void spiteMakesRedSkipEverywhere();
    void passingTheTurnRefillsFromTheDealer();
    void harvestByANonDealer();
    void hermesExchangeBetweenYellowAndBlue();
    void dealerServesWhileHandingOutOrWatching();
};

void CardPlayTest::spiteMakesRedSkipEverywhere() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    TfrmChat &yellow = net.client(0);
    giveCard(yellow, 21);
    QTest::mouseDClick(yellow.imgCard[0], Qt::LeftButton);
    QVERIFY(yellow.bSkip);
    QTest::mouseClick(yellow.btnPlayer[2], Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        TfrmChat &w = net.client(i);
        QVERIFY(net.waitUntil([&] { return w.hands[38] == 3 && w.imgSkip->isVisible(); }));
        QCOMPARE(w.imgSkip->pos(), QPoint((w.iBoardSize - w.imgSkip->width()) / 2, 3));
    }
    QVERIFY(net.waitUntil([&] { return net.said(2).contains("Player 3 must skip a turn."); }));
}

void CardPlayTest::passingTheTurnRefillsFromTheDealer() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    TfrmChat &blue = net.client(1);
    QTest::mouseDClick(blue.imgCard[0], Qt::LeftButton); // plays its first card
    QVERIFY(net.waitUntil([&] { return net.client(0).hands[32] == 1; }));
    QTest::mouseClick(blue.btnPlayer[3], Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        QVERIFY(net.waitUntil([&] { return net.said(i).contains("Your turn Player 4"); }));
    QVERIFY(net.waitUntil([&] {
        int held = 0;
        for (int slot = 7; slot <= 11; ++slot)
            held += blue.hands[slot] > 0;
        return held == 5 && net.tablesEqual();
    }));
}

void CardPlayTest::harvestByANonDealer() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    TfrmChat &blue = net.client(1);
    giveCard(blue, 16);
    blue.setTimeScale(1); // the wait for the dealer's answer is a real network wait here
    QTest::mouseDClick(blue.imgCard[0], Qt::LeftButton);
    QCOMPARE(blue.state.iSeat, 4);
    QVERIFY(blue.hands[25] > 0); // the dealer's answer arrived during the wait
    // The dealer's table holds the four cards as well.
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }), qPrintable(net.tablesDiff()));
    const int harvest[4] = {blue.hands[25], blue.hands[26], blue.hands[27], blue.hands[28]};
    for (int place = 0; place < 4; ++place)
        QTest::mouseDClick(blue.imgCard[place], Qt::LeftButton);
    QCOMPARE(blue.state.iSeat, 1);
    QCOMPARE(blue.iMode, 0);
    // Each seat got its card in its sixth place; Blue's own was tidied into its hand at once.
    for (int seat : {0, 2, 3})
        QCOMPARE(blue.hands[6 * seat + 6], harvest[seat]);
    QVERIFY2(blue.cardPayload(7, 12).contains(QStringLiteral("=%1,").arg(harvest[1])),
             qPrintable(blue.cardPayload(7, 12)));
    QVERIFY(net.waitUntil([&] { return net.tablesEqual(); }, 15000));
}

void CardPlayTest::hermesExchangeBetweenYellowAndBlue() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    TfrmChat &yellow = net.client(0);
    TfrmChat &blue = net.client(1);
    giveCard(yellow, 19);
    QTest::mouseDClick(yellow.imgCard[0], Qt::LeftButton);
    QCOMPARE(yellow.iExchange, 1);
    QTest::mouseClick(yellow.btnPlayer[1], Qt::LeftButton);
    QCOMPARE(yellow.state.iSeat, 1); // viewing Blue's hand
    QVERIFY(net.waitUntil(
        [&] { return net.said(2).contains("player 1 is viewing player 2's hand."); }));
    const int taken = yellow.hands[8];
    QTest::mouseDClick(yellow.imgCard[1], Qt::LeftButton);
    QCOMPARE(yellow.hands[6], taken);
    QCOMPARE(yellow.hands[8], 0);
    QCOMPARE(yellow.state.iSeat, 0); // back to its own hand, now giving
    const int given = yellow.hands[2];
    QTest::mouseDClick(yellow.imgCard[1], Qt::LeftButton);
    QCOMPARE(yellow.iExchange, 0);
    QCOMPARE(yellow.iMode, 0);
    QVERIFY(net.waitUntil([&] { return blue.hands[12] == given && net.tablesEqual(); }, 15000));
}

// The dealer answers a player's requests whatever it is looking at: the harvest it hands out,
// or the game it watches as a spectator. A spectator cannot start or end a game.
void CardPlayTest::dealerServesWhileHandingOutOrWatching() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    TfrmChat &yellow = net.client(0);
    TfrmChat &blue = net.client(1);
    auto blueDrawsACard = [&] {
        blue.hands[7] = 0;
        blue.SendMyHand(1);
        blue.mnuDrawACard->trigger();
        return net.waitUntil([&] { return blue.hands[7] > 0 && net.tablesEqual(); }, 15000);
    };

    giveCard(yellow, 16);
    QTest::mouseDClick(yellow.imgCard[0], Qt::LeftButton);
    QCOMPARE(yellow.state.iSeat, 4);
    QVERIFY(yellow.hands[25] > 0);
    QVERIFY2(blueDrawsACard(), qPrintable(net.tablesDiff()));
    for (int place = 0; place < 4; ++place)
        QTest::mouseDClick(yellow.imgCard[place], Qt::LeftButton);
    QCOMPARE(yellow.state.iSeat, 0);
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }), qPrintable(net.tablesDiff()));

    yellow.mnuSpectatorClick();
    QCOMPARE(yellow.state.iSeat, kSpectatorSeat);
    QVERIFY2(blueDrawsACard(), qPrintable(net.tablesDiff()));
    // Asked for the current board and cards, the watching dealer sends both tables.
    auto ballTables = [&] {
        qsizetype n = 0;
        for (const QString &command : net.received(1))
            n += command.startsWith(QStringLiteral("[balls=1=")) &&
                 command.contains(QStringLiteral(",16="));
        return n;
    };
    const qsizetype before = ballTables();
    blue.mnuRefreshEntries[0]->trigger();
    QVERIFY(net.waitUntil([&] { return ballTables() > before; }));

    const qsizetype sent = net.submitted(0).size();
    yellow.btnNewGame->click();
    QVERIFY(net.waitUntil(
        [&] { return net.said(0).contains("Spectators cannot start or end a game."); }));
    QCOMPARE(net.submitted(0).size(), sent);
    QCOMPARE(yellow.hands[39], 1);
    QVERIFY(net.waitQuiet());
    QVERIFY2(net.tablesEqual(), qPrintable(net.tablesDiff()));
}

QTEST_MAIN(CardPlayTest)
#include "tst_cardplay.moc"
