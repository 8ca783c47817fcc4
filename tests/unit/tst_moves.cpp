/*
 * Tests the move rules on their own: who may move which piece, how far a piece stands from its
 * fork and how much room its home lane has, and what an automatic move, a drop on a piece or a
 * drop on the board changes. Each row starts from the initial table with a few balls moved, builds
 * a MoveContext from its columns and compares the result, written as compact text, with the row's
 * expectation. The move rows are built with addMove, which must stream its values in the order the
 * columns of moves_data are declared. A last test scatters the balls randomly and checks rules
 * every automatic move must keep.
 */
#include "game/cells.h"
#include "game/geometry.h"
#include "game/moves.h"

#include <QRandomGenerator>
#include <QTest>

using namespace omens;

namespace {

// The initial table with some balls moved, written "ball=cell,ball=cell".
BallTable layout(const QString &overrides) {
    // Every ball not named in the overrides keeps its place from initialBalls; an empty string
    // gives the initial table unchanged, because SkipEmptyParts leaves no pairs. For example,
    // "1=60,2=72" puts ball 1 on cell 60 and ball 2 on cell 72.
    BallTable balls = initialBalls();
    for (const QString &pair : overrides.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(u'=');
        // The number before '=' is used directly as the index into the table, so it is the ball's
        // number and not a position in a list.
        balls[parts[0].toInt()] = parts[1].toInt();
    }
    return balls;
}

// A game as the move rules see it; by default four players in rivalry, Yellow to move with the
// card it played.
struct Game {
    // The rows set only the fields they need through designated initializers, which C++20 requires
    // in declaration order; reordering these fields would break every addMove call that names more
    // than one.
    const char *layout = "";
    int seat = 0;
    // Card 0 is the default; the hit and board rows run with it and still expect changes, so for
    // drops the card only matters where a row sets one.
    int card = 0;
    int cardSeat = 0;
    int players = 4;
    bool rivalry = true;
    // Each digit is a seat number; contextOf marks that seat's temple complete.
    const char *home = ""; // seats whose temple is complete, e.g. "02"
};

// Turns one row's columns into the context the move functions read, with the layout applied over
// the initial table.
MoveContext contextOf(const QString &overrides, int seat, int card, int cardSeat, int players,
                      bool rivalry, const QString &home) {
    MoveContext context;
    context.balls = layout(overrides);
    context.seat = seat;
    context.card = card;
    context.cardSeat = cardSeat;
    context.players = players;
    context.rivalry = rivalry;
    // digitValue maps '0' to 0, so "02" marks seats 0 and 2; seats not named keep whatever
    // MoveContext starts with.
    for (const QChar seatDigit : home)
        context.home[seatDigit.digitValue()] = true;
    return context;
}

// Changes as "ball:from>to", with "*" when the displayed cell is cleared first.
QString describe(const std::vector<BallChange> &changes) {
    // A change of ball 1 from 60 to 71 that clears the display reads "1:60>71*". Changes are
    // joined by single spaces in the order the move produced them, and no changes give the empty
    // string that refused moves are compared against.
    QStringList out;
    for (const BallChange &c : changes)
        out << QStringLiteral("%1:%2>%3%4")
                   .arg(c.ball)
                   .arg(c.from)
                   .arg(c.to)
                   .arg(c.resetDisplay ? QStringLiteral("*") : QString());
    return out.join(u' ');
}

// "auto k", "drop k on t" or "board k at cell".
MoveOutcome perform(const MoveContext &context, const QString &action) {
    // The second word is always the ball; the fourth is the target piece for "drop" and the cell
    // for "board", and the third word ("on" or "at") is not read.
    const QStringList words = action.split(u' ');
    const int k = words[1].toInt();
    if (words[0] == u"auto") return autoMove(context, k);
    if (words[0] == u"drop") return dropOnPiece(context, k, words[3].toInt());
    if (words[0] == u"board") return dropOnBoard(context, k, words[3].toInt());
    // An unknown action aborts the whole test run, since qFatal does not return.
    qFatal("unknown action %s", qPrintable(action));
}

// The stream order here has to match the addColumn calls in moves_data one for one; said and
// answer default to 0, which the quiet rows rely on.
void addMove(const char *name, const Game &game, const char *action, const char *changes,
             int said = 0, int answer = 0) {
    QTest::newRow(name) << QString::fromLatin1(game.layout) << game.seat << game.card
                        << game.cardSeat << game.players << game.rivalry
                        << QString::fromLatin1(game.home) << QString::fromLatin1(action)
                        << QString::fromLatin1(changes) << said << answer;
}

} // namespace

// With QTEST_APPLESS_MAIN no application object exists, which the pure move functions do not need;
// each _data slot feeds the test slot of the same name.
class MovesTest : public QObject {
    Q_OBJECT
private slots:
    void mayMoveMatrix_data();
    void mayMoveMatrix();
    void forkAndLane_data();
    void forkAndLane();
    void moves_data();
    void moves();
    void automaticMovesStayOnTheBoard();
};

// may is what mayMove returns; free is the free-control flag it writes through its pointer.
void MovesTest::mayMoveMatrix_data() {
    QTest::addColumn<int>("ball");
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("cardSeat");
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("may");
    QTest::addColumn<bool>("free");

    // Four players: each seat its own colour, the partner only with help.
    QTest::newRow("own piece, own card") << 1 << 0 << 5 << 0 << 4 << true << "" << true << false;
    QTest::newRow("own piece, card of another seat")
        << 1 << 0 << 5 << 1 << 4 << true << "" << false << false;
    QTest::newRow("no card on the pile") << 1 << 0 << 0 << -1 << 4 << true << "" << false << false;
    QTest::newRow("opponent's piece") << 5 << 0 << 5 << 0 << 4 << true << "" << false << false;
    QTest::newRow("opponent's piece, Omen 1")
        << 5 << 0 << 1 << 0 << 4 << true << "" << false << false;
    QTest::newRow("partner's piece, Omen 5")
        << 9 << 0 << 5 << 0 << 4 << true << "" << false << false;
    QTest::newRow("partner's piece, Omen 1")
        << 9 << 0 << 1 << 0 << 4 << true << "" << true << false;
    // From its start cell the partner's piece may be brought out with Omen 10; the next row shows
    // the same card refused once ball 12 stands on the track at 36.
    QTest::newRow("partner's piece, Omen 10 from its start cell")
        << 9 << 0 << 10 << 0 << 4 << true << "" << true << false;
    QTest::newRow("partner's piece, Omen 10 on the track (ball 12 on 36)")
        << 12 << 0 << 10 << 0 << 4 << true << "" << false << false;
    // A complete own temple lets Yellow move its partner's pieces with any card, while the
    // partner's complete temple alone does not.
    QTest::newRow("partner's piece, own temple complete")
        << 9 << 0 << 5 << 0 << 4 << true << "0" << true << false;
    QTest::newRow("partner's piece, only the partner's temple complete")
        << 9 << 0 << 5 << 0 << 4 << true << "2" << false << false;
    QTest::newRow("partner's piece, Omen 1 played by the partner")
        << 9 << 0 << 1 << 2 << 4 << true << "" << false << false;
    // Fewer players: free control, and then the card counts as the local seat's own.
    QTest::newRow("one player: anything with anyone's card")
        << 14 << 0 << 5 << 3 << 1 << true << "" << true << true;
    QTest::newRow("two players: team piece, partner's card")
        << 9 << 0 << 5 << 2 << 2 << true << "" << true << true;
    QTest::newRow("two players: other team")
        << 5 << 0 << 5 << 0 << 2 << true << "" << false << false;
    QTest::newRow("three players: Yellow moves Red")
        << 10 << 0 << 5 << 1 << 3 << true << "" << true << true;
    QTest::newRow("three players: Red moves Yellow")
        << 2 << 2 << 5 << 3 << 3 << true << "" << true << true;
    QTest::newRow("three players: Blue does not move Green")
        << 13 << 1 << 5 << 1 << 3 << true << "" << false << false;
    QTest::newRow("three players: Blue moves its own with its card")
        << 5 << 1 << 5 << 1 << 3 << true << "" << true << false;
    QTest::newRow("cooperation: anyone moves anything")
        << 13 << 0 << 5 << 3 << 4 << false << "" << true << true;
    // Seat 5 is the spectator seat and seat 4 the hand-out seat; neither may move anything, not
    // even with one player or in cooperation.
    QTest::newRow("a spectator moves nothing")
        << 1 << 5 << 5 << 5 << 1 << true << "" << false << false;
    QTest::newRow("the hand-out seat moves nothing")
        << 1 << 4 << 5 << 4 << 4 << false << "" << false << false;
}

void MovesTest::mayMoveMatrix() {
    QFETCH(int, ball);
    QFETCH(int, seat);
    QFETCH(int, card);
    QFETCH(int, cardSeat);
    QFETCH(int, players);
    QFETCH(bool, rivalry);
    QFETCH(QString, home);
    QFETCH(bool, may);
    QFETCH(bool, free);
    const MoveContext context = contextOf({}, seat, card, cardSeat, players, rivalry, home);
    // The flag starts as the opposite of the expected value, so the comparison can only pass if
    // mayMove writes the flag in every row, refused ones included.
    bool freeControl = !free;
    QCOMPARE(mayMove(context, ball, &freeControl), may);
    QCOMPARE(freeControl, free);
}

// steps is what stepsToFork returns: -1 where an own piece stands on the way, -2 once the piece is
// past its fork. room is what laneRoom returns.
void MovesTest::forkAndLane_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("room");
    // Yellow's fork is its hearth on 66: from 60 that is 6 steps, and from the hearth itself 0.
    QTest::newRow("Yellow on 60, all clear") << "" << 0 << 60 << 6 << 6;
    QTest::newRow("Yellow on the hearth") << "" << 0 << 66 << 0 << 6;
    // Only an own piece between the cell and the fork blocks: Yellow on 63 gives -1, while Yellow
    // on 67 or Blue on 63 leaves the 6 steps.
    QTest::newRow("own piece on the way") << "2=63" << 0 << 60 << -1 << 6;
    QTest::newRow("own piece just past the fork") << "2=67" << 0 << 60 << 6 << 6;
    QTest::newRow("another colour on the way") << "5=63" << 0 << 60 << 6 << 6;
    QTest::newRow("Yellow past its fork") << "" << 0 << 68 << -2 << 6;
    QTest::newRow("Blue on the bridge") << "" << 1 << 5 << 10 << 6;
    QTest::newRow("Green behind its own piece") << "14=45" << 3 << 40 << -1 << 6;
    // Yellow's lane runs from the entrance 74 down to the temple 69, six cells; a piece on 72
    // leaves only 74 and 73, so the room is 2.
    QTest::newRow("lane holds a temple piece") << "2=72" << 0 << 60 << 6 << 2;
    // A Blue piece on 84 leaves Blue a room of 0 whatever stands further along its lane.
    QTest::newRow("lane entrance taken") << "6=84,7=80" << 1 << 10 << 5 << 0;
}

void MovesTest::forkAndLane() {
    QFETCH(QString, layout);
    QFETCH(int, seat);
    QFETCH(int, cell);
    QFETCH(int, steps);
    QFETCH(int, room);
    // The global qualifier is needed because the fetched string named layout hides the helper of
    // the same name.
    const BallTable balls = ::layout(layout);
    QCOMPARE(stepsToFork(balls, seat, cell), steps);
    QCOMPARE(laneRoom(balls, seat), room);
}

// said counts how often the same-colour warning is spoken; answer is the outcome's result, which
// names a piece or is 0.
void MovesTest::moves_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("cardSeat");
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("said");   // times the same-colour warning is spoken
    QTest::addColumn<int>("answer"); // the automatic move's answer; 0 for other drops

    // Into the home lane.
    addMove("Omen 10 from 60 into the lane", {.layout = "1=60", .card = 10}, "auto 1", "1:60>71*");
    // With a piece on 72 the 4 lane steps do not fit, so the piece goes on along the track: 60 +
    // 10 = 70, which wraps past 68 to 2. Ball 4 is moved to 10 to leave cell 2 free.
    addMove("Omen 10 from 60, lane room 2: on along the track",
            {.layout = "1=60,2=72,4=10", .card = 10}, "auto 1", "1:60>2*");
    // Without that, an own piece stands on 2, so the move is refused and the warning spoken once.
    addMove("Omen 10 from 60, own piece on 2: refused with a warning",
            {.layout = "1=60,2=72", .card = 10}, "auto 1", "", 1);
    addMove("own piece before the fork keeps it on the track", {.layout = "1=60,2=63", .card = 10},
            "auto 1", "", 1);
    addMove("Omen 1 from the hearth to the lane entrance", {.layout = "1=66", .card = 1}, "auto 1",
            "1:66>74*");
    addMove("Omen 2 from the hearth into the lane", {.layout = "1=66", .card = 2}, "auto 1",
            "1:66>73*");
    addMove("Omen 1 from 67 stays on the track", {.layout = "1=67", .card = 1}, "auto 1",
            "1:67>68*");
    addMove("Omen 1 from 68 crosses to 34", {.layout = "1=68", .card = 1}, "auto 1", "1:68>34*");

    // Bridges and the central cross.
    addMove("Omen 6 over the bridge from 5", {.layout = "1=5", .card = 6}, "auto 1", "1:5>17*");
    addMove("Omen 10 from 5 goes along the arm to Blue's hearth",
            {.layout = "5=5", .seat = 1, .card = 10, .cardSeat = 1}, "auto 5", "5:5>15*");
    addMove("Omen 4 across the hub from 17", {.layout = "1=17", .card = 4}, "auto 1", "1:17>54*");
    addMove("Omen 8 back across the hub from 17", {.layout = "1=17", .card = 8}, "auto 1",
            "1:17>44*");
    addMove("Omen 2 back two from hub 17", {.layout = "1=17", .card = 2}, "auto 1", "1:17>15*");
    // Nothing moves; the answer 8 names Blue's ball instead of a change.
    addMove("Omen 2 from 17, own piece on 16: warned, forward onto Blue",
            {.layout = "1=17,2=16", .card = 2}, "auto 1", "", 1, 8);
    addMove("Omen 8 back over the bridge from 12", {.layout = "1=12,4=30", .card = 8}, "auto 1",
            "1:12>66*");
    addMove("Omen 8 from 12, own piece on 1: back along the arm", {.layout = "1=12,4=1", .card = 8},
            "auto 1", "1:12>4*");
    // When both directions are blocked the answer names the moving ball itself.
    addMove("Omen 8 from 12, both ways blocked: nothing", {.layout = "1=12,4=1,2=8", .card = 8},
            "auto 1", "", 1, 1);
    addMove("Omen 2 from 1, own piece on 68: warned, then forward",
            {.layout = "1=1,2=68,4=30", .card = 2}, "auto 1", "1:1>3*", 1);

    // Wrapping and shortcuts that fall back to the plain move.
    addMove("bridge from 56 wraps past 68", {.layout = "1=56,4=10", .card = 9}, "auto 1",
            "1:56>3*");
    // When the bridge's end is blocked, the plain forward move 56 + 9 = 65 is made without a
    // warning.
    addMove("blocked bridge falls back to forward, silently", {.layout = "1=56", .card = 9},
            "auto 1", "1:56>65*");
    addMove("blocked crossing falls back to forward, silently", {.layout = "1=17,2=52", .card = 4},
            "auto 1", "1:17>21*");
    addMove("blocked shortcut and blocked forward: one warning", {.layout = "1=56,2=60", .card = 9},
            "auto 1", "", 1);
    addMove("back across the hub from 51 wraps to 10",
            {.layout = "9=51", .seat = 2, .card = 8, .cardSeat = 2}, "auto 9", "9:51>10*");
    addMove("forward from 66 wraps to 3", {.layout = "9=66", .seat = 2, .card = 5, .cardSeat = 2},
            "auto 9", "9:66>3*");
    // Ball 4 starts on 2, so going back 2 reaches 0, which wraps to 68.
    addMove("back two from 2 wraps to 68", {.card = 2}, "auto 4", "4:2>68*");
    // Going back 8 from 3 gives -5, which wraps to 63 on the 68-cell track.
    addMove("back eight from 3 wraps to 63", {.layout = "1=3,4=30", .card = 8}, "auto 1",
            "1:3>63*");

    // The home lane.
    addMove("temple 69, Omen 1: nothing", {.layout = "1=69", .card = 1}, "auto 1", "", 0, 1);
    addMove("temple 69, Omen 1, own piece on 68: warned", {.layout = "1=69,2=68", .card = 1},
            "auto 1", "", 1, 1);
    addMove("lane entrance 74, Omen 5 to 69", {.layout = "1=74", .card = 5}, "auto 1", "1:74>69*");
    // From 72 only 71, 70 and 69 remain, three cells, so Omen 4 overshoots and nothing moves.
    addMove("lane 72, Omen 4 would overshoot: nothing", {.layout = "1=72", .card = 4}, "auto 1", "",
            0, 1);
    addMove("lane 74, own piece on 71: warned", {.layout = "1=74,2=71", .card = 4}, "auto 1", "", 1,
            1);

    // Out of the start area.
    addMove("Omen 10 out of the start area hits the piece on the entry",
            {.layout = "4=30,8=2", .card = 10}, "drop 1 on 1", "1:75>2* 8:2>88");
    addMove("Omen 10 out of the start area onto an own piece: nothing", {.card = 10}, "drop 1 on 1",
            "");

    // Who may use the card.
    addMove("card of another seat: nothing", {.layout = "1=30", .card = 5, .cardSeat = 1}, "auto 1",
            "", 0, 1);
    addMove("partner's Omen 1 moves a Red piece", {.card = 1}, "auto 12", "12:36>37*");
    addMove("spectator: nothing",
            {.layout = "1=30", .seat = 5, .card = 5, .cardSeat = 5, .players = 1}, "auto 1", "", 0,
            1);

    // Ares' Attack and Hestia's Hearth.
    addMove("Ares by Yellow sends Blue home", {.layout = "6=30", .card = 11}, "auto 6", "6:30>86");
    addMove("Ares by Yellow leaves Yellow", {.layout = "2=30", .card = 11}, "auto 2", "", 0, 2);
    addMove("Ares under free control leaves the own team",
            {.layout = "2=30", .card = 11, .cardSeat = 3, .players = 1}, "auto 2", "");
    addMove("Ares by a drop on itself: sent, no hit", {.layout = "6=30", .card = 11}, "drop 6 on 6",
            "6:30>86");
    addMove("Ares played by another seat: nothing", {.layout = "6=30", .card = 11, .cardSeat = 1},
            "auto 6", "", 0, 6);
    addMove("Hestia by Blue brings Green to its hearth", {.seat = 1, .card = 24, .cardSeat = 1},
            "auto 14", "14:106>49*");
    addMove("Hestia by Blue leaves Yellow", {.seat = 1, .card = 24, .cardSeat = 1}, "auto 3", "", 0,
            3);
    addMove("Hestia onto a Blue piece on 66 answers it", {.layout = "5=66", .card = 24}, "auto 1",
            "", 0, 5);
    addMove("Hestia onto a Blue piece on 66 hits it", {.layout = "5=66", .card = 24}, "drop 1 on 1",
            "1:75>66* 5:66>85");

    // Hits.
    addMove("rivalry: the hit piece goes to its start cell", {.layout = "1=20,5=30"}, "drop 1 on 5",
            "1:20>30* 5:30>85");
    addMove("same seat: no hit", {.layout = "1=20,2=30"}, "drop 1 on 2", "");
    addMove("hit in another seat's area: nothing", {}, "drop 1 on 5", "");
    addMove("hit in the own area: taken", {.layout = "5=78"}, "drop 1 on 5", "1:75>78* 5:78>85");
    // Traced: ball 1 takes 20, ball 5 is sent to Yellow's hearth 15, and ball 9 standing there
    // moves on to 32.
    addMove("cooperation: the chain of hearths", {.layout = "1=10,5=20,9=15", .rivalry = false},
            "drop 1 on 5", "1:10>20* 5:20>15 9:15>32");
    addMove("cooperation: a piece of the hit team goes to its own hearth",
            {.layout = "1=10,5=20,13=15", .rivalry = false}, "drop 1 on 5",
            "1:10>20* 5:20>15 13:15>49");
    addMove("partner hit: Blue on Red's hearth goes to its start", {.layout = "1=10,9=40,5=32"},
            "drop 1 on 9", "1:10>40* 9:40>32 5:32>85");
    addMove("partner hit: Yellow on Red's hearth goes to its own", {.layout = "1=10,9=40,2=32"},
            "drop 1 on 9", "1:10>40* 9:40>32 2:32>66");
    addMove("partner hit: the hitter leaving Red's hearth is not displaced",
            {.layout = "1=32,9=40"}, "drop 1 on 9", "1:32>40* 9:40>32");
    // Red already on its hearth, ball 1 steps onto it and is then sent on to its own hearth 66,
    // giving two changes of the same ball.
    addMove("partner hit on Red on its hearth: Yellow goes to its own", {.layout = "1=10,9=32"},
            "drop 1 on 9", "1:10>32* 1:32>66*");
    // Another Red piece holds the hearth, so the hit is undone: ball 1 goes to 40 and straight
    // back to 10.
    addMove("partner hit refused: another Red on the hearth", {.layout = "1=10,9=40,10=32"},
            "drop 1 on 9", "1:10>40* 1:40>10*");
    addMove("partner hit refused, the hitter off the board: nothing",
            {.layout = "1=0,9=40,10=32", .card = 5}, "drop 1 on 9", "");
    addMove("standing still on a shared cell hits nobody",
            {.layout = "1=66,9=66", .seat = 2, .card = 5, .cardSeat = 1}, "drop 9 on 9", "");

    // Apollo's Chariot.
    addMove("Apollo's Chariot swaps", {.layout = "1=20,5=30", .card = 12}, "drop 1 on 5",
            "1:20>30* 5:30>20");
    addMove("Apollo's Chariot: no swap with a piece off the board",
            {.layout = "1=0,5=30", .card = 12}, "drop 1 on 5", "");
    addMove("Apollo's Chariot: no drop on the board", {.card = 12}, "board 1 at 30", "");

    // On the board.
    addMove("board: onto a free cell", {}, "board 1 at 30", "1:75>30*");
    addMove("board: onto a piece, no hit", {}, "board 1 at 36", "1:75>36*");
    addMove("board: into the own area", {}, "board 1 at 78", "1:75>78*");
    addMove("board: another seat's area refused", {}, "board 1 at 85", "");
    addMove("board: Red into Yellow's lane refused", {}, "board 9 at 74", "");
    // Cell 0 is accepted from a drop on the board and means lying away from every cell.
    addMove("board: away from every cell", {}, "board 1 at 0", "1:75>0*");
    addMove("board: a cell that does not exist", {}, "board 1 at 109", "");
    addMove("drop on a piece lying off the board: nothing", {.layout = "5=0"}, "drop 1 on 5", "");

    // Inputs out of range.
    addMove("ball out of range", {.card = 5}, "auto 17", "", 0, 0);
    addMove("piece off the board", {.layout = "1=0", .card = 5}, "auto 1", "", 0, 0);
    addMove("piece on a negative cell", {.layout = "1=-3", .card = 5}, "drop 1 on 1", "", 0, 0);
    // A ball on a cell that does not exist is not moved, but unlike the rows above it is answered
    // with its own number.
    addMove("piece on no cell at all", {.layout = "1=200", .card = 5}, "auto 1", "", 0, 1);
    addMove("card nobody knows", {.layout = "1=30", .card = 40}, "auto 1", "", 0, 1);
}

void MovesTest::moves() {
    QFETCH(QString, layout);
    QFETCH(int, seat);
    QFETCH(int, card);
    QFETCH(int, cardSeat);
    QFETCH(int, players);
    QFETCH(bool, rivalry);
    QFETCH(QString, home);
    QFETCH(QString, action);
    QFETCH(QString, changes);
    QFETCH(int, said);
    QFETCH(int, answer);
    const MoveContext context = contextOf(layout, seat, card, cardSeat, players, rivalry, home);
    const MoveOutcome outcome = perform(context, action);
    QCOMPARE(describe(outcome.changes), changes);
    // The expected speech is said copies of the same warning sentence, and the empty list when
    // said is 0.
    QCOMPARE(outcome.speech, QStringList(said, kSameColourMessage));
    QCOMPARE(outcome.result, answer);
}

// Over many scattered layouts and every card: an automatic move lands on a free cell of the
// board, never in another seat's area, and its answer names nothing or a piece.
void MovesTest::automaticMovesStayOnTheBoard() {
    // A fixed seed makes every round's layout the same on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const int cards[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24};
    for (int round = 0; round < 300; ++round) {
        // Starting from all zeros, unplaced balls lie on no cell, so they cannot collide with the
        // balls placed before them.
        BallTable balls{};
        for (int k = 1; k <= kBallCount; ++k) {
            const int seat = seatOfBall(k);
            do {
                const int spot = int(random.bounded(68 + 10));
                // A spot below 68 gives track cell spot + 1, from 1 to 68; spots 68 to 77 give the
                // ten cells from laneEnd(seat) on, in the ball's own seat.
                balls[k] = spot < 68 ? spot + 1 : laneEnd(seat) + spot - 68;
            } while (whoCell(balls, balls[k]) != k);
        }
        for (int k = 1; k <= kBallCount; ++k) {
            for (const int card : cards) {
                MoveContext context;
                context.balls = balls;
                context.seat = seatOfBall(k);
                context.card = card;
                context.cardSeat = context.seat;
                const MoveOutcome outcome = autoMove(context, k);
                // The result stays between 0 and the ball count, at most one change is made, and a
                // move that does change something answers 0.
                QVERIFY(outcome.result >= 0 && outcome.result <= kBallCount);
                QVERIFY(outcome.changes.size() <= 1);
                if (outcome.changes.empty()) continue;
                const BallChange &change = outcome.changes.front();
                QCOMPARE(change.ball, k);
                QCOMPARE(change.from, balls[k]);
                QCOMPARE(outcome.result, 0);
                QVERIFY2(change.to >= 1 && change.to <= kCellCount,
                         qPrintable(QStringLiteral("card %1 took %2 from %3 to %4")
                                        .arg(card)
                                        .arg(k)
                                        .arg(change.from)
                                        .arg(change.to)));
                // A landing cell is either outside every seat's area, where seatAreaOf gives -1,
                // or in the moving ball's own area.
                const int area = seatAreaOf(change.to);
                QVERIFY(area == -1 || area == seatOfBall(k));
                if (card != 11) // Ares sends a piece to its start cell whatever stands there
                    QCOMPARE(whoCell(balls, change.to), 0);
            }
        }
    }
}

// No application object is created, since the tests call the move functions directly.
QTEST_APPLESS_MAIN(MovesTest)
#include "tst_moves.moc"
