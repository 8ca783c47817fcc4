// Computer players as separate programs, playing through the real relay.
#include "conservation.h"
#include "harness.h"
#include "printedtables.h"

#include "game/cells.h"
#include "net/headlessclient.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace omens;
using namespace omens::test;

namespace {

// What the line between each computer player and the relay does to datagrams.
struct Line {
    double loss = 0;
    double doubled = 0;
    int jitterMs = 0;
};

// One omens-bot process, behind its own lossy line to the relay.
struct Bot {
    // Declared first, so it outlives the process that writes into it while it is destroyed.
    QByteArray out;
    std::unique_ptr<LossyProxy> proxy;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QTemporaryDir stateDir; // its running game is kept here, not beside the program

    void start(quint16 relayPort, const Line &line, int seat, const QStringList &more) {
        proxy = std::make_unique<LossyProxy>(relayPort, line.loss, quint32(100 + seat));
        proxy->doubled = line.doubled;
        proxy->jitterMs = line.jitterMs;
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput,
                         [this] { out += process->readAllStandardOutput(); });
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QStringLiteral(OMENS_BOT_EXE),
            QStringList{QStringLiteral("--seat"), QString::number(seat), QStringLiteral("--relay"),
                        QStringLiteral("127.0.0.1:%1").arg(proxy->port()), QStringLiteral("--pace"),
                        QStringLiteral("0"), QStringLiteral("--verbose"), QStringLiteral("--level"),
                        QStringLiteral("scored"), QStringLiteral("--state-dir"), stateDir.path()} +
                more);
    }
    // The last table line it printed ("cards: " or "balls: ").
    QByteArray table(const QByteArray &kind) const { return lastPrintedTable(out, kind); }
};

// What each player said last, for a game that stalled.
QString lastWords(const std::vector<std::unique_ptr<Bot>> &bots) {
    QString text;
    for (size_t seat = 0; seat < bots.size(); ++seat) {
        QList<QByteArray> said;
        for (const QByteArray &line : bots[seat]->out.split('\n'))
            if (line.startsWith("said: ")) said << line;
        text += QStringLiteral("\nseat %1 (%2 lines):").arg(seat).arg(bots[seat]->out.count('\n'));
        for (qsizetype i = std::max<qsizetype>(0, said.size() - 5); i < said.size(); ++i)
            text += QStringLiteral("\n  ") + QString::fromUtf8(said[i]);
        text += QStringLiteral("\n  ") + QString::fromUtf8(bots[seat]->table("cards: "));
    }
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Line)

class BotsTest : public QObject {
    Q_OBJECT
private slots:
    void badCommandLines_data();
    void badCommandLines();
    void fourBotsPlayAWholeGameThroughALossyRelay_data();
    void fourBotsPlayAWholeGameThroughALossyRelay();
};

void BotsTest::badCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("no seat") << QStringList{} << "--seat is required";
    QTest::newRow("unknown seat") << QStringList{"--seat", "5"} << "--seat must be 0, 1, 2 or 3";
    QTest::newRow("unknown mode") << QStringList{"--seat", "0", "--new-game", "chess"}
                                  << "--new-game must be one of";
    QTest::newRow("new game away from Yellow")
        << QStringList{"--seat", "2", "--new-game", "coop2"} << "--new-game needs --seat 0";
    QTest::newRow("bad relay") << QStringList{"--seat", "1", "--relay", "no such:host"}
                               << "--relay no such:host is refused";
    QTest::newRow("bad pace") << QStringList{"--seat", "1", "--pace", "fast"} << "--pace must be";
    QTest::newRow("unknown option")
        << QStringList{"--seat", "1", "--cheat"} << "unknown option --cheat";
}

// A wrong command line is one line on the error output and exit code 2.
void BotsTest::badCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QProcess bot;
    bot.start(QStringLiteral(OMENS_BOT_EXE), arguments);
    QVERIFY(bot.waitForFinished(20000));
    QCOMPARE(bot.exitCode(), 2);
    const QString stderrText = QString::fromUtf8(bot.readAllStandardError());
    QCOMPARE(stderrText.count(u'\n'), 1);
    QVERIFY2(stderrText.startsWith(QStringLiteral("omens-bot: ") + error), qPrintable(stderrText));
}

void BotsTest::fourBotsPlayAWholeGameThroughALossyRelay_data() {
    QTest::addColumn<Line>("line");
    QTest::addColumn<int>("cutOffMs"); // Green's line goes down this long on the way, or 0
    QTest::newRow("10% loss, relay restarted") << Line{0.1, 0, 0} << 0;
    // Datagrams doubled and overtaking each other (up to 400 ms late, at the computer players'
    // 50 ms tick), and Green away long enough for the relay to forget it.
    QTest::newRow("15% loss, 5% doubled, 0-400 ms reordering, relay restarted, 40 s away")
        << Line{0.15, 0.05, 400} << 40000;
}

// Four computer players, each its own process behind a line that loses datagrams each way
// (and doubles and reorders them), play a four-player rivalry game to its victory; the relay
// is restarted once on the way. A client watching from the spectator's seat sees the victory,
// and every player ends with the watcher's tables; the dealer ends the game and every player
// leaves.
void BotsTest::fourBotsPlayAWholeGameThroughALossyRelay() {
    QFETCH(Line, line);
    QFETCH(int, cutOffMs);
    Harness net;
    QVERIFY(net.startRelay());
    HeadlessOptions watching;
    watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), net.relay().port};
    watching.seat = kSpectatorSeat;
    watching.tickMs = 50;
    HeadlessClient watcher(watching);
    int turns = 0;
    bool victory = false;
    QString cardsWrong; // the first turn at which a card was in two places
    int lastTurn = 0;
    connect(&watcher, &HeadlessClient::applied, this, [&](const ApplyOutcome &outcome) {
        if (outcome.turnShown != 0) ++turns;
        victory = victory || outcome.victory.has_value();
        // Checked as the turn passes to the next seat (no card is on its way then), in a
        // four-player rivalry: two Omen decks and a Grace set.
        const bool passed = outcome.turnShown != 0 && outcome.turnShown != lastTurn;
        if (outcome.turnShown != 0) lastTurn = outcome.turnShown;
        if (passed && cardsWrong.isEmpty() && watcher.model.hands[GameOn] == 1)
            if (const QString wrong = conservationProblem(watcher.model.hands, 2, 1);
                !wrong.isEmpty())
                cardsWrong = QStringLiteral("turn %1: %2").arg(turns).arg(wrong);
    });
    watcher.start();

    std::vector<std::unique_ptr<Bot>> bots;
    for (int seat = 1; seat <= 3; ++seat) {
        bots.push_back(std::make_unique<Bot>());
        bots.back()->start(net.relay().port, line, seat, {});
    }
    QVERIFY(net.waitUntil([&] { return net.relay().readLog().contains("(Omens3"); }, 30000));
    bots.insert(bots.begin(), std::make_unique<Bot>());
    bots.front()->start(net.relay().port, line, 0,
                        {QStringLiteral("--new-game"), QStringLiteral("rivalry4"),
                         QStringLiteral("--seed"), QStringLiteral("4")});
    for (const auto &bot : bots)
        QVERIFY(bot->process->waitForStarted(20000));

    QVERIFY2(net.waitUntil([&] { return turns >= 12; }, 120000),
             qPrintable(QStringLiteral("turns seen: %1").arg(turns)));
    // The relay goes away and comes back, forgetting every client: they join again and go on.
    QVERIFY(net.restartRelay());
    const int before = turns;
    QVERIFY2(net.waitUntil([&] { return victory || turns >= before + 12; }, 120000),
             qPrintable(QStringLiteral("turns seen after the restart: %1").arg(turns - before) +
                        lastWords(bots)));
    if (cutOffMs > 0 && !victory) {
        // Green's line goes down; the game waits for Green at its turn and goes on when it is
        // back (it asks for the board and cards if the relay forgot it meanwhile).
        bots[3]->proxy->cut = true;
        QTest::qWait(cutOffMs);
        bots[3]->proxy->cut = false;
        const int back = turns;
        QVERIFY2(
            net.waitUntil([&] { return victory || turns >= back + 8; }, 120000),
            qPrintable(QStringLiteral("turns seen after Green came back: %1").arg(turns - back) +
                       lastWords(bots)));
    }

    QVERIFY2(net.waitUntil([&] { return victory; }, 600000),
             qPrintable(QStringLiteral("no victory after %1 turns").arg(turns) + lastWords(bots)));
    // The dealer ends the game a few seconds after the victory; every player then leaves.
    for (const auto &bot : bots) {
        QVERIFY(
            net.waitUntil([&] { return bot->process->state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(bot->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(bot->process->exitCode(), 0);
    }
    QVERIFY(!watcher.model.state.bGameOn);
    QVERIFY2(cardsWrong.isEmpty(), qPrintable(cardsWrong));
    const QByteArray cards = watcher.model.cardPayload(kFirstSlot, kLastSlot).toUtf8();
    const QByteArray balls = watcher.model.ballPayload(1, kBallCount).toUtf8();
    for (size_t seat = 0; seat < bots.size(); ++seat) {
        const QByteArray mine = withoutTurnAndGame(bots[seat]->table("cards: "));
        QVERIFY2(mine == withoutTurnAndGame(cards),
                 qPrintable(QStringLiteral("seat %1's cards:\n%2\nthe watcher's:\n%3\n%4")
                                .arg(seat)
                                .arg(QString::fromUtf8(mine), cards,
                                     QString::fromUtf8(bots[seat]->out.right(3000)))));
        QCOMPARE(bots[seat]->table("balls: "), balls);
    }
    qInfo() << "turns" << turns << "lost datagrams"
            << bots[0]->proxy->lost + bots[1]->proxy->lost + bots[2]->proxy->lost +
                   bots[3]->proxy->lost;
    watcher.leave();
}

QTEST_MAIN(BotsTest)
#include "tst_bots.moc"
