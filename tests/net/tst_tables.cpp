// Tables on one relay: three games of four computer players at once, each at a table of its own
// code, each to its victory with its own board and cards; and a seat that is held is refused.
#include "harness.h"
#include "printedtables.h"

#include "game/cells.h"
#include "game/tables.h"
#include "net/headlessclient.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

using namespace omens;
using namespace omens::test;

namespace {

// One omens-bot process.
struct Bot {
    QByteArray out; // declared first: it outlives the process that writes into it
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QTemporaryDir stateDir;

    void start(quint16 relayPort, int seat, const QStringList &more) {
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput,
                         [this] { out += process->readAllStandardOutput(); });
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QStringLiteral(OMENS_BOT_EXE),
            QStringList{QStringLiteral("--seat"), QString::number(seat), QStringLiteral("--relay"),
                        QStringLiteral("127.0.0.1:%1").arg(relayPort), QStringLiteral("--pace"),
                        QStringLiteral("0"), QStringLiteral("--verbose"), QStringLiteral("--level"),
                        QStringLiteral("scored"), QStringLiteral("--state-dir"), stateDir.path()} +
                more);
    }
    // The code it printed on coming to its table.
    QString table() const {
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("table ")) return QString::fromUtf8(line.mid(6));
        return {};
    }
};

// A game at one table: its dealer opens the table, the three others join by the code, and a
// spectator in this process watches it by the code too.
struct Game {
    std::vector<std::unique_ptr<Bot>> bots;
    std::unique_ptr<HeadlessClient> watcher;
    QString code;
    int turns = 0;
    bool victory = false;
};

} // namespace

class TablesTest : public QObject {
    Q_OBJECT
private slots:
    void threeTablesPlayAtOnce();
};

void TablesTest::threeTablesPlayAtOnce() {
    Harness net;
    QVERIFY(net.startRelay());
    const quint16 port = net.relay().port;
    std::array<Game, 3> games;
    for (size_t g = 0; g < games.size(); ++g) {
        Game &game = games[g];
        game.bots.push_back(std::make_unique<Bot>());
        game.bots[0]->start(port, 0,
                            {QStringLiteral("--new-table"), QStringLiteral("--new-game"),
                             QStringLiteral("rivalry4"), QStringLiteral("--seed"),
                             QString::number(11 + g)});
        QVERIFY(net.waitUntil([&] { return !game.bots[0]->table().isEmpty(); }, 30000));
        game.code = game.bots[0]->table();
        QVERIFY(tables::readCode(game.code).has_value());
        HeadlessOptions watching;
        watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), port};
        watching.seat = kSpectatorSeat;
        watching.tickMs = 50;
        watching.table = game.code;
        game.watcher = std::make_unique<HeadlessClient>(watching);
        connect(game.watcher.get(), &HeadlessClient::applied, this,
                [&game](const ApplyOutcome &outcome) {
                    if (outcome.turnShown != 0) ++game.turns;
                    game.victory = game.victory || outcome.victory.has_value();
                });
        game.watcher->start();
        for (int seat = 1; seat <= 3; ++seat) {
            game.bots.push_back(std::make_unique<Bot>());
            game.bots.back()->start(port, seat, {QStringLiteral("--table"), game.code});
        }
    }
    QVERIFY(games[0].code != games[1].code && games[1].code != games[2].code &&
            games[0].code != games[2].code);

    // A fifth player at the first table asks for Blue, which is played: it is told and ends.
    Bot intruder;
    intruder.start(port, 1, {QStringLiteral("--table"), games[0].code});
    QVERIFY(intruder.process->waitForFinished(60000));
    QCOMPARE(intruder.process->exitCode(), 3);

    const auto progress = [&] {
        QString text;
        for (const Game &game : games)
            text += QStringLiteral(" %1: %2 turns%3;")
                        .arg(game.code)
                        .arg(game.turns)
                        .arg(game.victory ? QStringLiteral(", won") : QString());
        return text;
    };
    QVERIFY2(net.waitUntil(
                 [&] {
                     return std::all_of(games.begin(), games.end(),
                                        [](const Game &game) { return game.victory; });
                 },
                 1200000),
             qPrintable(progress()));
    for (Game &game : games) {
        // Every player ends with the board and cards its own table's watcher has.
        for (const auto &bot : game.bots)
            QVERIFY(net.waitUntil([&] { return bot->process->state() == QProcess::NotRunning; },
                                  60000));
        const QByteArray cards =
            withoutTurnAndGame(game.watcher->model.cardPayload(kFirstSlot, kLastSlot).toUtf8());
        const QByteArray balls = game.watcher->model.ballPayload(1, kBallCount).toUtf8();
        for (const auto &bot : game.bots) {
            QCOMPARE(bot->process->exitCode(), 0);
            QCOMPARE(withoutTurnAndGame(lastPrintedTable(bot->out, "cards: ")), cards);
            QCOMPARE(lastPrintedTable(bot->out, "balls: "), balls);
        }
        game.watcher->leave();
    }
    // Three games dealt from different seeds end differently: no table took another's lines.
    QVERIFY(games[0].watcher->model.ballPayload(1, kBallCount) !=
                games[1].watcher->model.ballPayload(1, kBallCount) ||
            games[1].watcher->model.ballPayload(1, kBallCount) !=
                games[2].watcher->model.ballPayload(1, kBallCount));
    qInfo().noquote() << "turns:" << progress();
}

QTEST_MAIN(TablesTest)
#include "tst_tables.moc"
