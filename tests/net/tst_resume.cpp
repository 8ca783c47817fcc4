// No game is lost when a machine goes down: the dealer's process killed and started again takes
// up the deal, and every process (the relay too) killed at once and started again goes on from
// what each kept on disk. Computer players as separate programs, through the real relay.
#include "conservation.h"
#include "gamebot.h"
#include "harness.h"
#include "printedtables.h"

#include "game/awards.h"

#include "game/cells.h"
#include "game/savedgame.h"
#include "net/headlessclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace omens;
using namespace omens::test;

namespace {

// One omens-bot process at a seat, keeping its game in its own state folder. Its pace keeps a
// game going well past the relay's first seconds, when the moments below are chosen: moves leave
// at once, and with no pause a game can be won in a dozen seconds.
struct BotProcess {
    int seat = 0;
    QTemporaryDir stateDir;
    std::unique_ptr<QProcess> process;
    QByteArray out;

    void start(quint16 relayPort, const QStringList &more = {}) {
        process = std::make_unique<QProcess>();
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput,
                         [this] { out += process->readAllStandardOutput(); });
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(OMENS_BOT_EXE),
                       QStringList{"--seat", QString::number(seat), "--relay",
                                   QStringLiteral("127.0.0.1:%1").arg(relayPort), "--pace", "40",
                                   "--state-dir", stateDir.path(), "--verbose", "--level",
                                   "scored"} +
                           more);
    }
    void kill() {
        if (!process) return;
        process->kill(); // SIGKILL: nothing is written on the way out
        process->waitForFinished(10000);
        out += process->readAllStandardOutput();
    }
    QString savedPath() const { return savedGamePath(stateDir.path() + u'/', 50, seat); }
    std::optional<SavedGame> saved() const { return readSavedGame(savedPath()); }
    QByteArray table(const QByteArray &kind) const { return lastPrintedTable(out, kind); }
};

enum class Moment { OwnTurn, OtherTurn, Harvest };

// Four computer players through a real relay, a spectator in this process watching every change
// and checking the cards at the watcher and, from its copy on disk, at the dealer.
class Table {
public:
    explicit Table(Harness &net) : m_net(net) {
        HeadlessOptions watching;
        watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), net.relay().port};
        watching.seat = kSpectatorSeat;
        watching.tickMs = 50;
        watcher = std::make_unique<HeadlessClient>(watching);
        QObject::connect(watcher.get(), &HeadlessClient::applied, [this](const ApplyOutcome &o) {
            if (o.turnShown != 0) ++turns;
            victory = victory || o.victory.has_value();
            for (const QString &sentence : o.spoken)
                if (sentence.contains(QStringLiteral("game is starting"))) ++starts;
            // A card on its way from one place to another is in both for a line or two (the
            // send routine publishes the new place before the old); a turn passed on to the next
            // seat comes after every line of the turn before. (A whole table sent again in the
            // middle of a turn announces the same seat.)
            if (o.turnShown != 0 && o.turnShown != lastTurn) check();
            if (o.turnShown != 0) lastTurn = o.turnShown;
        });
        watcher->start();
        for (int seat = 0; seat < 4; ++seat) {
            bots.push_back(std::make_unique<BotProcess>());
            bots.back()->seat = seat;
        }
    }
    ~Table() { watcher->leave(); }

    // Blue, Red and Green join, then Yellow deals a four-player rivalry game.
    bool deal(const QStringList &dealing) {
        for (int seat = 1; seat <= 3; ++seat)
            bots[size_t(seat)]->start(m_net.relay().port);
        if (!m_net.waitUntil([&] { return m_net.relay().readLog().contains("(Omens3"); }, 30000))
            return false;
        bots[0]->start(m_net.relay().port,
                       QStringList{"--new-game", "rivalry4", "--seed", "4"} + dealing);
        return m_net.waitUntil([&] { return turns >= 1; }, 60000);
    }

    // At every turn, the cards at the watcher and at the dealer (its last copy on disk) are each
    // where one card can be; the first fault found is kept.
    void check() {
        if (!problem.isEmpty() || !watcher->model.state.bGameOn) return;
        const HandTable &hands = watcher->model.hands;
        if (hands[GameOn] != 1) return;
        QString found = conservationProblem(hands, omens, graces);
        if (!found.isEmpty()) found = QStringLiteral("at the watcher: ") + found;
        // The dealer's copy follows its own reading, which may be in the middle of the turn
        // the watcher saw end: a fault there counts when the next turn still shows it.
        if (found.isEmpty()) {
            QString atDealer;
            if (const QString wrong = dealerCards(); !wrong.isEmpty())
                atDealer = QStringLiteral("at the dealer: ") + wrong;
            if (!atDealer.isEmpty() && !m_dealerWrong.isEmpty()) found = m_dealerWrong;
            m_dealerWrong = atDealer;
        }
        if (!found.isEmpty())
            problem = QStringLiteral("turn %1, %2\n%3")
                          .arg(turns)
                          .arg(found, watcher->model.cardPayload(kFirstSlot, kLastSlot));
    }

    // Every player leaves after the dealer ends the game, and ends with the watcher's tables.
    void finish() {
        for (const auto &bot : bots) {
            if (!bot->process) continue; // a seat played elsewhere
            QVERIFY2(m_net.waitUntil([&] { return bot->process->state() == QProcess::NotRunning; },
                                     60000),
                     qPrintable(QStringLiteral("seat %1 is still playing").arg(bot->seat)));
            // A crash says which signal ended it, and the player's last lines say where.
            QVERIFY2(bot->process->exitStatus() == QProcess::NormalExit &&
                         bot->process->exitCode() == 0,
                     qPrintable(QStringLiteral("seat %1 ended with %2 %3; its last lines:\n%4")
                                    .arg(bot->seat)
                                    .arg(bot->process->exitStatus() == QProcess::CrashExit
                                             ? QStringLiteral("signal")
                                             : QStringLiteral("code"))
                                    .arg(bot->process->exitCode())
                                    .arg(QString::fromUtf8(bot->out.right(1500)))));
        }
        QVERIFY(!watcher->model.state.bGameOn);
        const QByteArray cards = watcher->model.cardPayload(kFirstSlot, kLastSlot).toUtf8();
        const QByteArray balls = watcher->model.ballPayload(1, kBallCount).toUtf8();
        for (const auto &bot : bots) {
            if (!bot->process) continue;
            QVERIFY2(withoutTurnAndGame(bot->table("cards: ")) == withoutTurnAndGame(cards),
                     qPrintable(QStringLiteral("seat %1's cards differ:\n%2\n%3")
                                    .arg(bot->seat)
                                    .arg(QString::fromUtf8(bot->table("cards: ")),
                                         QString::fromUtf8(cards))));
            QCOMPARE(bot->table("balls: "), balls);
            // The game's end removed every copy on disk.
            QVERIFY2(!QFile::exists(bot->savedPath()), qPrintable(bot->savedPath()));
        }
    }

    // What is wrong with the dealer's cards and deck; by default read from its copy on disk.
    std::function<QString()> dealerCards = [this]() -> QString {
        const std::optional<SavedGame> dealer = bots[0]->saved();
        if (!dealer || !dealer->dealer) return {};
        const QString wrong = conservationProblem(*dealer);
        return wrong.isEmpty() ? wrong : wrong + QString::fromLatin1(encodeSavedGame(*dealer));
    };
    std::unique_ptr<HeadlessClient> watcher;
    std::vector<std::unique_ptr<BotProcess>> bots;
    int turns = 0;
    int lastTurn = 0; // the seat whose turn was announced last, plus 1
    int starts = 0;
    bool victory = false;
    int omens = 2;
    int graces = 1;
    QString problem;

private:
    Harness &m_net;
    QString m_dealerWrong; // what the dealer's copy showed wrong at the turn before
};

} // namespace

Q_DECLARE_METATYPE(Moment)

class ResumeTest : public QObject {
    Q_OBJECT
private slots:
    void dealerKilledAndStartedAgain_data();
    void dealerKilledAndStartedAgain();
    void windowDealerKilledAndStartedAgain_data();
    void windowDealerKilledAndStartedAgain();
    void everythingKilledAndStartedAgain();
};

void ResumeTest::dealerKilledAndStartedAgain_data() {
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<bool>("keepCopy"); // the dealer's copy on disk is there when it starts again
    QTest::newRow("in its own turn") << Moment::OwnTurn << true;
    QTest::newRow("in another seat's turn") << Moment::OtherTurn << true;
    QTest::newRow("while a harvest is handed out") << Moment::Harvest << true;
    QTest::newRow("in another seat's turn, its copy lost") << Moment::OtherTurn << false;
}

// The dealer's process is killed without warning and started again at Yellow, without
// --new-game: it takes up the running game (from its copy on disk, or from the room with a deck
// rebuilt from the cards nobody holds), the game goes on to a victory, no card is ever in two
// places, and every table ends equal.
void ResumeTest::dealerKilledAndStartedAgain() {
    QFETCH(Moment, moment);
    QFETCH(bool, keepCopy);
    Harness net;
    QVERIFY(net.startRelay());
    Table table(net);
    // Four Grace sets make a harvest come soon.
    if (moment == Moment::Harvest) table.graces = 4;
    QVERIFY(table.deal(moment == Moment::Harvest ? QStringList{"--graces", "4"} : QStringList{}));

    const HandTable &hands = table.watcher->model.hands;
    auto harvesting = [&] {
        return std::any_of(hands.begin() + HarvestFirst, hands.begin() + HarvestLast + 1,
                           [](int card) { return card != 0; });
    };
    // Late enough that the relay no longer hands the game's first lines to those who join.
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto due = [&] {
        if (sinceStart.elapsed() < 12000) return false;
        switch (moment) {
        case Moment::OwnTurn:
            return table.turns >= 5 && table.watcher->model.iToAct == 0;
        case Moment::OtherTurn:
            return table.turns >= 5 && table.watcher->model.iToAct == 2;
        case Moment::Harvest:
            return harvesting();
        }
        return false;
    };
    QVERIFY2(net.waitUntil([&] { return due() || table.victory; }, 180000),
             qPrintable(QStringLiteral("the moment never came in %1 turns").arg(table.turns)));
    QVERIFY2(!table.victory, "the game was won before the moment came");
    BotProcess &dealer = *table.bots[0];
    dealer.kill();
    QVERIFY2(QFile::exists(dealer.savedPath()), "the dealer kept no copy of the game");
    const std::optional<SavedGame> kept = dealer.saved();
    QVERIFY(kept && kept->dealer && kept->hands[GameOn] == 1);
    QCOMPARE(conservationProblem(*kept), QString());
    if (!keepCopy) QVERIFY(QFile::remove(dealer.savedPath()));
    const int turnsBefore = table.turns;

    QTest::qWait(1500);
    dealer.out.clear();
    dealer.start(net.relay().port, {"--seed", "5"});
    QVERIFY2(net.waitUntil([&] { return dealer.out.contains("dealing again: the deck"); }, 30000),
             dealer.out.right(2000).constData());
    QVERIFY2(dealer.out.contains(keepCopy ? "the deck kept" : "the deck rebuilt"),
             dealer.out.right(2000).constData());
    // Play goes on from where it stood: no new game, the turns go on.
    QVERIFY2(
        net.waitUntil([&] { return table.victory || table.turns >= turnsBefore + 8; }, 120000),
        qPrintable(QStringLiteral("turns after the restart: %1").arg(table.turns - turnsBefore)));
    QVERIFY2(net.waitUntil([&] { return table.victory; }, 400000),
             qPrintable(QStringLiteral("no victory after %1 turns").arg(table.turns)));
    QCOMPARE(table.starts, 1);
    QVERIFY2(table.problem.isEmpty(), qPrintable(table.problem));
    table.finish();
}

// A power cut: the relay and every player are killed at once and started again in a shuffled
// order. Each takes up the copy it kept; the dealer deals on from its kept deck, the game goes
// on to a victory from where the last saved change left it.
void ResumeTest::everythingKilledAndStartedAgain() {
    Harness net;
    QVERIFY(net.startRelay());
    Table table(net);
    QVERIFY(table.deal({}));
    QVERIFY(net.waitUntil([&] { return table.turns >= 8 || table.victory; }, 180000));
    QVERIFY(!table.victory);

    net.relay().kill();
    for (const auto &bot : table.bots)
        bot->kill();
    // What each kept: a game under way, its cards each in one place.
    for (const auto &bot : table.bots) {
        const std::optional<SavedGame> kept = bot->saved();
        QVERIFY2(kept && kept->hands[GameOn] == 1, qPrintable(bot->savedPath()));
        QCOMPARE(conservationProblem(*kept), QString());
    }
    QVERIFY(table.bots[0]->saved()->dealer);
    const int turnsBefore = table.turns;

    std::vector<int> order{0, 1, 2, 3, 4}; // 4: the relay
    const quint32 seed = QRandomGenerator::global()->generate();
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    qInfo() << "starting again in the order" << order << "(4 is the relay; seed" << seed << ")";
    const quint16 port = net.relay().port;
    for (const int which : order) {
        if (which == 4)
            QVERIFY(net.relay().start(200, port));
        else
            table.bots[size_t(which)]->start(port, {"--seed", QString::number(10 + which)});
        QTest::qWait(700);
    }
    QVERIFY2(net.waitUntil([&] { return table.bots[0]->out.contains("dealing again"); }, 40000),
             table.bots[0]->out.right(2000).constData());
    QVERIFY2(table.bots[0]->out.contains("the deck kept"),
             table.bots[0]->out.right(2000).constData());
    // The board the room plays on is one that a player kept, not a new one.
    QVERIFY(net.waitUntil([&] { return table.turns > turnsBefore; }, 30000));
    const BallTable now = table.watcher->model.balls;
    QVERIFY(now != initialBalls());
    QVERIFY2(
        net.waitUntil([&] { return table.victory || table.turns >= turnsBefore + 8; }, 120000),
        qPrintable(QStringLiteral("turns after the restart: %1").arg(table.turns - turnsBefore)));
    QVERIFY2(net.waitUntil([&] { return table.victory; }, 400000),
             qPrintable(QStringLiteral("no victory after %1 turns").arg(table.turns)));
    QCOMPARE(table.starts, 1);
    QVERIFY2(table.problem.isEmpty(), qPrintable(table.problem));
    table.finish();
}

void ResumeTest::windowDealerKilledAndStartedAgain_data() {
    QTest::addColumn<Moment>("moment");
    QTest::newRow("in its own turn") << Moment::OwnTurn;
    QTest::newRow("in another seat's turn") << Moment::OtherTurn;
}

// The same with a window at Yellow, played by the test through its own operations, and three
// computer players: the window's process ends at once and a window started again in its folder
// takes up the deal, plays on to the victory and counts it once.
void ResumeTest::windowDealerKilledAndStartedAgain() {
    QFETCH(Moment, moment);
    Harness net;
    QVERIFY(net.startRelay());
    Table table(net);
    ClientOptions yellow;
    yellow.tickMs = 100;
    net.addClient(yellow);
    // The window's deck is known here: the dealer's cards are checked in it.
    table.dealerCards = [&]() -> QString {
        if (net.count() == 0) return {};
        const TfrmChat &w = net.client(net.count() - 1);
        if (!w.state.bDealer || w.hands[GameOn] != 1) return {};
        return conservationProblem(w.hands, w.state.iOmens, w.state.iGraces, &w.deck);
    };
    for (int seat = 1; seat <= 3; ++seat)
        table.bots[size_t(seat)]->start(net.relay().port);
    QVERIFY(net.waitUntil([&] { return net.relay().readLog().contains("(Omens3"); }, 30000));
    QVERIFY(net.waitJoined());
    QVERIFY(startPresetGame(net, 0));

    GameBot player(net, {0, -1, -1, -1}, {0, 1, 2, 3});
    player.useChooser = false;
    // In another seat's turn: Blue's player stops (as a slow player would) once Yellow has
    // played a turn, so the turn Yellow passes on next stays at Blue.
    const qint64 blue = table.bots[1]->process->processId();
    if (moment == Moment::OtherTurn)
        player.afterTurn = [&](int turn) {
            if (turn == 1) ::kill(pid_t(blue), SIGSTOP);
        };
    QVERIFY2(player.playSeatTurns(0, 2), qPrintable(player.failure()));
    const TfrmChat &first = net.client(0);
    QVERIFY2(net.waitUntil(
                 [&] {
                     return moment == Moment::OwnTurn
                                ? first.iTurnShown == 1 && first.model.iToAct == 0
                                : first.iTurnShown == 2;
                 },
                 120000),
             "the moment never came");
    const QString folder = net.crashClient(0);
    QVERIFY(QFile::exists(savedGamePath(folder, 50, 0)));
    QTest::qWait(1500);

    ClientOptions again = yellow;
    again.baseDir = folder;
    TfrmChat &back = net.addClient(again);
    QVERIFY2(net.waitUntil([&] { return back.state.bDealer; }, 30000), "the deal was not taken up");
    if (moment == Moment::OtherTurn) ::kill(pid_t(blue), SIGCONT);
    GameBot player2(net, {0, -1, -1, -1}, {0, 1, 2, 3});
    player2.useChooser = false;
    player2.setTurnsPlayed(player.turns());
    QVERIFY2(player2.playSeatToVictory(0, 400), qPrintable(player2.failure()));
    QVERIFY(table.victory || net.waitUntil([&] { return table.victory; }, 30000));
    QCOMPARE(table.starts, 1);
    QVERIFY2(table.problem.isEmpty(), qPrintable(table.problem));
    // The victory is counted once, by the window that deals now.
    const std::array<QString, 4> names{back.state.sNames[0], back.state.sNames[1],
                                       back.state.sNames[2], back.state.sNames[3]};
    const AwardCounts counts = readAwards(folder + QStringLiteral("Awards.ini"), names);
    QCOMPARE(counts.victory[4] + counts.victory[5], 1);
    // End Game: the players leave, every table ends equal, and the copies on disk are gone.
    QTest::mouseClick(back.btnNewGame, Qt::LeftButton);
    QVERIFY(net.waitUntil([&] { return !back.state.bGameOn; }, 10000));
    table.finish();
    QVERIFY(!QFile::exists(savedGamePath(folder, 50, 0)));
}

QTEST_MAIN(ResumeTest)
#include "tst_resume.moc"
