// Whole games from New Game to the victory announcement, played by the rules through the
// clients' own operations, with every client's tables compared after every turn.
#include "game/awards.h"
#include "gamebot.h"

#include <QAction>
#include <QFile>
#include <QTest>

using namespace omens;
using namespace omens::test;

namespace {

// Only the starting client keeps the victory: one more for the winning pair, nothing
// elsewhere.
void checkAwards(Harness &net) {
    const TfrmChat &yellow = net.client(0);
    const std::array<QString, 4> names{yellow.state.sNames[0], yellow.state.sNames[1],
                                       yellow.state.sNames[2], yellow.state.sNames[3]};
    const AwardCounts counts = readAwards(net.baseDir(0) + "Awards.ini", names);
    QCOMPARE(counts.victory[4] + counts.victory[5], names[0] == names[1] ? 2 : 1);
    for (int i = 1; i < net.count(); ++i)
        QVERIFY(!QFile::exists(net.baseDir(i) + "Awards.ini"));
}

// A player of these games: named, in room 50, on a quick relay tick, maybe behind a lossy line.
ClientOptions player(int seat, double loss = 0, quint32 seed = 1) {
    ClientOptions options;
    options.seat = seat;
    options.names = {"Ann", "Bob", "Cy", "Dee"};
    options.loss = loss;
    options.seed = seed;
    options.tickMs = 60;
    // The same deal at every run, so a game that once went to its end always does.
    options.deckSeed = 2026;
    return options;
}

} // namespace

class GamesTest : public QObject {
    Q_OBJECT
private slots:
    void fourPlayersThroughLoss();
    void twoPlayerCooperation();
    void solitaire();
    void threePlayerRivalry();
};

void GamesTest::fourPlayersThroughLoss() {
    Harness net;
    QVERIFY(net.startRelay());
    for (int seat = 0; seat < 4; ++seat)
        net.addClient(player(seat, 0.1, quint32(100 + seat)));
    QVERIFY(net.waitJoined(30000));
    QVERIFY(startPresetGame(net, 0));
    GameBot bot(net, {0, 1, 2, 3}, {0, 1, 2, 3});
    bot.playGraces({13, 15, 17, 22, 23, 14, 19, 18, 16, 21, 20, 24, 11, 12});
    bool drew = false, refreshed = false;
    bot.afterTurn = [&](int turn) {
        if (turn == 5) {
            // Blue draws a card from the menu; the dealer answers.
            net.client(1).mnuDrawACard->trigger();
            drew = true;
        } else if (turn == 9) {
            // Green asks the dealer for the current board and cards, and the players wait for
            // them: the dealer's whole tables, sent while a move is on its way, would undo it.
            auto answers = [&] {
                qsizetype n = 0;
                // The whole ball table comes last.
                for (int i = 1; i < net.count(); ++i)
                    for (const QString &command : net.received(i))
                        n += command.startsWith(QStringLiteral("[balls=1=")) &&
                             command.contains(QStringLiteral(",16="));
                return n;
            };
            const qsizetype before = answers();
            net.client(3).mnuRefreshEntries[0]->trigger();
            refreshed = net.waitUntil([&] { return answers() == before + 3; }, 30000);
        }
    };
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses() << "graces"
            << bot.gracesPlayed();
    QVERIFY2(won, qPrintable(bot.failure()));
    QVERIFY(drew && refreshed);
    std::vector<int> graces = bot.gracesPlayed();
    std::sort(graces.begin(), graces.end());
    graces.erase(std::unique(graces.begin(), graces.end()), graces.end());
    QCOMPARE(graces.size(), size_t(14));
    checkAwards(net);
}

void GamesTest::twoPlayerCooperation() {
    Harness net;
    QVERIFY(net.startRelay());
    net.addClient(player(0));
    net.addClient(player(1));
    QVERIFY(net.waitJoined());
    QVERIFY(startPresetGame(net, 3));
    QVERIFY(!net.client(1).state.bRivalry);
    GameBot bot(net, {0, 1, -1, -1}, {0, 1});
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses();
    QVERIFY2(won, qPrintable(bot.failure()));
    checkAwards(net);
}

void GamesTest::solitaire() {
    Harness net;
    QVERIFY(net.startRelay());
    net.addClient(player(0));
    QVERIFY(net.waitJoined());
    QVERIFY(startPresetGame(net, 4));
    GameBot bot(net, {0, -1, -1, -1}, {0});
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses();
    QVERIFY2(won, qPrintable(bot.failure()));
    checkAwards(net);
}

void GamesTest::threePlayerRivalry() {
    Harness net;
    QVERIFY(net.startRelay());
    for (int seat : {0, 1, 3})
        net.addClient(player(seat));
    QVERIFY(net.waitJoined());
    QVERIFY(startPresetGame(net, 1));
    // Yellow plays Red's columns too; Red's turn is Yellow's.
    GameBot bot(net, {0, 1, 0, 2}, {0, 1, 3});
    const bool won = bot.playToVictory(800);
    qInfo() << "turns" << bot.turns() << "chooser" << bot.chooserUses();
    QVERIFY2(won, qPrintable(bot.failure()));
    checkAwards(net);
}

QTEST_MAIN(GamesTest)
#include "tst_games.moc"
