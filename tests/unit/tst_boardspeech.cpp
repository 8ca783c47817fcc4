// The spoken board's sentences and the cells the keys can reach.
#include "game/boardspeech.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/reach.h"

#include <QTest>

using namespace omens;

namespace {

// The initial table with some balls moved, written "ball=cell,ball=cell".
BallTable layout(const QString &overrides) {
    // Unlisted balls keep their starting cells, and an empty text returns initialBalls unchanged.
    BallTable balls = initialBalls();
    for (const QString &pair : overrides.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(u'=');
        balls[size_t(parts[0].toInt())] = parts[1].toInt();
    }
    return balls;
}

// A hand table from "slot=card" pairs, with every other slot 0.
HandTable table(const QString &entries) {
    HandTable hands{};
    for (const QString &pair : entries.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(u'=');
        hands[size_t(parts[0].toInt())] = parts[1].toInt();
    }
    return hands;
}

std::array<QString, 10> names() {
    // Indexed by seat: 0 to 3 are the players, 4 is empty, 5 is the spectator, and 6 to 9 repeat
    // the players' names.
    return {"Ann", "Bob", "Cid", "Dee", "", "a Spectator", "Ann", "Bob", "Cid", "Dee"};
}

MoveContext yellowPlayed(const QString &overrides, int card) {
    // Yellow, seat 0, moving with a card it played itself. columnsThatCanMove changes cardSeat to
    // show that a card played by another seat gives Yellow nothing.
    MoveContext context;
    context.balls = layout(overrides);
    context.seat = 0;
    context.card = card;
    context.cardSeat = 0;
    return context;
}

} // namespace

class BoardSpeechTest : public QObject {
    Q_OBJECT
private slots:
    void hand_data();
    void hand();
    void turn_data();
    void turn();
    void stepsToTheTemple_data();
    void stepsToTheTemple();
    void column_data();
    void column();
    void board();
    void move_data();
    void move();
    void reach_data();
    void reach();
    void columnsThatCanMove();
    void pictures_data();
    void pictures();
};

void BoardSpeechTest::hand_data() {
    QTest::addColumn<QString>("hands");
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("sentence");
    // The rows show seat 0 reading its places from slot 1, seat 1 from slot 7, and the harvest
    // view, seat 4, from slot 25. Empty slots are skipped, and a seat with nothing in its slots,
    // or the spectator, gets "No cards."
    QTest::newRow("cards with gaps") << "1=6,2=7,4=14" << 0 << "Omen 6, Omen 7, Aphrodites's Kiss.";
    QTest::newRow("another seat's places") << "1=6,7=21,12=3" << 1 << "Hera's Spite, Omen 3.";
    QTest::newRow("none") << "1=6" << 2 << "No cards.";
    QTest::newRow("the harvest view") << "1=6,25=2,27=11" << 4 << "Omen 2, Ares' Attack.";
    QTest::newRow("a spectator has no hand") << "1=6" << 5 << "No cards.";
}

void BoardSpeechTest::hand() {
    QFETCH(QString, hands);
    QFETCH(int, seat);
    QFETCH(QString, sentence);
    QCOMPARE(handSentence(table(hands), seat), sentence);
}

void BoardSpeechTest::turn_data() {
    QTest::addColumn<QString>("hands");
    QTest::addColumn<int>("mySeat");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("sentence");
    // Without slot 39 set, no game is on, whatever the other slots hold. In these rows slots 33
    // and 38 name a seat as seat plus one (2 is Bob, seat 1), and slot 40 is the number of cards
    // left. With slot 33 cleared, the shown argument, 2 here, gives the turn instead.
    QTest::newRow("no game") << "33=2,40=40" << 0 << 0 << "No game is on.";
    QTest::newRow("another's turn")
        << "39=1,33=2,40=42" << 0 << 0 << "It is Bob's turn, Blue. 42 cards remain.";
    // One remaining card is spoken in the singular.
    QTest::newRow("own turn, one card")
        << "39=1,33=3,40=1" << 2 << 0 << "It is your turn. 1 card remains.";
    QTest::newRow("a skip lies") << "39=1,33=1,38=2,40=7" << 0 << 0
                                 << "It is your turn. Bob must skip a turn. 7 cards remain.";
    QTest::newRow("the turn shown, its slot cleared")
        << "39=1,40=42" << 0 << 2 << "It is Bob's turn, Blue. 42 cards remain.";
    QTest::newRow("no turn yet") << "39=1,40=60" << 0 << 0
                                 << "No turn has been passed yet. 60 cards remain.";
}

void BoardSpeechTest::turn() {
    QFETCH(QString, hands);
    QFETCH(int, mySeat);
    QFETCH(int, shown);
    QFETCH(QString, sentence);
    QCOMPARE(turnSentence(table(hands), names(), mySeat, shown), sentence);
}

void BoardSpeechTest::stepsToTheTemple_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("steps");
    // -1 means no count applies: the piece is in the temple, at the start, or in another seat's
    // lane. From cell 68, behind its entry at 2, Yellow has the whole loop ahead: 69 steps,
    // against 67 from the entry itself.
    QTest::newRow("Yellow on its hearth") << 0 << 66 << 3;
    QTest::newRow("Yellow at its entry") << 0 << 2 << 67;
    QTest::newRow("Yellow behind its entry, the whole loop ahead") << 0 << 68 << 69;
    QTest::newRow("Blue on its hearth") << 1 << 15 << 3;
    QTest::newRow("Blue on the lane entrance") << 1 << 84 << 2;
    QTest::newRow("Blue one before the temple") << 1 << 83 << 1;
    QTest::newRow("Blue in the temple") << 1 << 82 << -1;
    QTest::newRow("Blue at the start") << 1 << 85 << -1;
    QTest::newRow("in another seat's lane") << 0 << 84 << -1;
}

void BoardSpeechTest::stepsToTheTemple() {
    QFETCH(int, seat);
    QFETCH(int, cell);
    QFETCH(int, steps);
    QCOMPARE(stepsToTemple(seat, cell), steps);
}

void BoardSpeechTest::column_data() {
    QTest::addColumn<QString>("balls");
    QTest::addColumn<int>("ball");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<QString>("sentence");
    // Only a rival a short way behind is named: Blue 4 cells back is told, 15 cells back is not.
    // Red's piece at 44, Yellow's partner, is never mentioned, and with rivalry off no rival is
    // named at all.
    QTest::newRow("a rival behind")
        << "2=45,5=41,9=44" << 2 << true
        << "Yellow column 2 on cell 45, 24 steps from the temple; Blue column 1 4 cells behind.";
    QTest::newRow("the rival behind across the loop's end")
        << "4=3,16=66" << 4 << true
        << "Yellow column 4 on cell 3, 66 steps from the temple; Green column 4 5 cells behind.";
    QTest::newRow("too far behind")
        << "2=45,5=30" << 2 << true << "Yellow column 2 on cell 45, 24 steps from the temple.";
    QTest::newRow("no rivals in cooperation")
        << "2=45,5=41" << 2 << false << "Yellow column 2 on cell 45, 24 steps from the temple.";
    QTest::newRow("at the start") << "" << 1 << true << "Yellow column 1 at the start.";
    QTest::newRow("in the home lane")
        << "7=84" << 7 << true << "Blue column 3 in the home lane, 2 steps from the temple.";
    QTest::newRow("in the temple") << "7=80" << 7 << true << "Blue column 3 in the temple.";
}

void BoardSpeechTest::column() {
    QFETCH(QString, balls);
    QFETCH(int, ball);
    QFETCH(bool, rivalry);
    QFETCH(QString, sentence);
    QCOMPARE(columnSentence(layout(balls), ball, rivalry), sentence);
}

void BoardSpeechTest::board() {
    // Colours are listed Yellow, Blue, Red, Green. Each gives how many columns are at the start,
    // then each column off the start with its cell or the temple, and a colour with every column
    // at the start collapses to one phrase.
    QCOMPARE(boardSentence(layout("1=70,2=10,16=105")),
             "Yellow: 1 column at the start, column 1 in the temple, column 2 on cell 10, 59 "
             "steps from the temple, column 4 on cell 2, 67 steps from the temple. "
             "Blue: 3 columns at the start, column 4 on cell 19, 67 steps from the temple. "
             "Red: 3 columns at the start, column 4 on cell 36, 67 steps from the temple. "
             "Green: all columns at the start.");
    // targetSentence names a piece standing on the target cell as the one hit, and a target inside
    // a temple is named as that temple.
    QCOMPARE(targetSentence(layout("5=7"), 4, 7), "To cell 7, hitting Blue column 1.");
    QCOMPARE(targetSentence(layout(""), 4, 7), "To cell 7.");
    QCOMPARE(targetSentence(layout(""), 1, 72), "To the Yellow temple.");
}

void BoardSpeechTest::move_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("sentence");
    // moveSentence compares the two layouts. The mover's distance is told, and a piece that went
    // to a start cell, Red's to 95 here, is reported as hit.
    QTest::newRow("a move and a hit") << "5=20,9=26"
                                      << "5=26,9=95"
                                      << "Blue moved a column 6 cells and hit Red.";
    QTest::newRow("a move across the loop's end") << "5=65"
                                                  << "5=3"
                                                  << "Blue moved a column 6 cells.";
    QTest::newRow("back eight") << "5=30"
                                << "5=22"
                                << "Blue moved a column back 8 cells.";
    // A jump along a hub's shortcut is still told as the cell distance: 38, from 17 to 55.
    QTest::newRow("a hub's shortcut forward") << "1=17"
                                              << "1=55"
                                              << "Yellow moved a column 38 cells.";
    QTest::newRow("out of the start") << "5=85"
                                      << "5=19"
                                      << "Blue brought a column onto the board.";
    QTest::newRow("into the temple") << "4=64"
                                     << "4=72"
                                     << "Yellow moved a column into the temple.";
    QTest::newRow("into the home lane") << "4=65"
                                        << "4=74"
                                        << "Yellow moved a column into the home lane.";
    QTest::newRow("a swap") << "4=10,5=20"
                            << "4=20,5=10"
                            << "Yellow swapped a column with Blue.";
    // One move can hit several pieces: Red, moved from 31 to 64, and Blue, sent from 64 to its
    // start at 85, are both told after Yellow's one-cell move.
    QTest::newRow("a partner's hit displacing a rival")
        << "1=30,9=31,5=64"
        << "1=31,9=64,5=85"
        << "Yellow moved a column 1 cell and hit Blue and Red.";
    // A piece sent to the start with no other piece moving is spoken as an attack, without a
    // mover.
    QTest::newRow("an attack") << "9=30"
                               << "9=95"
                               << "A Red column was sent back to the start.";
    // No change, and a layout where four pieces change at once, both give an empty sentence.
    QTest::newRow("nothing changed") << "5=30"
                                     << "5=30"
                                     << "";
    QTest::newRow("a new layout") << "1=10,2=11,5=20,9=30"
                                  << ""
                                  << "";
}

void BoardSpeechTest::move() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, sentence);
    QCOMPARE(moveSentence(layout(before), layout(after)), sentence);
}

void BoardSpeechTest::reach_data() {
    QTest::addColumn<QString>("balls");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("ball");
    QTest::addColumn<QList<int>>("cells");
    // reachableCells lists each cell the ball could end on with Yellow's card; when a bridge and a
    // plain count both exist, the bridge comes first.
    QTest::newRow("a plain count") << "" << 5 << 4 << QList<int>{7};
    QTest::newRow("a bridge, or the plain count") << "4=5" << 3 << 4 << QList<int>{14, 8};
    // Ball 3 on cell 4 lies between ball 4 on 2 and its target 7, so the 5 gives no cell.
    QTest::newRow("an own piece in the way") << "3=4" << 5 << 4 << QList<int>{};
    QTest::newRow("onto a rival: the hit's cell") << "5=7" << 5 << 4 << QList<int>{7};
    // From 64, a 5 turns into the lane and ends in the temple at 72; the track cell past the fork
    // is not offered.
    QTest::newRow("into the lane, no plain count past the fork")
        << "4=64" << 5 << 4 << QList<int>{72};
    QTest::newRow("back eight") << "4=30" << 8 << 4 << QList<int>{22};
    QTest::newRow("a rival's piece is not Yellow's to move") << "5=30" << 5 << 5 << QList<int>{};
    // A 10 brings ball 1 out of the start onto the entry cell 2, which ball 4, moved to 10, has
    // left free.
    QTest::newRow("out of the start") << "4=10" << 10 << 1 << QList<int>{2};
}

void BoardSpeechTest::reach() {
    QFETCH(QString, balls);
    QFETCH(int, card);
    QFETCH(int, ball);
    QFETCH(QList<int>, cells);
    QCOMPARE(reachableCells(yellowPlayed(balls, card), ball), cells);
}

void BoardSpeechTest::columnsThatCanMove() {
    // Only Yellow's piece on the track moves with an Omen 5, in board order.
    QCOMPARE(movableColumns(yellowPlayed("", 5)), QList<int>{4});
    // With ball 3 on 40, both track pieces can move, and 4 comes before 3.
    QCOMPARE(movableColumns(yellowPlayed("3=40", 5)), (QList<int>{4, 3}));
    // A card Blue played gives Yellow nothing to move.
    MoveContext blue = yellowPlayed("", 5);
    // The card now belongs to seat 1 while seat 0 is still the mover.
    blue.cardSeat = 1;
    QCOMPARE(movableColumns(blue), QList<int>{});
}

// What a screen reader is told about a card picture or a piece.
void BoardSpeechTest::pictures_data() {
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("expected");
    // The descriptions are computed here, in the data function, and pictures only compares them.
    // Card 0 and numbers past the catalogue give an empty description.
    QTest::newRow("omen") << cardDescription(6) << "Omen 6: move a column 6 cells forward";
    QTest::newRow("one cell") << cardDescription(1) << "Omen 1: move a column 1 cell forward";
    QTest::newRow("the 8") << cardDescription(8) << "Omen 8: move a column 8 cells back";
    QTest::newRow("grace") << cardDescription(AphroditesKiss)
                           << "Aphrodites's Kiss: swap a card with your partner";
    QTest::newRow("hero") << cardDescription(kFirstHero + 1)
                          << "Blue Hero: your hero stands at the board's edge";
    QTest::newRow("coin") << cardDescription(kVictoryCoin) << "A victory coin";
    QTest::newRow("back") << cardDescription(kCardBack) << "A card face down";
    QTest::newRow("marker") << cardDescription(kFirstSendMarker + 2) << "Send to Red";
    QTest::newRow("no card") << cardDescription(0) << "";
    QTest::newRow("out of range") << cardDescription(99) << "";
    QTest::newRow("piece on the track")
        << pieceDescription(layout("6=45"), 6) << "Blue column 2, cell 45";
    // pieceDescription gives the colour and column, then the cell, the colour's start, or "off the
    // board" for cell 0. Ball 17 is past the sixteen pieces and gives nothing.
    QTest::newRow("piece at the start")
        << pieceDescription(initialBalls(), 1) << "Yellow column 1, the Yellow start";
    QTest::newRow("piece off the board")
        << pieceDescription(layout("3=0"), 3) << "Yellow column 3, off the board";
    QTest::newRow("no piece") << pieceDescription(initialBalls(), 17) << "";
}

void BoardSpeechTest::pictures() {
    QFETCH(QString, said);
    QFETCH(QString, expected);
    QCOMPARE(said, expected);
}

// Runs without a QApplication; the sentences need no event loop or widgets.
QTEST_APPLESS_MAIN(BoardSpeechTest)
#include "tst_boardspeech.moc"
