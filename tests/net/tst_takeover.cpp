// A seat whose player left is played by the computer, and the deal passes on when the dealer
// left: four computer players as separate programs through the real relay, one of them killed.
#include "harness.h"
#include "printedtables.h"

#include "game/cells.h"
#include "net/headlessclient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

using namespace omens;
using namespace omens::test;

namespace {

// How long a seat may be silent in these games before it counts as left.
constexpr int kGoneSeconds = 4;

struct Bot {
    QByteArray out;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    ~Bot() {
        // A process still running is waited for as it goes: what it prints then is not read.
        process->disconnect();
    }

    // stateDir: where it keeps the running game (a seat started again there takes it up).
    void start(quint16 relayPort, int seat, const QString &stateDir, const QStringList &more = {}) {
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput,
                         [this] { out += process->readAllStandardOutput(); });
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QStringLiteral(OMENS_BOT_EXE),
            QStringList{QStringLiteral("--seat"), QString::number(seat), QStringLiteral("--relay"),
                        QStringLiteral("127.0.0.1:%1").arg(relayPort), QStringLiteral("--pace"),
                        QStringLiteral("0"), QStringLiteral("--gone-after"),
                        QString::number(kGoneSeconds), QStringLiteral("--state-dir"), stateDir,
                        QStringLiteral("--verbose"), QStringLiteral("--level"),
                        QStringLiteral("scored")} +
                more);
    }
    QByteArray table(const QByteArray &kind) const { return lastPrintedTable(out, kind); }
};

const QStringList kNames{QStringLiteral("yellow"), QStringLiteral("blue"), QStringLiteral("red"),
                         QStringLiteral("green")};

} // namespace

class TakeoverTest : public QObject {
    Q_OBJECT
private slots:
    void aSeatThatIsLeftIsPlayed_data();
    void aSeatThatIsLeftIsPlayed();
    void aWindowPlaysTheSeatOfAWindowCutOffAndGivesItBack();
    void anEarlierVersionIsNeverTakenOver();
};

void TakeoverTest::aSeatThatIsLeftIsPlayed_data() {
    QTest::addColumn<int>("leaving");
    QTest::addColumn<bool>("comesBack");
    QTest::addColumn<QString>("standsIn"); // the seat whose client plays for the one who left
    QTest::newRow("Red leaves for good") << 2 << false << "yellow";
    QTest::newRow("Red leaves and comes back") << 2 << true << "yellow";
    QTest::newRow("Yellow, the dealer, leaves for good") << 0 << false << "blue";
    // Yellow, started again with its copy of the game, finds Blue dealing and leaves it to Blue.
    QTest::newRow("Yellow, the dealer, leaves and comes back") << 0 << true << "blue";
}

// Four computer players start a four-player rivalry game through the real relay; a few turns in,
// one of them is killed (SIGKILL: no goodbye). When its seat is to act, the client of the lowest
// seat left says so and its computer plays the seat; when the dealer was killed, that client
// also deals from then on. The game reaches its victory and every player that is still there
// ends with the tables of a client watching; one that came back got its seat back.
void TakeoverTest::aSeatThatIsLeftIsPlayed() {
    QFETCH(int, leaving);
    QFETCH(bool, comesBack);
    QFETCH(QString, standsIn);
    Harness net;
    QVERIFY(net.startRelay());
    HeadlessOptions watching;
    watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), net.relay().port};
    watching.seat = kSpectatorSeat;
    watching.tickMs = 50;
    HeadlessClient watcher(watching);
    int turns = 0;
    bool victory = false;
    QStringList said;
    QElapsedTimer clock;
    clock.start();
    qint64 leftTurnAt = -1; // when the seat that left was first to act after it left
    qint64 playedAt = -1;   // when the computer took it
    bool killed = false;
    int toAct = -1;
    const QString takeover =
        kNames[leaving] + QStringLiteral(" left; the computer plays ") + kNames[leaving] + u'.';
    connect(&watcher, &HeadlessClient::applied, this, [&](const ApplyOutcome &outcome) {
        if (outcome.turnShown != 0) {
            ++turns;
            toAct = outcome.turnShown - 1;
        }
        if (killed && leftTurnAt < 0 && outcome.turnShown == leaving + 1)
            leftTurnAt = clock.elapsed();
        victory = victory || outcome.victory.has_value();
        said += outcome.spoken;
        if (playedAt < 0 && outcome.spoken.contains(takeover)) playedAt = clock.elapsed();
    });
    watcher.start();

    std::vector<std::unique_ptr<Bot>> bots;
    std::array<QTemporaryDir, 4> stateDirs; // each seat's own, kept across a restart
    for (int seat = 0; seat < 4; ++seat)
        bots.push_back(std::make_unique<Bot>());
    for (int seat = 1; seat <= 3; ++seat)
        bots[size_t(seat)]->start(net.relay().port, seat, stateDirs[size_t(seat)].path());
    QVERIFY(net.waitUntil([&] { return net.relay().readLog().contains("(Omens3"); }, 30000));
    const QStringList dealing{QStringLiteral("--new-game"), QStringLiteral("rivalry4"),
                              QStringLiteral("--seed"), QStringLiteral("7")};
    bots[0]->start(net.relay().port, 0, stateDirs[0].path(), dealing);
    for (const auto &bot : bots)
        QVERIFY(bot->process->waitForStarted(20000));

    QVERIFY2(net.waitUntil([&] { return turns >= 8 || victory; }, 120000),
             qPrintable(QStringLiteral("turns seen: %1").arg(turns)));
    QVERIFY(!victory);
    bots[size_t(leaving)]->process->kill();
    QVERIFY(bots[size_t(leaving)]->process->waitForFinished(10000));
    killed = true;
    // Killed in the middle of its own turn: the turn began for it already.
    if (toAct == leaving) leftTurnAt = clock.elapsed();

    QVERIFY2(net.waitUntil([&] { return playedAt >= 0 || victory; }, 120000),
             qPrintable(said.join(u'\n').right(2000)));
    QVERIFY2(playedAt >= 0, "the game ended before the seat was played");
    // Within the time a seat may be silent, counted from its turn (or from when it left,
    // when its turn came sooner), and a little more for the round trips.
    QVERIFY(leftTurnAt >= 0);
    qInfo() << "taken over" << playedAt - leftTurnAt << "ms after its turn began";
    QVERIFY(playedAt - leftTurnAt <= kGoneSeconds * 1000 + 8000);
    // Said once, by the client of the lowest seat still there.
    QCOMPARE(said.count(takeover), 1);
    QVERIFY(said.join(u'\n').contains(standsIn));
    if (leaving == 0)
        QVERIFY2(net.waitUntil([&] {
            return said.contains(standsIn + QStringLiteral(" deals from now on."));
        }),
                 qPrintable(said.join(u'\n').right(2000)));

    if (comesBack) {
        const int before = turns;
        QVERIFY(net.waitUntil([&] { return victory || turns >= before + 4; }, 60000));
        QVERIFY(!victory);
        // Red's player starts again at its seat; the computer gives the seat back.
        bots[size_t(leaving)] = std::make_unique<Bot>();
        bots[size_t(leaving)]->start(net.relay().port, leaving, stateDirs[size_t(leaving)].path());
        QVERIFY(bots[size_t(leaving)]->process->waitForStarted(20000));
        const QString back = kNames[leaving] + QStringLiteral(" is back.");
        QVERIFY2(net.waitUntil([&] { return said.contains(back) || victory; }, 60000),
                 qPrintable(said.join(u'\n').right(2000)));
        QCOMPARE(said.count(back), 1);
    }

    QVERIFY2(net.waitUntil([&] { return victory; }, 600000),
             qPrintable(QStringLiteral("no victory after %1 turns").arg(turns)));
    // The dealer (the one that took the deal over, when Yellow left) ends the game a few seconds
    // after the victory; every player then leaves.
    for (size_t seat = 0; seat < bots.size(); ++seat) {
        if (int(seat) == leaving && !comesBack) continue;
        QProcess &p = *bots[seat]->process;
        QVERIFY2(net.waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000),
                 qPrintable(QStringLiteral("seat %1 still plays").arg(seat)));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
    QVERIFY(!watcher.model.state.bGameOn);
    const QByteArray cards = watcher.model.cardPayload(kFirstSlot, kLastSlot).toUtf8();
    const QByteArray balls = watcher.model.ballPayload(1, kBallCount).toUtf8();
    for (size_t seat = 0; seat < bots.size(); ++seat) {
        if (int(seat) == leaving && !comesBack) continue;
        const QByteArray mine = withoutTurnAndGame(bots[seat]->table("cards: "));
        QVERIFY2(mine == withoutTurnAndGame(cards),
                 qPrintable(QStringLiteral("seat %1's cards:\n%2\nthe watcher's:\n%3")
                                .arg(seat)
                                .arg(QString::fromUtf8(mine), cards)));
        QCOMPARE(bots[seat]->table("balls: "), balls);
    }
    qInfo() << "turns" << turns;
    watcher.leave();
}

// Four windows; Red's line goes down (its window stays open, but nothing it sends arrives) and
// the turn is passed to Red. Yellow's window, the lowest seat, says that Red left and its
// computer plays Red: it plays a card and passes the turn on. When Red's line is back, Red's
// window says it is there, Yellow's says Red is back and stops, and every table agrees. Red's
// window, which heard nobody meanwhile, took nobody's seat (it was deaf, not alone).
void TakeoverTest::aWindowPlaysTheSeatOfAWindowCutOffAndGivesItBack() {
    Harness net;
    QVERIFY(net.startRelay());
    for (int seat = 0; seat < 4; ++seat) {
        ClientOptions options;
        options.seat = seat;
        options.goneMs = 8000;
        options.cuttable = seat == 2;
        net.addClient(options);
    }
    QVERIFY(net.waitJoined(20000));
    TfrmChat &yellow = net.client(0);
    yellow.btnNewGame->click();
    QVERIFY(net.waitUntil(
        [&] {
            for (int i = 0; i < 4; ++i)
                if (net.client(i).hands[39] != 1) return false;
            return net.tablesEqual();
        },
        30000));
    const QString red = net.client(2).state.sNames[2];
    const QString green = net.client(3).state.sNames[3];
    QCOMPARE(red, QStringLiteral("Player 3"));

    // Red's window has said that it is there (a client that vanishes before it ever did looks
    // like one of an earlier version, whose seat is never taken).
    QVERIFY(net.waitUntil([&] { return yellow.seatKeeper->watch().pulsed(2); }));
    net.proxy(2)->cut = true;
    yellow.btnPlayer1Click(2);
    const QString left = red + QStringLiteral(" left; the computer plays ") + red + u'.';
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(net.waitUntil([&] { return net.said(0).contains(left); }, 30000),
             qPrintable(net.said(0).join(u'\n').right(1500)));
    qInfo() << "taken over" << clock.elapsed() << "ms after Red's turn began";
    // Every window that hears it says it and logs it; Red's own hears nothing.
    for (int i : {1, 3}) {
        QVERIFY(net.waitUntil([&] { return net.said(i).contains(left.toLower()); }));
        QVERIFY(net.client(i).model.log().entries().contains(left));
    }
    QVERIFY(yellow.model.log().entries().contains(left));
    QVERIFY(yellow.seatKeeper->standingIn()[2]);
    // The computer plays Red's turn and passes it on to Green.
    const QString greensTurn = QStringLiteral("your turn ") + green.toLower();
    QVERIFY2(
        net.waitUntil(
            [&] { return net.said(3).filter(greensTurn, Qt::CaseInsensitive).size() > 0; }, 30000),
        qPrintable(net.said(3).join(u'\n').right(1500)));

    net.proxy(2)->cut = false;
    const QString back = red + QStringLiteral(" is back.");
    QVERIFY2(net.waitUntil([&] { return net.said(0).contains(back); }, 30000),
             qPrintable(net.said(0).join(u'\n').right(1500)));
    QVERIFY(!yellow.seatKeeper->standingIn()[2]);
    QVERIFY(net.waitUntil([&] { return net.tablesEqual(); }, 20000));
    for (int i = 1; i < 4; ++i)
        QVERIFY2(!net.client(i).seatKeeper->standingIn()[0] &&
                     !net.client(i).seatKeeper->standingIn()[1] &&
                     !net.client(i).seatKeeper->standingIn()[3],
                 qPrintable(QString::number(i)));
}

// A computer player of the previous version (its program named by OMENS_EARLIER_BOT, e.g. one
// built from the last release) plays Red among three of this version, slowly: it is silent for
// longer than the gone time before each action. Its seat is never taken, and the game goes on.
void TakeoverTest::anEarlierVersionIsNeverTakenOver() {
    const QString earlier = qEnvironmentVariable("OMENS_EARLIER_BOT");
    if (earlier.isEmpty()) QSKIP("OMENS_EARLIER_BOT names no omens-bot of an earlier version");
    Harness net;
    QVERIFY(net.startRelay());
    HeadlessOptions watching;
    watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), net.relay().port};
    watching.seat = kSpectatorSeat;
    watching.tickMs = 50;
    HeadlessClient watcher(watching);
    int redTurns = 0;
    QStringList said;
    connect(&watcher, &HeadlessClient::applied, this, [&](const ApplyOutcome &outcome) {
        if (outcome.turnShown == 3) ++redTurns;
        said += outcome.spoken;
    });
    watcher.start();
    std::vector<std::unique_ptr<Bot>> bots;
    std::array<QTemporaryDir, 4> stateDirs;
    for (int seat = 0; seat < 4; ++seat)
        bots.push_back(std::make_unique<Bot>());
    bots[1]->start(net.relay().port, 1, stateDirs[1].path());
    bots[3]->start(net.relay().port, 3, stateDirs[3].path());
    QProcess &red = *bots[2]->process;
    red.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    red.start(earlier, {QStringLiteral("--seat"), QStringLiteral("2"), QStringLiteral("--relay"),
                        QStringLiteral("127.0.0.1:%1").arg(net.relay().port),
                        QStringLiteral("--pace"), QString::number(kGoneSeconds * 1000 + 1500)});
    QVERIFY(red.waitForStarted(20000));
    QVERIFY(net.waitUntil([&] { return net.relay().readLog().contains("(Omens3"); }, 30000));
    QVERIFY(net.waitUntil([&] { return net.relay().readLog().contains("(Omens2"); }, 30000));
    bots[0]->start(net.relay().port, 0, stateDirs[0].path(),
                   {QStringLiteral("--new-game"), QStringLiteral("rivalry4"),
                    QStringLiteral("--seed"), QStringLiteral("5")});
    QVERIFY2(net.waitUntil([&] { return redTurns >= 4; }, 240000),
             qPrintable(said.join(u'\n').right(2000)));
    QVERIFY2(said.filter(QStringLiteral("the computer plays")).isEmpty(),
             qPrintable(said.join(u'\n').right(2000)));
    for (const auto &bot : bots)
        bot->process->terminate();
    for (const auto &bot : bots)
        QVERIFY(bot->process->waitForFinished(20000));
    watcher.leave();
}

QTEST_MAIN(TakeoverTest)
#include "tst_takeover.moc"
