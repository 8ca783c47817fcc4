// The game log: what each game command reads as, the same at every seat, and at the seat that
// made the move as at the seats that received it.
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/model.h"

#include <QTest>

using namespace omens;

namespace {

// Wraps a command as a relayed line: R 1, the sender's E tag built from seat, room 50 (the room
// every applyMessage call here passes), and the command in M. Plays by Yellow and Green below are
// sent from seat 1 too, so the log's words come from the command and not from the sender.
QString message(const QString &command, int seat) {
    return QStringLiteral("<R>1</R><E>Omens%1</E><#>50</#><F>0</F><M>%2</M>")
        .arg(seat)
        .arg(command);
}

// Yellow column 2 on 46, Blue column 1 on 40, Red column 1 on 43, the rest at their starts.
QString boardCommand() {
    // Ball 2 is Yellow column 2, ball 5 Blue column 1 and ball 9 Red column 1, four balls to a
    // seat in seat order. The rows below move Blue from 40, or Red from 43, onto Yellow's 46.
    BallTable balls = initialBalls();
    balls[2] = 46;
    balls[5] = 40;
    balls[9] = 43;
    // Every ball from 1 to kBallCount is listed, not only the three moved here.
    return encode(GameCommand::balls(tableEntries(balls, 1, kBallCount)));
}

// A dealt table: every hand full, the four heroes at their edges, a game of four in rivalry.
QString dealCommand() {
    // Value-initialised, so any slot not written below stays 0.
    HandTable hands{};
    // Each hand slot gets a card from 1 to 10 by slot % 10: slot 13, for example, gets 4. Every
    // kHandPlaces-th slot stays 0 instead.
    for (int slot = 1; slot <= kLastHandSlot; ++slot)
        hands[size_t(slot)] = slot % kHandPlaces == 0 ? 0 : 1 + (slot % 10);
    // Set after the loop, so these two places override the pattern.
    hands[handSlot(1, 2)] = 9;
    hands[handSlot(0, 1)] = 4;
    // Seats 0 to 3 get the distinct heroes kFirstHero to kFirstHero + 3.
    for (int seat = 0; seat < 4; ++seat)
        hands[size_t(heroSlot(seat))] = kFirstHero + seat;
    hands[DiscardSeat] = kNoDiscardSeat;
    hands[GameOn] = 1;
    hands[Players] = 4;
    hands[Rivalry] = 1;
    return encode(GameCommand::cards(tableEntries(hands, kFirstSlot, kLastSlot)));
}

// The names are indexed by seat: index 1 makes lines read "Blue played ...", index 4 is left empty
// and index 5 reads "a Spectator".
GameModel seated(int seat) {
    GameModel m;
    m.state.iSeat = seat;
    m.state.sNames = {"Yellow", "Blue", "Red", "Green", {}, "a Spectator"};
    return m;
}

// The commands every client of the room applies: the dealer's start, then the row's own.
QStringList game(const QStringList &commands) {
    // Applying this start adds one log entry, the speak line. In newGameClearsAndBoundsHold the
    // start plus two passes leaves exactly three entries, so the board and deal commands write
    // nothing to the log.
    return QStringList{"[speak=The game is starting.]", boardCommand(), dealCommand()} + commands;
}

} // namespace

// Each private slot is one Qt Test function, and wording takes its rows from wording_data.
class TestGameLog : public QObject {
    Q_OBJECT
private slots:
    void wording_data();
    void wording();
    void senderReadsAsReceiver();
    void newGameClearsAndBoundsHold();
};

// Each row gives the commands applied after the start and the last log entries they must leave. As
// the expected lines show, slot 31 reads as the card played and slot 32 as the seat playing it.
// Slots 33 and 38 hold a seat plus one: 33=2 is a pass to Blue (seat 1), and 38=3 names Red (seat
// 2).
void TestGameLog::wording_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("expected"); // the log's last entries

    QTest::newRow("the start") << QStringList{} << QStringList{"The game is starting."};
    // Ball 5 goes from Blue's 40 to 46, six cells for Omen 6, landing on Yellow column 2. The play
    // and its move read as a single entry.
    QTest::newRow("a card and its move")
        << QStringList{"[cards=31=6,32=1,]", "[balls=5=46,]"}
        << QStringList{"Blue played Omen 6 and moved a column from cell 40 to cell 46."};
    // Yellow column 2 then goes to 76, the start cell of ball 2, which reads as a rival sending it
    // back to its start.
    QTest::newRow("a rival hit")
        << QStringList{"[cards=31=6,32=1,]", "[balls=5=46,]", "[balls=2=76,]"}
        << QStringList{"Blue played Omen 6 and moved a column from cell 40 to cell 46.",
                       "Blue hit Yellow column 2 and sent it back to its start."};
    // Red is Yellow's partner (the victory row pairs them), and 66 is Yellow's hearth cell, so
    // this hit reads as sending the column to its hearth.
    QTest::newRow("a partner's hit")
        << QStringList{"[cards=31=3,32=2,]", "[balls=9=46,]", "[balls=2=66,]"}
        << QStringList{"Red played Omen 3 and moved a column from cell 43 to cell 46.",
                       "Red hit Yellow column 2 and sent it to its hearth."};
    // The seat in slot 32 is Yellow, but ball 9 is Red's, so the line names Red column 1 instead
    // of "a column".
    QTest::newRow("a partner's column moved")
        << QStringList{"[cards=31=5,32=0,]", "[balls=9=48,]"}
        << QStringList{"Yellow played Omen 5 and moved Red column 1 from cell 43 to cell 48."};
    QTest::newRow("Ares' Attack")
        << QStringList{"[cards=31=11,32=3,]", "[balls=2=76,]"}
        << QStringList{"Green played Ares' Attack.",
                       "Green's Ares' Attack sent Yellow column 2 back to its start."};
    // Yellow column 2 is put on 40, the cell Blue's column has just left.
    QTest::newRow("Apollo's Chariot")
        << QStringList{"[cards=31=12,32=1,]", "[balls=5=46,]", "[balls=2=40,]"}
        << QStringList{"Blue played Apollo's Chariot and moved a column from cell 40 to cell 46.",
                       "Blue's Apollo's Chariot put Yellow column 2 on cell 40."};
    QTest::newRow("a pass") << QStringList{"[cards=33=2,]", "[cards=33=3,]"}
                            << QStringList{"Yellow passed the turn to Blue.",
                                           "Blue passed the turn to Red."};
    QTest::newRow("Hera's Spite") << QStringList{"[cards=31=21,32=1,]", "[cards=38=3,]",
                                                 "[cards=38=0,]"}
                                  << QStringList{"Blue played Hera's Spite.",
                                                 "Red must skip a turn.",
                                                 "Red lifted Hera's Spite."};
    // The Forge takes back the Omen 7 played just before it.
    QTest::newRow("Hephaestus' Forge")
        << QStringList{"[cards=31=7,32=0,]", "[cards=31=20,32=0,]"}
        << QStringList{"Yellow played Omen 7.",
                       "Yellow played Hephaestus' Forge and took back Omen 7."};
    QTest::newRow("Hades' Underworld")
        << QStringList{"[cards=31=18,32=0,]", "[cards=41=0,]", "[cards=31=3,32=1,]",
                       "[cards=31=5,32=1,]"}
        << QStringList{"Yellow played Hades' Underworld.", "Yellow buried Blue's Omen 3.",
                       "Yellow buried Blue's Omen 5."};
    QTest::newRow("Hermes' Exchange")
        << QStringList{"[cards=31=19,32=0,]", "[cards=41=0,]", "[cards=6=9,]",
                       "[cards=8=0,]",        "[cards=12=4,]", "[cards=1=0,]"}
        << QStringList{"Yellow played Hermes' Exchange.", "Yellow took a card from Blue's hand.",
                       "Yellow gave a card to Blue."};
    QTest::newRow("Aphrodites's Kiss")
        << QStringList{"[cards=31=14,32=0,]", "[mode=2,36]",  "[cards=18=5,]",
                       "[cards=2=0,]",        "[cards=6=7,]", "[cards=14=0,]"}
        << QStringList{"Yellow played Aphrodites's Kiss.", "Yellow sent a card to Red.",
                       "Red sent a card to Yellow."};
    QTest::newRow("Demeter's Harvest")
        << QStringList{"[cards=31=16,32=0,]", "[cards=25=1,26=2,27=3,28=4,]",
                       "[cards=6=1,]",        "[cards=25=0,]",
                       "[cards=12=2,]",       "[cards=26=0,]"}
        << QStringList{"Yellow played Demeter's Harvest.", "Yellow kept a harvest card.",
                       "Yellow gave Blue a harvest card."};
    QTest::newRow("Poseidon's Trident")
        << QStringList{"[cards=31=22,32=3,]"} << QStringList{"Green played Poseidon's Trident."};
    // The play of card 0 with seat -1 reads as Blue taking back the Omen 7 it had just played.
    QTest::newRow("a hero card, and one taken back")
        << QStringList{"[cards=35=0,]", "[cards=31=26,32=1,]", "[cards=31=7,32=1,]",
                       "[cards=31=0,32=-1,]"}
        << QStringList{"Blue's hero card went to the discard pile.", "Blue played Omen 7.",
                       "Blue took back Omen 7."};
    // Yellow's balls 1 to 4 go to 69 to 72 and Red's 9 to 12 go to 89 to 92. Blue's and Green's
    // balls stay on their start cells, 85 to 88 and 105 to 108. A single line names the winning
    // pair.
    QTest::newRow("a victory")
        << QStringList{"[balls=1=69,2=70,3=71,4=72,9=89,10=90,11=91,12=92,5=85,6=86,7=87,8=88,"
                       "13=105,14=106,15=107,16=108,]"}
        << QStringList{"Yellow and Red won the game."};
    QTest::newRow("a line to the table")
        << QStringList{"[speak=Ann: Well played, Blue!]"} << QStringList{"Ann: Well played, Blue!"};
    // After the name command, seat 1 reads as Ann in later lines, and the change itself is logged.
    QTest::newRow("a name") << QStringList{"[name=1,Ann]", "[cards=33=2,]"}
                            << QStringList{"Ann plays Blue.", "Yellow passed the turn to Ann."};
    QTest::newRow("End Game") << QStringList{"[cards=39=0,]"} << QStringList{"The game has ended."};
}

// Two seats apply the same commands through the receiving path and read the same words.
void TestGameLog::wording() {
    QFETCH(QStringList, commands);
    QFETCH(QStringList, expected);
    // Yellow (seat 0) and Green (seat 3) take the same lines from seat 1, so both read every
    // command as received, and their logs must match word for word.
    GameModel yellow = seated(0), green = seated(3);
    for (const QString &command : game(commands)) {
        yellow.applyMessage(message(command, 1), 50);
        green.applyMessage(message(command, 1), 50);
    }
    const QStringList log = yellow.log().entries();
    QCOMPARE(green.log().entries(), log);
    // This is checked first so that mid below never gets a negative start; on failure the whole
    // log prints, joined by |.
    QVERIFY2(log.size() >= expected.size(), qPrintable(log.join(u'|')));
    // Only the tail is compared, since the start's line and any earlier entries come before it.
    QCOMPARE(log.mid(log.size() - expected.size()), expected);
}

// The player's own client changes its tables before it sends; its log still reads as the
// others'. Blue plays an Omen 6 from the hand and makes the automatic move.
void TestGameLog::senderReadsAsReceiver() {
    // Both models take the start and a pass from seat 0; the pass (33=2) gives the turn to Blue,
    // seat 1.
    GameModel blue = seated(1), red = seated(2);
    const QStringList start = game({"[cards=33=2,]"});
    for (const QString &command : start) {
        blue.applyMessage(message(command, 0), 50);
        red.applyMessage(message(command, 0), 50);
    }
    // Both models put Omen 6 in Blue's place 1 directly, so Blue's play and what Red receives
    // start from the same card.
    blue.hands[size_t(handSlot(1, 1))] = 6;
    red.hands[size_t(handSlot(1, 1))] = 6;
    // Blue's own tables change here, before anything is relayed; playPlace and autoMove each
    // return the commands Red then receives.
    ApplyOutcome played = blue.playPlace(1);
    QVERIFY2(!played.refused, "the card is played");
    ApplyOutcome moved = blue.autoMove(5);
    QVERIFY2(!moved.refused, "the column moves");
    // The commands go to Red in order, the play before the move, as lines from seat 1.
    for (const ApplyOutcome *outcome : {&played, &moved})
        for (const QString &command : outcome->commands())
            red.applyMessage(message(command, 1), 50);
    // Ball 5 started on 40, so Omen 6 takes it to 46.
    QCOMPARE(blue.balls[5], 46);
    QCOMPARE(red.log().entries(), blue.log().entries());
    QVERIFY2(blue.log().entries().contains(
                 QStringLiteral("Blue played Omen 6 and moved a column from cell 40 to cell 46.")),
             qPrintable(blue.log().entries().join(u'|')));
}

void TestGameLog::newGameClearsAndBoundsHold() {
    // The start adds its speak line and the two passes add one line each; the board and deal add
    // none.
    GameModel m = seated(0);
    for (const QString &command : game({"[cards=33=2,]", "[cards=33=3,]"}))
        m.applyMessage(message(command, 1), 50);
    QCOMPARE(m.log().entries().size(), 3);
    // A fresh start line empties the log and then adds itself, leaving one entry.
    m.applyMessage(message("[speak=The game is starting.]", 1), 50);
    QCOMPARE(m.log().entries(), QStringList{"The game is starting."});
    // A long game keeps its latest entries.
    for (int i = 0; i < GameLog::kMaxEntries + 20; ++i)
        m.applyMessage(message(QStringLiteral("[speak=Ann: %1]").arg(i), 1), 50);
    // The log held 1 entry and took kMaxEntries + 20 more, yet it keeps only kMaxEntries. The
    // oldest entries go first, so the last entry is the final i, kMaxEntries + 19.
    QCOMPARE(m.log().entries().size(), GameLog::kMaxEntries);
    QCOMPARE(m.log().entries().last(), QStringLiteral("Ann: %1").arg(GameLog::kMaxEntries + 19));
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestGameLog)
#include "tst_gamelog.moc"
