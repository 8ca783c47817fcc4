// A game that goes on through trouble: a player who arrives in the middle of it and catches up
// by itself, a relay that is restarted under a running game, and a player whose link goes down
// for a while.
#include "client/imagecontrol.h"
#include "harness.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace omens;
using namespace omens::test;

namespace {

// The seat puts an Omen into its first place, plays it with a double-click, moves its first
// piece with it (a click drops the piece on itself) and passes the turn to the next seat.
void playTurn(Harness &net, int seat, int omen) {
    TfrmChat &player = net.client(seat);
    player.hands[6 * seat + 1] = omen;
    player.SendMyHand(seat);
    QTest::mouseDClick(player.imgCard[0], Qt::LeftButton);
    ImageControl *piece = player.imgBall[size_t(4 * seat)];
    QTest::mouseClick(piece, Qt::LeftButton, {}, piece->rect().center());
    QTest::mouseClick(player.btnPlayer[(seat + 1) % 4], Qt::LeftButton);
}

// Every table agrees and nothing waits for the relay any more.
bool settled(Harness &net) {
    return net.waitUntil([&] { return net.tablesEqual(); }, 15000) && net.waitQuiet() &&
           net.tablesEqual();
}

// Right-clicks hand place 1 and chooses an entry of the menu's Refresh submenu with the mouse.
bool chooseRefresh(TfrmChat &w, QAction *entry) {
    ImageControl *card = w.imgCard[0];
    const QPoint at = card->rect().center();
    QTest::mouseMove(card, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
    QApplication::sendEvent(card, &event);
    QMenu *menu = w.mnuPUCards;
    if (!QTest::qWaitForWindowExposed(menu)) return false;
    QTest::mouseMove(menu, menu->actionGeometry(w.mnuRefresh->menuAction()).center());
    if (!Harness::waitUntil([&] { return w.mnuRefresh->isVisible(); }, 5000)) return false;
    QTest::mouseClick(w.mnuRefresh, Qt::LeftButton, {},
                      w.mnuRefresh->actionGeometry(entry).center());
    return Harness::waitUntil([&] { return !menu->isVisible(); }, 5000);
}

// Which of the seats' hands the six places show, or -1 when they match none of them.
int seatShown(const TfrmChat &w) {
    for (int seat = 0; seat < 4; ++seat) {
        bool same = true;
        for (int place = 1; place <= 6; ++place)
            same = same && w.imgCard[size_t(place - 1)]->tag() == w.hands[6 * seat + place];
        if (same) return seat;
    }
    return -1;
}

// The dealer's answers to the players who ask for the whole tables after coming back. A move
// made while one is on its way counts for everybody or for nobody (the tables agree either
// way); a test that wants its move to count waits for them.
class CatchUps {
public:
    explicit CatchUps(Harness &net) : m_net(net), m_asks(asks()) {
        for (int i = 1; i < net.count(); ++i)
            m_answers << answers(i);
    }
    // The askers asked (every seat but the dealer's, unless told) and every client has read as
    // many answers.
    bool answered(int askers = -1) {
        if (askers < 0) askers = m_net.count() - 1;
        return m_net.waitUntil(
            [&] {
                if (asks() < m_asks + askers) return false;
                for (int i = 1; i < m_net.count(); ++i)
                    if (answers(i) < m_answers[i - 1] + askers) return false;
                return true;
            },
            20000);
    }

private:
    qsizetype asks() const { return m_net.received(0).count(QStringLiteral("[ask=1]")); }
    // The whole ball table comes last.
    qsizetype answers(int i) const {
        qsizetype n = 0;
        for (const QString &command : m_net.received(i))
            n += command.startsWith(QStringLiteral("[balls=1=")) &&
                 command.contains(QStringLiteral(",16="));
        return n;
    }
    Harness &m_net;
    qsizetype m_asks;
    QList<qsizetype> m_answers;
};

int joins(Harness &net) {
    return int(net.relay().readLog().count("joined room 50"));
}

// The distinctive commands each client queued, by client.
using Queued = QMap<int, QStringList>;

Queued queueASentenceEach(Harness &net, const QString &when) {
    Queued queued;
    for (int i = 0; i < net.count(); ++i) {
        const QString line = QStringLiteral("[speak=Queued by player %1 %2.]").arg(i + 1).arg(when);
        net.client(i).Submit(line);
        queued[i] << line;
    }
    return queued;
}

// Waits a little for the queued commands to arrive, then returns what came more than once to
// any client (its own come back to none); what never came is told, for that is the transport's
// limit across a relay that forgot its clients: a queued line reaches only the clients that
// announced themselves to the new relay before it, and a queue that goes unacknowledged for six
// polls is dropped.
QString checkAtMostOnce(Harness &net, const Queued &queued, const QString &what,
                        bool lossIsAFault = false) {
    auto copies = [&](int receiver, const QString &command) {
        return int(net.received(receiver).count(command));
    };
    net.waitUntil(
        [&] {
            for (auto it = queued.cbegin(); it != queued.cend(); ++it)
                for (int i = 0; i < net.count(); ++i)
                    for (const QString &command : it.value())
                        if (i != it.key() && copies(i, command) == 0) return false;
            return true;
        },
        3000);
    QStringList twice, lost;
    for (auto it = queued.cbegin(); it != queued.cend(); ++it)
        for (int i = 0; i < net.count(); ++i)
            for (const QString &command : it.value()) {
                const int n = copies(i, command);
                if (n > (i == it.key() ? 0 : 1))
                    twice << QStringLiteral("client %1 received %2 %3 times")
                                 .arg(i)
                                 .arg(command)
                                 .arg(n);
                else if (i != it.key() && n == 0)
                    lost << QStringLiteral("%1 to client %2").arg(command).arg(i);
            }
    if (!lost.isEmpty())
        qInfo("lost across %s: %s", qPrintable(what), qPrintable(lost.join(QStringLiteral("; "))));
    if (lossIsAFault) twice << lost;
    return twice.join(u'\n');
}

// A command sent now by one client reaches each of the others exactly once.
void expectExactlyOnce(Harness &net, int sender, const QString &command) {
    net.client(sender).Submit(command);
    for (int i = 0; i < net.count(); ++i) {
        if (i == sender) continue;
        QVERIFY2(net.waitUntil([&] { return net.received(i).contains(command); }),
                 qPrintable(QStringLiteral("client %1 never received %2").arg(i).arg(command)));
    }
    QVERIFY(net.waitQuiet());
    QTest::qWait(500);
    for (int i = 0; i < net.count(); ++i)
        QCOMPARE(net.received(i).count(command), i == sender ? 0 : 1);
}

} // namespace

class ResilienceTest : public QObject {
    Q_OBJECT
private slots:
    void lateJoinersCatchUpByThemselves();
    void relayRestartedUnderARunningGame();
    void linkDownWhileMovesAreMade_data();
    void linkDownWhileMovesAreMade();
    void longRoundTripDoublingAndReordering();
};

void ResilienceTest::lateJoinersCatchUpByThemselves() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    playTurn(net, 0, 3);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    playTurn(net, 1, 5);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    // A piece put on a cell by hand, as a drop publishes it.
    net.client(2).balls[9] = 40;
    net.client(2).SendABall(9);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    const HandTable handsBefore = net.client(0).hands;

    // A second player for Blue starts up in the other room, with names of its own, and moves
    // into the game's room with its room selector.
    TfrmChat &late = net.addClient({1, {"Ann", "Bob", "Cy", "Di"}, 51});
    QVERIFY(net.waitJoined());
    QCOMPARE(late.cmbRoom->currentIndex(), 1);
    QTest::keyClick(late.cmbRoom, Qt::Key_Up);
    QCOMPARE(late.cmbRoom->currentIndex(), 0);
    QCOMPARE(late.link.room(), 50);
    // Moving into the room, it asks for the current board and cards by itself; the dealer sends
    // them to the whole room.
    QVERIFY(net.submitted(4).contains("[ask=1]"));
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }, 15000), qPrintable(net.tablesDiff()));
    QVERIFY(net.waitQuiet());
    QVERIFY2(net.tablesEqual(), qPrintable(net.tablesDiff()));
    QCOMPARE(net.client(0).hands, handsBefore); // the old hands took no harm
    QVERIFY(late.state.bGameOn);
    QCOMPARE(late.state.iSeat, 1);
    QCOMPARE(seatShown(late), 1);
    QCOMPARE(late.state.sNames[0], QStringLiteral("Player 1"));
    QCOMPARE(late.btnPlayer[3]->text(), net.client(0).btnPlayer[3]->text());
    QVERIFY(late.btnPlayer[2]->font().bold()); // Red's turn, shown at once

    // A spectator arrives straight in the game's room and catches up the same way.
    TfrmChat &watcher = net.addClient({kSpectatorSeat});
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }, 15000), qPrintable(net.tablesDiff()));
    QCOMPARE(net.submitted(5), QStringList({"[ask=1]"}));
    // The Refresh menu still asks on demand, and changes nothing in a room that agrees.
    QVERIFY(net.waitQuiet());
    const qsizetype asks = net.received(0).count("[ask=1]");
    QVERIFY(chooseRefresh(watcher, watcher.mnuRefreshEntries[0]));
    QCOMPARE(net.submitted(5), QStringList({"[ask=1]", "[ask=1]"}));
    QVERIFY(net.waitUntil([&] { return net.received(0).count("[ask=1]") == asks + 1; }));
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    QVERIFY(watcher.state.bGameOn);
    QCOMPARE(watcher.state.iSeat, kSpectatorSeat);
    QCOMPARE(seatShown(watcher), 0); // it watches Yellow until it picks a seat
    QVERIFY(watcher.btnPlayer[2]->font().bold());

    // Both follow the game from here on.
    playTurn(net, 2, 2);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    QCOMPARE(seatShown(late), 1);
    QCOMPARE(seatShown(watcher), 0);
}

void ResilienceTest::relayRestartedUnderARunningGame() {
    Harness net;
    QVERIFY2(startFourPlayerGame(net), qPrintable(net.tablesDiff()));
    playTurn(net, 0, 3);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));

    // Every client has something queued that no relay has taken when the relay comes back: a
    // sentence each, and Red a piece moved by hand, made while it was down. (Lines leave at once:
    // made before it went, the old relay would take them and lose them with itself.)
    int joined = joins(net);
    CatchUps catchUps(net);
    const quint16 restartPort = net.relay().port;
    QCOMPARE(net.relay().stop(), 0);
    Queued queued = queueASentenceEach(net, QStringLiteral("before the restart"));
    TfrmChat &red = net.client(2);
    red.balls[10] = 52;
    red.SendABall(10);
    QCOMPARE(net.submitted(2).last(), QStringLiteral("[balls=10=52,]"));
    QTest::qWait(100);
    QVERIFY(net.relay().start(200, restartPort));

    // The new relay does not know them; each announces itself again and its queue goes out.
    QVERIFY2(net.waitUntil([&] { return joins(net) == joined + 4; }, 15000),
             net.relay().log.constData());
    QVERIFY(net.waitQuiet());
    // The new relay passes on what a client brought back to those that come back after it.
    QString fault = checkAtMostOnce(net, queued, QStringLiteral("the restart"), true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(catchUps.answered());
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    // Red's move holds on every table, also where the dealer's whole tables, sent before it
    // read the move, came after it: the dealer sends the move again after them.
    QCOMPARE(net.client(0).balls[10], 52);

    // The game goes on, and a line sent now reaches every other client exactly once.
    playTurn(net, 1, 5);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    expectExactlyOnce(net, 3, QStringLiteral("[speak=Sent after the restart.]"));
    if (QTest::currentTestFailed()) return;

    // The relay stays away for three seconds while the clients go on polling into nothing:
    // their sends fail and their queues go unacknowledged.
    queued = queueASentenceEach(net, QStringLiteral("before the outage"));
    joined = joins(net);
    CatchUps catchUpsAfterOutage(net);
    const quint16 port = net.relay().port;
    QCOMPARE(net.relay().stop(), 0);
    QTest::qWait(3000);
    QVERIFY2(net.relay().start(200, port), net.relay().log.constData());
    QVERIFY2(net.waitUntil([&] { return joins(net) == joined + 4; }, 15000),
             net.relay().log.constData());
    QVERIFY(net.waitQuiet());
    fault = checkAtMostOnce(net, queued, QStringLiteral("the outage"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(catchUpsAfterOutage.answered());
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));

    playTurn(net, 2, 4);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    QVERIFY(net.waitUntil([&] { return net.said(0).contains("Your turn Player 4"); }));
    expectExactlyOnce(net, 1, QStringLiteral("[speak=Sent after the outage.]"));
}

void ResilienceTest::linkDownWhileMovesAreMade_data() {
    QTest::addColumn<int>("outageMs");
    QTest::newRow("2 s") << 2000;
    QTest::newRow("10 s") << 10000;
    // Longer than the relay keeps a silent client: what the room said meanwhile is gone at the
    // relay, and the client catches up with the dealer's tables.
    QTest::newRow("60 s") << 60000;
}

void ResilienceTest::linkDownWhileMovesAreMade() {
    QFETCH(int, outageMs);
    Harness net;
    QVERIFY2(startFourPlayerGame(net, 0.1), qPrintable(net.tablesDiff()));
    playTurn(net, 0, 3);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));

    // Green's link goes down both ways. Blue and Red play their turns and hand the turn to
    // Green; Green, offline, moves a piece by hand; everybody says something.
    CatchUps catchUps(net);
    QElapsedTimer outage;
    outage.start();
    net.proxy(3)->cut = true;
    TfrmChat &green = net.client(3);
    // The others keep in step among themselves while Green is away.
    auto othersAgree = [&] {
        return net.waitUntil([&] {
            for (int i = 1; i < 3; ++i)
                if (net.client(i).balls != net.client(0).balls ||
                    net.client(i).hands != net.client(0).hands)
                    return false;
            return true;
        });
    };
    playTurn(net, 1, 5);
    QVERIFY(othersAgree());
    playTurn(net, 2, 2);
    QVERIFY(othersAgree());
    green.balls[14] = 60;
    green.SendABall(14);
    const Queued queued = queueASentenceEach(net, QStringLiteral("while Green is away"));
    QTest::qWait(int(std::max<qint64>(0, outageMs - outage.elapsed())));
    QVERIFY(!net.tablesEqual());
    net.proxy(3)->cut = false;

    // Back, Green ends with everybody's tables and everybody with Green's move; it is Green's
    // turn everywhere.
    QVERIFY2(net.waitUntil([&] { return net.tablesEqual(); }, 60000), qPrintable(net.tablesDiff()));
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    QCOMPARE(net.client(0).balls[14], 60);
    for (int i = 0; i < 4; ++i)
        QVERIFY(net.waitUntil([&] { return net.client(i).btnPlayer[3]->font().bold(); }));
    QVERIFY(net.waitUntil([&] { return net.said(3).contains("Your turn Player 4"); }));
    // Nothing was applied twice; while the relay kept Green, nothing was lost either. What
    // Green sent always arrives.
    const bool relayKeptGreen = outageMs < 30000;
    QString fault = checkAtMostOnce(net, queued, QStringLiteral("the outage"), relayKeptGreen);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(net.received(i).count(queued[3].first()), 1);
    if (!relayKeptGreen) QVERIFY(catchUps.answered(1));

    // The game goes on from Green.
    playTurn(net, 3, 4);
    QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    expectExactlyOnce(net, 2, QStringLiteral("[speak=Sent after the outage.]"));
}

// Windows at their own 250 ms tick, each behind a line with a 300 ms round trip, datagrams
// lost, doubled and held up to 200 ms more (they overtake each other): turns are played, every
// table agrees after each, and a sentence reaches every other player exactly once.
void ResilienceTest::longRoundTripDoublingAndReordering() {
    Harness net;
    ClientOptions line;
    line.loss = 0.1;
    line.delayMs = 150;
    line.jitterMs = 200;
    line.doubled = 0.05;
    QVERIFY2(startFourPlayerGame(net, line), qPrintable(net.tablesDiff()));
    for (int seat = 0; seat < 4; ++seat) {
        playTurn(net, seat, 2 + seat);
        QVERIFY2(settled(net), qPrintable(net.tablesDiff()));
    }
    QVERIFY(net.waitUntil([&] { return net.said(0).contains("Your turn Player 1"); }));
    // The new game was taken once everywhere, however often its datagram came.
    for (int i = 0; i < net.count(); ++i) {
        const QStringList said = net.said(i);
        QCOMPARE(std::count_if(said.cbegin(), said.cend(),
                               [](const QString &s) {
                                   return s.compare(QStringLiteral("the game is starting."),
                                                    Qt::CaseInsensitive) == 0;
                               }),
                 1);
    }
    expectExactlyOnce(net, 2, QStringLiteral("[speak=Sent over a long line.]"));
}

QTEST_MAIN(ResilienceTest)
#include "tst_resilience.moc"
