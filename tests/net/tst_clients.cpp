// Real clients through a real relay on 127.0.0.1: commands, cards and pieces reach the room.
#include "client/frmchatprop.h"
#include "client/imagecontrol.h"
#include "harness.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace omens;
using namespace omens::test;

class ClientsTest : public QObject {
    Q_OBJECT
private slots:
    void spokenInTheRoomOnly();
    void dealerCardsReachEveryTable();
    void piecesGlideAtTheOtherClient();
    void setupClosedAwayFromYellowReachesTheRoom();
};

void ClientsTest::spokenInTheRoomOnly() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    TfrmChat &yellow = net.addClient({0});
    net.addClient({1});
    net.addClient({2, {}, 51});
    QVERIFY(net.waitJoined());
    yellow.Submit(QStringLiteral("[speak=The game is starting.]"));
    QVERIFY(net.waitUntil([&] { return net.said(1).contains("the game is starting."); }));
    QTest::qWait(600); // a line for room 51 would have arrived by now
    QVERIFY(net.said(2).isEmpty());
    QVERIFY(net.said(0).isEmpty()); // the sender does not hear its own command back
    QCOMPARE(withoutCatchUp(net.submitted(0)), QStringList({"[speak=The game is starting.]"}));
}

void ClientsTest::dealerCardsReachEveryTable() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    TfrmChat &dealer = net.addClient({0, {"Ann", "Bob", "Cy", "Dee"}});
    TfrmChat &blue = net.addClient({1, {"Ann", "Bob", "Cy", "Dee"}});
    QVERIFY(net.waitJoined());
    dealer.state.bDealer = true;
    dealer.deck.bShuffle = true;
    dealer.Shuffle();
    dealer.SetupHands();
    dealer.hands[39] = 1;
    dealer.SendCards();
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }), qPrintable(net.tablesDiff()));
    QVERIFY(blue.state.bGameOn);
    QCOMPARE(blue.imgCard[0]->tag(), dealer.hands[7]);
    // A turn change is announced on both (each voice speaks on its own sound thread, so the
    // sender's may come after the other table's).
    dealer.hands[33] = 2;
    dealer.SendACard(33);
    QVERIFY(net.waitUntil([&] {
        return net.said(1).contains("Your turn Bob") && net.said(0).contains("Your turn Bob");
    }));
    QCOMPARE(blue.hands[33], 0);
}

void ClientsTest::piecesGlideAtTheOtherClient() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    TfrmChat &yellow = net.addClient({0});
    TfrmChat &red = net.addClient({2});
    QVERIFY(net.waitJoined());
    red.setTimeScale(1);
    auto centre = [&](int ball) { return red.WhoBall(ball)->pos() + QPoint(16, 16); };
    auto cell = [&](int c) {
        int x = 0, y = 0;
        red.Location(x, y, c);
        return QPoint(x, y);
    };
    yellow.balls[4] = 5;
    yellow.SendABall(4);
    QVERIFY(net.waitUntil([&] { return centre(4) == cell(5); }));

    // The same payload again is filtered out: the piece stays where a hand put it.
    red.WhoBall(4)->move(0, 0);
    yellow.SendABall(4);
    QTest::qWait(800);
    QCOMPARE(red.WhoBall(4)->pos(), QPoint(0, 0));

    // Two pieces in one payload: the lower-numbered one glides first.
    const QPoint start2 = red.WhoBall(2)->pos();
    bool secondWaited = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &red, [&] {
        if (centre(1) != cell(75) && centre(1) != cell(12) && red.WhoBall(2)->pos() == start2)
            secondWaited = true;
    });
    watch.start(15);
    yellow.balls[2] = 11;
    yellow.balls[1] = 12;
    yellow.Submit(QStringLiteral("[balls=2=11,1=12,]"));
    QVERIFY(net.waitUntil([&] { return centre(1) == cell(12) && centre(2) == cell(11); }));
    QVERIFY(secondWaited);
}

void ClientsTest::setupClosedAwayFromYellowReachesTheRoom() {
    Harness net;
    QVERIFY2(net.startRelay(), net.relay().log.constData());
    TfrmChat &a = net.addClient({0});
    TfrmChat &red = net.addClient({2});
    TfrmChat &green = net.addClient({3});
    QVERIFY(net.waitJoined());
    auto everyone = [&](int players, int rivalry) {
        for (TfrmChat *w : {&a, &red, &green})
            QVERIFY(
                net.waitUntil([&] { return w->hands[42] == players && w->hands[43] == rivalry; }));
        for (TfrmChat *w : {&red, &green})
            QCOMPARE(w->state.bRivalry, rivalry == 1);
        QVERIFY(net.waitQuiet());
        QVERIFY2(net.tablesEqual(), qPrintable(net.tablesDiff()));
    };
    // A four-player rivalry chosen at Yellow.
    QTest::mouseClick(a.btnSetup, Qt::LeftButton);
    QVERIFY(a.frmChatProp);
    QTest::mouseClick(a.frmChatProp->btnPreset[0], Qt::LeftButton);
    a.frmChatProp->close();
    QTRY_VERIFY(!a.frmChatProp);
    everyone(4, 1);

    // Opened at Yellow again; the player then takes Blue's seat and closes it there.
    QTest::mouseClick(a.btnSetup, Qt::LeftButton);
    TfrmChatProp *dialog = a.frmChatProp;
    QVERIFY(dialog);
    QTest::mouseClick(a.btnPlayer[1], Qt::LeftButton);
    QCOMPARE(a.state.iSeat, 1);
    QTest::mouseClick(dialog->btnPreset[3], Qt::LeftButton); // two in cooperation
    dialog->close();
    QTRY_VERIFY(!a.frmChatProp);
    QVERIFY(!a.state.bRivalry);
    QCOMPARE(a.state.iPlayers, 2);
    everyone(2, 0);
}

QTEST_MAIN(ClientsTest)
#include "tst_clients.moc"
