// The client without a window in the room of whole games played by window clients: watching,
// its tables follow every turn; dealing, it serves the players as a dealing window does.
#include "gamebot.h"
#include "net/headlessclient.h"

#include <QProcess>
#include <QTest>

#include <memory>
#include <random>

using namespace omens;
using namespace omens::test;

namespace {

// Every window client shares the four names and the fixed deck seed, so each run deals the same
// cards and a game the bot once finished goes to its end again.
ClientOptions player(int seat) {
    ClientOptions options;
    options.seat = seat;
    options.names = {"Ann", "Bob", "Cy", "Dee"};
    options.tickMs = 60;
    options.deckSeed = 2026;
    return options;
}

// Makes a headless client that reaches the harness relay on loopback as dealer or watcher. Its
// randomness is one Mersenne Twister seeded with 2026, held in a shared_ptr that the lambda
// captures by value, so every copy of the options draws from the same stream. A call returns a
// value from 0 to n-1 (n = 4 gives 0, 1, 2 or 3), so n must be at least 1 for the distribution's
// range to hold.
HeadlessOptions headless(Harness &net, int seat, bool dealer) {
    HeadlessOptions options;
    options.relay = RelayAddress{QStringLiteral("127.0.0.1"), net.relay().port};
    options.seat = seat;
    options.dealer = dealer;
    options.tickMs = 60;
    auto generator = std::make_shared<std::mt19937>(2026);
    options.random = [generator](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(*generator);
    };
    return options;
}

// Where the headless client's tables differ from the window's; empty when they agree.
QString tablesDiff(const HeadlessClient &client, const TfrmChat &window) {
    // Balls 1 to 16 and slots 1 to 43 are compared, and index 0 is left out. Each mismatch adds
    // one line with the headless value first and the window's second.
    QStringList diff;
    for (int k = 1; k <= 16; ++k)
        if (client.model.balls[size_t(k)] != window.balls[size_t(k)])
            diff << QStringLiteral("ball %1: %2 vs %3")
                        .arg(k)
                        .arg(client.model.balls[size_t(k)])
                        .arg(window.balls[size_t(k)]);
    for (int s = 1; s <= 43; ++s)
        if (client.model.hands[size_t(s)] != window.hands[size_t(s)])
            diff << QStringLiteral("slot %1: %2 vs %3")
                        .arg(s)
                        .arg(client.model.hands[size_t(s)])
                        .arg(window.hands[size_t(s)]);
    return diff.join(u'\n');
}

// Both conditions must hold: the link marker is no longer "10" and nothing waits in its queue.
bool joined(const HeadlessClient &client) {
    return client.link.marker() != QStringLiteral("10") && client.link.queued().isEmpty();
}

} // namespace

// Each slot builds its own Harness with its own relay and clients, so no test sees another's
// state.
class HeadlessTest : public QObject {
    Q_OBJECT
private slots:
    void watchesAWholeGame();
    void dealsForTheWindows();
    void programJoinsAndLeavesOnSignal();
};

// Four window clients play a whole game while a headless client on the spectator seat follows it.
// Every command the watcher's applied outcomes would send is collected in sent, which must stay
// empty.
void HeadlessTest::watchesAWholeGame() {
    Harness net;
    QVERIFY(net.startRelay());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient(player(seat));
    HeadlessClient watcher(headless(net, kSpectatorSeat, false));
    QStringList sent;
    connect(&watcher, &HeadlessClient::applied,
            [&](const ApplyOutcome &outcome) { sent << outcome.commands(); });
    watcher.start();
    QVERIFY(net.waitJoined(30000));
    // Both waits come before the preset game starts, so the game's opening commands go out only
    // once the watcher is in the room.
    QVERIFY(net.waitUntil([&] { return joined(watcher); }, 30000));
    QVERIFY(startPresetGame(net, 0));
    QVERIFY2(net.waitUntil([&] { return tablesDiff(watcher, net.client(0)).isEmpty(); }, 20000),
             qPrintable(tablesDiff(watcher, net.client(0))));
    QCOMPARE(watcher.model.state.sNames[2], QStringLiteral("Cy"));

    GameBot bot(net, {0, 1, 2, 3}, {0, 1, 2, 3});
    bot.playGraces({13, 15, 17, 22, 23, 14, 19, 18, 16, 21, 20, 24, 11, 12});
    QString differed;
    int compared = 0;
    // After each turn the watcher gets up to 20 s to agree with Yellow's window. The first
    // mismatch is kept with its turn number, and every later turn returns at once, so compared
    // stops counting at the first failure.
    bot.afterTurn = [&](int turn) {
        if (!differed.isEmpty()) return;
        if (!net.waitUntil([&] { return tablesDiff(watcher, net.client(0)).isEmpty(); }, 20000))
            differed = QStringLiteral("after turn %1:\n%2")
                           .arg(turn)
                           .arg(tablesDiff(watcher, net.client(0)));
        ++compared;
    };
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "compared" << compared;
    QVERIFY2(won, qPrintable(bot.failure()));
    QVERIFY2(differed.isEmpty(), qPrintable(differed));
    // More than ten comparisons shows that the check ran across the game and did not stop after a
    // few turns.
    QVERIFY(compared > 10);
    // The turn hook does not check the final moves, so the tables are compared once more after the
    // room settles.
    QVERIFY(bot.settle());
    QVERIFY2(net.waitUntil([&] { return tablesDiff(watcher, net.client(0)).isEmpty(); }, 20000),
             qPrintable(tablesDiff(watcher, net.client(0))));
    QVERIFY(watcher.model.bBlockSpeak); // it saw the victory too
    // A spectator sends no game command of what it applied.
    QCOMPARE(sent, QStringList());
    QVERIFY(watcher.problems().isEmpty());
}

// Yellow's seat is the headless dealer's, and nobody moves Yellow's pieces: Blue and Green win
// against Red alone.
void HeadlessTest::dealsForTheWindows() {
    Harness net;
    QVERIFY(net.startRelay());
    for (int seat = 1; seat < 4; ++seat)
        net.addClient(player(seat));
    // The dealer uses the same names as the window clients, with a spectator name after an empty
    // entry.
    HeadlessOptions options = headless(net, 0, true);
    options.name = QStringLiteral("Ann");
    HeadlessClient dealer(options);
    dealer.model.state.sNames = {"Ann", "Bob", "Cy", "Dee", {}, "a Spectator"};
    dealer.start();
    QVERIFY(net.waitJoined(30000));
    QVERIFY(net.waitUntil([&] { return joined(dealer); }, 30000));
    QVERIFY(dealer.newGame());
    // Every window must show 1 in slot 39, and the windows and the headless dealer must all agree,
    // within 30 s.
    QVERIFY2(net.waitUntil(
                 [&] {
                     for (int i = 0; i < net.count(); ++i)
                         if (net.client(i).hands[39] != 1) return false;
                     return net.tablesEqual() && tablesDiff(dealer, net.client(0)).isEmpty();
                 },
                 30000),
             qPrintable(net.tablesDiff() + u'\n' + tablesDiff(dealer, net.client(0))));
    // Windows were added from seat 1, so the harness index is seat minus one. Each seat's places
    // sit at 6 * seat + place: seat 1 holds slots 7 to 11 and seat 3 holds slots 19 to 23.
    for (int seat = 1; seat < 4; ++seat)
        for (int place = 1; place <= 5; ++place)
            QVERIFY(net.client(seat - 1).hands[size_t(6 * seat + place)] > 0);

    // The first list gives the client that moves each colour, with -1 for Yellow, whose pieces
    // nobody moves. The second list names the seats that take turns.
    GameBot bot(net, {-1, 0, 1, 2}, {1, 2, 3});
    bot.playGraces({13, 15, 17, 14, 19, 18, 16, 20, 24, 11, 12});
    QString differed;
    // The dealer's tables are compared after every turn. As in the watcher test, only the first
    // mismatch is kept.
    bot.afterTurn = [&](int turn) {
        if (!differed.isEmpty()) return;
        if (!net.waitUntil([&] { return tablesDiff(dealer, net.client(0)).isEmpty(); }, 20000))
            differed = QStringLiteral("after turn %1:\n%2")
                           .arg(turn)
                           .arg(tablesDiff(dealer, net.client(0)));
    };
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses() << "graces"
            << bot.gracesPlayed() << "dealt" << dealer.model.deck.iDeal;
    QVERIFY2(won, qPrintable(bot.failure()));
    QVERIFY2(differed.isEmpty(), qPrintable(differed));
    // The dealer dealt beyond the opening hands: the players' requests were served.
    QVERIFY(dealer.model.deck.iDeal > 20);
    QVERIFY(dealer.problems().isEmpty());
}

// The program joins the room it is told, under its name, and leaves it when it is stopped.
void HeadlessTest::programJoinsAndLeavesOnSignal() {
    Harness net;
    QVERIFY(net.startRelay());
    QProcess program;
    // The built executable is given the relay's port, room 51, seat 5 and the name Watcher on its
    // command line.
    program.start(QStringLiteral(OMENS_HEADLESS_EXE),
                  {QStringLiteral("--relay"), QStringLiteral("127.0.0.1:%1").arg(net.relay().port),
                   QStringLiteral("--room"), QStringLiteral("51"), QStringLiteral("--seat"),
                   QStringLiteral("5"), QStringLiteral("--name"), QStringLiteral("Watcher")});
    QVERIFY(program.waitForStarted());
    // The relay log is the evidence here: the program is counted as joined only when the relay
    // records it in room 51 under its name.
    QVERIFY2(net.waitUntil(
                 [&] { return net.relay().readLog().contains("joined room 51 (Omens5, Watcher)"); },
                 20000),
             net.relay().log.constData());
    // terminate() asks the process to stop (SIGTERM on Unix) instead of killing it. A normal exit
    // with code 0, followed by the relay's leave line, shows the program handles the request.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(net.waitUntil([&] { return net.relay().readLog().contains("left (Omens5, Watcher"); },
                           10000),
             net.relay().log.constData());
}

QTEST_MAIN(HeadlessTest)
#include "tst_headless.moc"
