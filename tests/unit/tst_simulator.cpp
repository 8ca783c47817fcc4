// Computer players over the game model: whole games in one process, the turn order of shared
// seats, and answers to what other seats ask.
#include "bot/autoplayer.h"
#include "bot/simulator.h"
#include "game/commands.h"
#include "game/modes.h"

#include <QTest>

using namespace omens;

namespace {

QString message(const QString &command) {
    return QStringLiteral("<R>1</R><E>Omens0</E><#>50</#><F>0</F><M>%1</M>").arg(command);
}

SimulationSetup setupFor(int preset, quint64 seed, Level yellowRed, Level blueGreen) {
    SimulationSetup setup;
    setup.mode = kPresets[size_t(preset)];
    setup.seed = seed;
    for (int s = 0; s < 4; ++s) {
        StrategyOptions &player = setup.players[size_t(s)];
        player.level = s % 2 == 0 ? yellowRed : blueGreen;
        // The levels that search play one deal of three choices here, and no clock decides: the
        // same game on a loaded machine and under the sanitizers, in a time fit for a test.
        player.deals = 1;
        player.candidates = 3;
        player.budgetMs = 0;
    }
    return setup;
}

} // namespace

class SimulatorTest : public QObject {
    Q_OBJECT
private slots:
    void seatsPlayingEachColour_data();
    void seatsPlayingEachColour();
    void wholeGames_data();
    void wholeGames();
    void sameSeedSameGame();
    void hardBeatsGreedy();
    void answersAKiss();
    void liftsASkipAndPasses();
};

void SimulatorTest::seatsPlayingEachColour_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QList<int>>("seats");
    QTest::newRow("four") << 4 << QList<int>{0, 1, 2, 3};
    QTest::newRow("three: Yellow plays Red") << 3 << QList<int>{0, 1, 0, 3};
    QTest::newRow("two: each plays a team") << 2 << QList<int>{0, 1, 0, 1};
    QTest::newRow("one plays all") << 1 << QList<int>{0, 0, 0, 0};
}

void SimulatorTest::seatsPlayingEachColour() {
    QFETCH(int, players);
    QFETCH(QList<int>, seats);
    for (int colour = 0; colour < 4; ++colour)
        QCOMPARE(seatPlaying(colour, players), seats[colour]);
}

void SimulatorTest::wholeGames_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("yellowRed");
    QTest::addColumn<int>("blueGreen");
    const char *const names[] = {"rivalry 4", "rivalry 3", "rivalry 2", "cooperation", "solitaire"};
    for (int preset = 0; preset < 5; ++preset)
        for (quint64 seed : {11ULL, 12ULL, 13ULL})
            QTest::addRow("%s, seed %llu", names[preset], static_cast<unsigned long long>(seed))
                << preset << seed << int(Level::Hard) << int(Level::Hard);
    // Every level against another, in rivalry: each game ends in a victory.
    const std::array levels{Level::Greedy, Level::Easy, Level::Scored, Level::Normal, Level::Hard};
    const char *const levelNames[] = {"greedy", "easy", "scored", "normal", "hard"};
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = 0; j < levels.size(); ++j)
            if (i != j && (i + j) % 2 == 1)
                QTest::addRow("%s against %s", levelNames[i], levelNames[j])
                    << 0 << quint64(20 + i * 5 + j) << int(levels[i]) << int(levels[j]);
}

// Every game comes to an end: a victory, or in the modes that run through the deck once, a deck
// played out. The tables of every client agree at the end, and nobody is left waiting.
void SimulatorTest::wholeGames() {
    QFETCH(int, preset);
    QFETCH(quint64, seed);
    QFETCH(int, yellowRed);
    QFETCH(int, blueGreen);
    const SimulationResult r =
        simulateGame(setupFor(preset, seed, Level(yellowRed), Level(blueGreen)));
    QVERIFY(!r.stalled);
    QVERIFY(r.tablesAgree);
    QVERIFY(r.turns < 400);
    if (kPresets[size_t(preset)].rivalry && kPresets[size_t(preset)].players > 1) {
        QVERIFY2(r.winner >= 0, qPrintable(QStringLiteral("no victory in %1 turns").arg(r.turns)));
        QCOMPARE(r.templePieces >= 8, true);
    } else {
        QVERIFY(r.winner == 0 || r.exhausted);
    }
    QVERIFY(r.cards > 20);
}

void SimulatorTest::sameSeedSameGame() {
    const SimulationSetup setup = setupFor(0, 5, Level::Normal, Level::Easy);
    const SimulationResult a = simulateGame(setup);
    const SimulationResult b = simulateGame(setup);
    QCOMPARE(a.winner, b.winner);
    QCOMPARE(a.turns, b.turns);
    QCOMPARE(a.actions, b.actions);
    QCOMPARE(a.cards, b.cards);
}

// The measured strength, in small: hard players beat the greedy baseline with the seats swapped
// every other game (over 400 games it is near 97 %; see tools/omens_sim).
void SimulatorTest::hardBeatsGreedy() {
    int hardWins = 0;
    const int games = 12;
    for (int g = 0; g < games; ++g) {
        const bool swapped = g % 2 == 1;
        const SimulationResult r =
            simulateGame(setupFor(0, 100 + quint64(g), swapped ? Level::Greedy : Level::Hard,
                                  swapped ? Level::Hard : Level::Greedy));
        QVERIFY(r.winner >= 0);
        if ((r.winner == 0) != swapped) ++hardWins;
    }
    QVERIFY2(hardWins >= 10,
             qPrintable(QStringLiteral("hard won %1 of %2").arg(hardWins).arg(games)));
}

// Red's partner played a Kiss: Red's computer player sends one of its cards to Yellow's sixth
// place, though it is not Red's turn.
void SimulatorTest::answersAKiss() {
    GameModel m;
    m.state.iSeat = m.state.iMySeat = 2;
    m.applyMessage(message("[cards=13=5,14=7,15=9,16=0,17=0,18=0,39=1,42=4,43=1,]"), 50);
    AutoPlayer player(m, StrategyOptions{Level::Hard}, 1);
    QVERIFY(!player.act());
    const ApplyOutcome kiss = m.applyMessage(message(encode(GameCommand::mode(2, 36))), 50);
    QCOMPARE(kiss.modeEntered, 36);
    player.observe(kiss);
    const std::optional<ApplyOutcome> sent = player.act();
    QVERIFY(sent);
    const int given = m.hands[size_t(handSlot(0, kIncomingPlace))];
    QVERIFY(given == 5 || given == 7 || given == 9);
    QCOMPARE(m.hands[13] + m.hands[14] + m.hands[15], 21 - given);
    QCOMPARE(m.iMode, 0);
    QVERIFY(sent->commands().join(u' ').contains(QStringLiteral("[cards=6=%1,]").arg(given)));
    QVERIFY(!player.act()); // nothing more to do until Red's turn
}

// Spite lies before Blue: on its turn Blue lifts it and passes to Red without playing.
void SimulatorTest::liftsASkipAndPasses() {
    GameModel m;
    m.state.iSeat = m.state.iMySeat = 1;
    m.applyMessage(message("[cards=7=5,8=7,9=9,10=3,11=4,39=1,42=4,43=1,]"), 50);
    m.applyMessage(message("[cards=38=2,]"), 50);
    AutoPlayer player(m, StrategyOptions{Level::Hard}, 1);
    player.observe(m.applyMessage(message("[cards=33=2,]"), 50)); // Blue's turn
    QVERIFY(player.busy());
    const std::optional<ApplyOutcome> lift = player.act();
    QVERIFY(lift);
    QCOMPARE(m.hands[Skip], 0);
    const std::optional<ApplyOutcome> pass = player.act();
    QVERIFY(pass);
    QCOMPARE(pass->turnShown, 3); // Red
    QCOMPARE(m.hands[7] + m.hands[8] + m.hands[9] + m.hands[10] + m.hands[11], 28);
    QVERIFY(!player.busy());
}

QTEST_MAIN(SimulatorTest)
#include "tst_simulator.moc"
