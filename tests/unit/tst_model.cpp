// The game model on its own: what applying a received command does beyond the tables (what it
// sends, says and shows), and what the dealer answers.
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/link.h"
#include "game/model.h"

#include <QTest>

#include <functional>
#include <memory>
#include <random>

using namespace omens;

namespace {

QString message(const QString &command, int room = 50) {
    return QStringLiteral("<R>1</R><E>Omens1</E><#>%1</#><F>0</F><M>%2</M>").arg(room).arg(command);
}

Deck::Random seeded(quint32 seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*generator); };
}

// A model at a seat with a game on and all four heroes at their edges.
GameModel playing(int seat) {
    GameModel m;
    m.state.iSeat = seat;
    m.state.sNames = {"Ann", "Bob", "Cy", "Dee", {}, "a Spectator"};
    m.applyMessage(message("[cards=34=25,35=26,36=27,37=28,39=1,42=4,43=1,32=-1,]"), 50);
    return m;
}

// A view that writes down what it is told, with the table as it stands at that moment. during:
// runs inside the glides' hooks, as lines the window receives while a picture glides.
struct RecordingView : GameView {
    GameModel *m = nullptr;
    QStringList events;
    std::function<void()> during;

    void glide(const QString &event) {
        events << event;
        if (during) std::exchange(during, {})();
    }
    void submit(const QString &command) override { events << "submit " + command; }
    void say(const QString &sentence) override { events << "say " + sentence; }
    void wholeTableBegins() override { events << "table {"; }
    void wholeTableEnds() override { events << "table }"; }
    void skipPlaced(int seat) override {
        glide(QStringLiteral("skip to %1, pile %2").arg(seat).arg(m->hands[Discard]));
    }
    void skipLifted() override {
        glide(QStringLiteral("skip back, pile %1").arg(m->hands[Discard]));
    }
    void heroToPile(int seat) override {
        glide(QStringLiteral("hero %1 to the pile, pile %2").arg(seat).arg(m->hands[Discard]));
    }
    void heroBack(int seat) override {
        glide(QStringLiteral("hero %1 back, pile %2").arg(seat).arg(m->hands[Discard]));
    }
    void turnShown(int seat, const QString &announced) override {
        events << QStringLiteral("turn %1: %2").arg(seat).arg(announced);
    }
    void victory(const VictoryNews &news) override {
        events << QStringLiteral("victory %1 bonus %2").arg(news.pos).arg(news.bonus);
    }
};

} // namespace

class ModelUnitTest : public QObject {
    Q_OBJECT
private slots:
    void takenHeroGoesToThePileAndIsPublished_data();
    void takenHeroGoesToThePileAndIsPublished();
    void heroBackEmptiesThePileHereOnly();
    void skipSetAndLifted();
    void turnIsShownOnceAndHistoryShifts();
    void seatToActFollowsTheDealAndTheTurns_data();
    void seatToActFollowsTheDealAndTheTurns();
    void dealerAnswers();
    void ownMoveOnItsWayOutlastsAWholeTable();
    void newGameDealsAndPublishes();
    void menuAndSetupActionsSend_data();
    void menuAndSetupActionsSend();
    void pieceDroppedOffEveryCellStaysHere();
    void gameEndsOnlyWithItsEnd_data();
    void gameEndsOnlyWithItsEnd();
    void viewSeesEachChangeWhenItHappens_data();
    void viewSeesEachChangeWhenItHappens();
    void viewHearsWhatTheOutcomeHolds();
    void lineAppliedDuringAGlide();
};

void ModelUnitTest::takenHeroGoesToThePileAndIsPublished_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("a player") << 2 << QStringList{"[cards=31=26,32=1,]"};
    QTest::newRow("a spectator publishes nothing") << 5 << QStringList{};
}

void ModelUnitTest::takenHeroGoesToThePileAndIsPublished() {
    QFETCH(int, seat);
    QFETCH(QStringList, sent);
    GameModel m = playing(seat);
    const ApplyOutcome outcome = m.applyMessage(message("[cards=35=0,]"), 50);
    QCOMPARE(outcome.commands(), sent);
    QCOMPARE(m.hands[Discard], 26);
    QCOMPARE(m.hands[DiscardSeat], 1);
    QVERIFY(m.heroes[1].atDiscard && !m.heroes[1].shown);
    // Once gone, the same slot applied again moves nothing.
    QVERIFY(m.applyMessage(message("[cards=35=0,40=3,]"), 50).submissions.isEmpty());
}

void ModelUnitTest::heroBackEmptiesThePileHereOnly() {
    GameModel m = playing(1);
    m.applyMessage(message("[cards=34=0,]"), 50);
    const ApplyOutcome back = m.applyMessage(message("[cards=34=25,]"), 50);
    QVERIFY(back.submissions.isEmpty());
    QCOMPARE(m.hands[Discard], 0);
    QCOMPARE(m.hands[DiscardSeat], kNoDiscardSeat);
    QVERIFY(m.heroes[0].shown && !m.heroes[0].atDiscard);
}

void ModelUnitTest::skipSetAndLifted() {
    GameModel m = playing(1);
    m.applyMessage(message("[cards=31=21,32=0,]"), 50);
    ApplyOutcome set = m.applyMessage(message("[cards=38=3,]"), 50);
    QCOMPARE(set.spoken, QStringList{"Cy must skip a turn."});
    QCOMPARE(m.hands[Discard], 0);
    m.applyMessage(message("[cards=38=0,]"), 50);
    QCOMPARE(m.hands[Discard], int(HerasSpite));
    QCOMPARE(m.iLastSkip, 0);
    // Out of range, the slot keeps its value.
    m.applyMessage(message("[cards=38=9,]"), 50);
    QCOMPARE(m.hands[Skip], 0);
}

void ModelUnitTest::turnIsShownOnceAndHistoryShifts() {
    GameModel m = playing(1);
    m.applyMessage(message("[balls=1=12,]"), 50);
    const ApplyOutcome turn = m.applyMessage(message("[cards=33=4,]"), 50);
    QCOMPARE(turn.turnShown, 4);
    QVERIFY(turn.spoken.contains("Your turn Dee"));
    QCOMPARE(m.hands[Turn], 0);
    QCOMPARE(m.iTurnShown, 4);
    QCOMPARE(m.sHands[1], m.sHands[0]);
    QCOMPARE(m.sBalls[1], m.sBalls[0]);
    QCOMPARE(m.applyMessage(message("[cards=40=3,]"), 50).turnShown, 0);
}

// Who acts, as a client of each seat knows it: nobody before a deal, Yellow from the deal on
// (announced nowhere), then each announced turn; the turn is the user's own where the colour's
// seat is played, a shared one too.
void ModelUnitTest::seatToActFollowsTheDealAndTheTurns_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("turn"); // the announced turn, seat + 1 (0: none yet)
    QTest::addColumn<int>("toAct");
    QTest::addColumn<bool>("own");
    QTest::newRow("Yellow after the deal") << 0 << 4 << 0 << 0 << true;
    QTest::newRow("Blue after the deal") << 1 << 4 << 0 << 0 << false;
    QTest::newRow("Blue's turn at Blue") << 1 << 4 << 2 << 1 << true;
    QTest::newRow("Red's turn at Yellow, four players") << 0 << 4 << 3 << 2 << false;
    QTest::newRow("Red's turn at Yellow, three players") << 0 << 3 << 3 << 2 << true;
    QTest::newRow("Green's turn at Blue, two players") << 1 << 2 << 4 << 3 << true;
    QTest::newRow("a spectator") << 5 << 4 << 2 << 1 << false;
}

void ModelUnitTest::seatToActFollowsTheDealAndTheTurns() {
    QFETCH(int, seat);
    QFETCH(int, players);
    QFETCH(int, turn);
    QFETCH(int, toAct);
    QFETCH(bool, own);
    GameModel m;
    m.state.iSeat = seat;
    m.state.iPlayers = players;
    QCOMPARE(m.seatToAct(), -1);
    m.applyMessage(message("[speak=The game is starting.]"), 50);
    QCOMPARE(m.seatToAct(), -1); // not yet: no game is on
    m.applyMessage(message(QStringLiteral("[cards=39=1,42=%1,43=1,]").arg(players)), 50);
    if (turn > 0) m.applyMessage(message(QStringLiteral("[cards=33=%1,]").arg(turn)), 50);
    QCOMPARE(m.seatToAct(), toAct);
    QCOMPARE(m.ownTurn(), own);
    m.applyMessage(message("[cards=39=0,]"), 50);
    QCOMPARE(m.seatToAct(), -1);
    QVERIFY(!m.ownTurn());
}

void ModelUnitTest::dealerAnswers() {
    GameModel m(seeded(5));
    m.state.bDealer = true;
    m.deck.bShuffle = true;
    // A request: the deck is built, one card goes into Red's first empty place, and only that
    // place goes out: Red's other places are Red's, whose own move may be on its way.
    m.hands[13] = 7;
    m.hands[15] = 3;
    ApplyOutcome r = m.applyMessage(message("[request=2]"), 50);
    QVERIFY(m.hands[14] > 0);
    QVERIFY(r.commands().contains("[speak=Shuffling the Deck.]"));
    QVERIFY(r.commands().contains("[cards=" + m.cardPayload(14, 14) + "]"));
    for (const QString &command : r.commands())
        QVERIFY2(!command.contains(QStringLiteral("13=")) &&
                     !command.contains(QStringLiteral("15=")),
                 qPrintable(command));
    QCOMPARE(m.sPrior1, QString()); // the same request again is served again
    // A full hand takes no card and hears nothing: the dealer's picture of it may be old.
    for (int slot = 13; slot <= 18; ++slot)
        if (m.hands[size_t(slot)] == 0) m.hands[size_t(slot)] = 5;
    const int dealt = m.deck.iDeal;
    QVERIFY(m.applyMessage(message("[request=2]"), 50).submissions.isEmpty());
    QCOMPARE(m.deck.iDeal, dealt);
    // A harvest: four cards into the harvest slots.
    ApplyOutcome h = m.applyMessage(message("[harvest=4]"), 50);
    QVERIFY(h.commands().contains("[cards=" + m.cardPayload(25, 28) + "]"));
    // A table written before the last deals (here an answer from Blue) leaves the dealer's count
    // as its deck says; another client takes the count it is sent.
    const int left = m.deck.remaining();
    const QString stale = QStringLiteral("[cards=39=1,40=%1,]").arg(left + 8);
    m.applyMessage(message(stale), 50);
    QCOMPARE(m.hands[Remaining], left);
    GameModel player = playing(2);
    player.applyMessage(message(stale), 50);
    QCOMPARE(player.hands[Remaining], left + 8);
    // The current board and cards: names, then both whole tables as one group each.
    ApplyOutcome a = m.applyMessage(message("[ask=1]"), 50);
    QCOMPARE(a.submissions.size(), 6);
    QVERIFY(a.submissions[3].wholeTableGroup == 0 && a.submissions[4].wholeTableGroup != 0 &&
            a.submissions[5].wholeTableGroup != a.submissions[4].wholeTableGroup);
    // A damaged number throws, as the window's does.
    QVERIFY_THROWS_EXCEPTION(std::exception, m.applyMessage(message("[request=x]"), 50));
    // Not the dealer: ignored, and remembered as the last line.
    GameModel other;
    QVERIFY(other.applyMessage(message("[request=2]"), 50).submissions.isEmpty());
    QCOMPARE(other.sPrior1, QStringLiteral("[request=2]"));
}

void ModelUnitTest::ownMoveOnItsWayOutlastsAWholeTable() {
    GameModel m = playing(2);
    RelayLink link;
    link.client = [] {
        return RelayLink::Client{QStringLiteral("Omens2"), QStringLiteral("Cy"), 2};
    };
    link.Send(5);
    link.dropQueued();
    m.hands[31] = 4;
    ApplyOutcome move;
    move.submissions = {{"[cards=31=4,32=2,]", 0}};
    m.submitThrough(link, move);
    // A table read while our move is on its way keeps our slots, takes the rest.
    m.receive(link, message("[cards=10=7,31=5,32=1,]"));
    QCOMPARE(m.hands[10], 7);
    QCOMPARE(m.hands[31], 4);
    link.dropQueued();
    m.sPrior1.clear();
    m.receive(link, message("[cards=10=7,31=5,32=1,]"));
    QCOMPARE(m.hands[31], 5);
}

void ModelUnitTest::newGameDealsAndPublishes() {
    GameModel m(seeded(9));
    m.state.iSeat = 0;
    const ApplyOutcome outcome = m.newGame();
    QVERIFY(m.state.bDealer && m.state.bGameOn);
    QCOMPARE(m.hands[GameOn], 1);
    for (int slot = 1; slot <= 24; ++slot)
        QCOMPARE(m.hands[size_t(slot)] > 0, slot % 6 != 0);
    QCOMPARE(m.hands[Remaining], m.deck.remaining());
    const QStringList sent = outcome.commands();
    QVERIFY(sent.contains("[speak=The game is starting.]"));
    QCOMPARE(sent.last(), QStringLiteral("[cards=39=1,]"));
    QVERIFY(sent.contains("[cards=" + m.cardPayload(1, 43).replace("39=1,", "39=0,") + "]"));
}

// The card menu's items, the setup's choice and the developer's layouts, with the lines each
// puts on the wire.
void ModelUnitTest::menuAndSetupActionsSend_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("seat");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("refused");
    QTest::newRow("chosen Omen") << "chosen 7" << 1 << QStringList{"[cards=12=7,]"} << false;
    QTest::newRow("chosen at the harvest view") << "chosen 7" << 4 << QStringList{} << true;
    QTest::newRow("chosen: no such card") << "chosen 35" << 1 << QStringList{} << true;
    QTest::newRow("draw a card") << "draw" << 2 << QStringList{"[request=2]"} << false;
    QTest::newRow("draw a card as a spectator") << "draw" << 5 << QStringList{} << true;
    QTest::newRow("new hand") << "new hand" << 1
                              << QStringList{"[cards=7=0,8=0,9=0,10=0,11=0,12=0,]",
                                             "[request=1]",
                                             "[request=1]",
                                             "[request=1]",
                                             "[request=1]",
                                             "[request=1]",
                                             "[speak=Bob drew a new hand.]"}
                              << false;
    QTest::newRow("new hand as a spectator") << "new hand" << 5 << QStringList{} << true;
    QTest::newRow("setup: two players cooperating")
        << "setup" << 0 << QStringList{"[name=0,Al]", "[name=1,Bo]",   "[name=2,Al]",
                                       "[name=3,Bo]", "[cards=42=2,]", "[cards=43=0,]"}
        << false;
    QTest::newRow("Yellow and Red complete")
        << "layout 0" << 0
        << QStringList{"[balls=1=69,2=70,3=71,4=72,5=85,6=79,7=80,8=19,9=89,10=90,11=91,12=92,"
                       "13=105,14=60,15=99,16=100,]"}
        << false;
    QTest::newRow("a layout a spectator keeps") << "layout 1" << 5 << QStringList{} << false;
}

void ModelUnitTest::menuAndSetupActionsSend() {
    QFETCH(QString, action);
    QFETCH(int, seat);
    QFETCH(QStringList, sent);
    QFETCH(bool, refused);
    GameModel m = playing(seat);
    const int discardSeat = m.hands[DiscardSeat];
    ApplyOutcome outcome;
    if (action.startsWith("chosen")) {
        const int card = action.section(u' ', 1).toInt();
        outcome = m.drawChosenCard(card);
        QCOMPARE(m.hands[12], refused ? 0 : card);
    } else if (action == "draw") {
        outcome = m.drawACard();
    } else if (action == "new hand") {
        m.hands[7] = 5;
        m.hands[9] = 12;
        outcome = m.drawNewHand();
        if (!refused) QCOMPARE(m.cardPayload(7, 12), QStringLiteral("7=0,8=0,9=0,10=0,11=0,12=0,"));
    } else if (action == "setup") {
        GameSetup setup;
        setup.players = 2;
        setup.rivalry = false;
        setup.omens = 1;
        setup.graces = 0;
        setup.names = {"Al", "Bo", "Cat", "Di"};
        outcome = m.applySetup(setup);
        QVERIFY(outcome.namesChanged);
        QCOMPARE(m.state.sNames[8], QStringLiteral("Cat")); // kept for the next setup
        QCOMPARE(m.state.iOmens, 1);
        QCOMPARE(m.hands[Players], 2);
        QCOMPARE(m.hands[Rivalry], 0);
    } else {
        outcome = m.endGameLayout(action.section(u' ', 1).toInt());
        QCOMPARE(m.balls[16], action.endsWith('0') ? 100 : 102);
        // Set down at once while they went out; the discard pile's seat is kept.
        QCOMPARE(m.hands[DiscardSeat], discardSeat);
    }
    QCOMPARE(outcome.commands(), sent);
    QCOMPARE(outcome.refused, refused);
}

// A piece dropped away from every cell lies where it was dropped, at this client only.
void ModelUnitTest::pieceDroppedOffEveryCellStaysHere() {
    GameModel m = playing(0);
    m.applyMessage(message("[balls=1=30,]"), 50);
    RecordingView view;
    m.setView(&view);
    const ApplyOutcome outcome = m.dropOnBoard(1, 0);
    QVERIFY(!outcome.refused);
    QVERIFY(outcome.submissions.isEmpty());
    QCOMPARE(m.balls[1], 0);
    QVERIFY(view.events.filter("submit").isEmpty());
    // Out of range on either side is refused.
    QVERIFY(m.dropOnBoard(2, -1).refused);
    QVERIFY(m.dropOnBoard(2, kCellCount + 1).refused);
}

void ModelUnitTest::viewSeesEachChangeWhenItHappens_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("events");
    // A picture glides before the pile changes under it; what is said of it follows the glide.
    QTest::newRow("hero taken") << QStringList{"[cards=35=0,]"}
                                << QStringList{"hero 1 to the pile, pile 0",
                                               "submit [cards=31=26,32=1,]"};
    QTest::newRow("hero given back")
        << QStringList{"[cards=35=0,]", "[cards=35=26,]"}
        << QStringList{"hero 1 to the pile, pile 0", "submit [cards=31=26,32=1,]",
                       "hero 1 back, pile 26"};
    QTest::newRow("skip set and lifted")
        << QStringList{"[cards=31=21,32=0,]", "[cards=38=3,]", "[cards=38=0,]"}
        << QStringList{"skip to 2, pile 0", "say Cy must skip a turn.", "skip back, pile 0"};
    QTest::newRow("turn, and a turn while no game is on")
        << QStringList{"[cards=33=2,]", "[cards=39=0,33=3,]"}
        << QStringList{"say Your turn Bob", "turn 1: Your turn Bob", "turn 2: "};
    // Yellow's and Red's temples complete, four of the rivals' columns in their lanes.
    QTest::newRow("victory, once")
        << QStringList{"[balls=1=69,2=70,3=71,4=72,5=85,6=79,7=80,8=19,9=89,10=90,11=91,12=92,13="
                       "105,14=60,15=99,16=100,]",
                       "[balls=5=12,]"}
        << QStringList{"victory 0 bonus 4"};
}

// The window shows each change through its view at the moment the model makes it: the order
// of glides, table changes, speech and lines sent is the window's.
void ModelUnitTest::viewSeesEachChangeWhenItHappens() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, events);
    GameModel m = playing(2);
    RecordingView view;
    view.m = &m;
    m.setView(&view);
    for (const QString &line : lines)
        m.applyMessage(message(line), 50);
    QCOMPARE(view.events, events);
}

// Whatever the model tells its outcome it tells its view too, in the same order; a whole table
// is bracketed as one.
void ModelUnitTest::viewHearsWhatTheOutcomeHolds() {
    GameModel m(seeded(3));
    m.state.iSeat = 0;
    m.state.sNames = {"Ann", "Bob", "Cy", "Dee", {}, "a Spectator"};
    RecordingView view;
    view.m = &m;
    m.setView(&view);
    ApplyOutcome all = m.newGame();
    for (const ApplyOutcome &more :
         {m.applyMessage(message("[request=1]"), 50), m.applyMessage(message("[ask=1]"), 50)})
        all.submissions += more.submissions, all.spoken += more.spoken;
    QStringList expected;
    int group = 0;
    for (const Submission &s : all.submissions) {
        if (s.wholeTableGroup != group && group != 0) expected << "table }";
        if (s.wholeTableGroup != group && s.wholeTableGroup != 0) expected << "table {";
        group = s.wholeTableGroup;
        expected << "submit " + s.command;
    }
    if (group != 0) expected << "table }";
    QStringList seen, said;
    for (const QString &event : view.events)
        (event.startsWith("say ") ? said : seen) << event;
    QCOMPARE(seen, expected);
    QCOMPARE(said.size(), all.spoken.size());
    for (int i = 0; i < said.size(); ++i)
        QCOMPARE(said[i], "say " + all.spoken[i]);
    // The dealt card of the request, and the cards and the balls of the ask: each answer travels
    // as a whole table.
    QCOMPARE(seen.count("table {"), 3);
}

// Lines the window receives while a picture glides are applied inside the view's hook: the
// move in progress is neither started again nor published twice.
void ModelUnitTest::lineAppliedDuringAGlide() {
    GameModel m = playing(2);
    RecordingView view;
    view.m = &m;
    m.setView(&view);
    view.during = [&] { m.applyMessage(message("[cards=35=0,40=3,]"), 50); };
    m.applyMessage(message("[cards=35=0,]"), 50);
    QCOMPARE(view.events.count("submit [cards=31=26,32=1,]"), 1);
    QCOMPARE(view.events.count("hero 1 to the pile, pile 0"), 1);
    QCOMPARE(m.hands[Discard], 26);

    m.applyMessage(message("[cards=31=21,32=0,]"), 50);
    view.events.clear();
    view.during = [&] { m.applyMessage(message("[cards=38=3,40=4,]"), 50); };
    m.applyMessage(message("[cards=38=3,]"), 50);
    QCOMPARE(view.events, QStringList({"skip to 2, pile 0", "say Cy must skip a turn."}));
    QCOMPARE(m.sPrior1, QStringLiteral("[cards=38=3,]"));
}

// A player takes the game for ended only from its end (the game slot set to 0 on its own or
// with a few slots), never from a whole table that shows no game running: a new game's first
// table, or an older table read again.
void ModelUnitTest::gameEndsOnlyWithItsEnd_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ended");
    QString whole;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot)
        whole += QStringLiteral("%1=%2,").arg(slot).arg(slot == DiscardSeat ? -1 : 0);
    QTest::newRow("end of the game") << "[cards=39=0,]" << true;
    QTest::newRow("end with other slots") << "[cards=33=2,39=0,]" << true;
    QTest::newRow("whole table without a game") << "[cards=" + whole + "]" << false;
    QTest::newRow("game slot still 1") << "[cards=39=1,]" << false;
    QTest::newRow("other slots only") << "[cards=1=5,]" << false;
}

void ModelUnitTest::gameEndsOnlyWithItsEnd() {
    QFETCH(QString, command);
    QFETCH(bool, ended);
    GameModel m = playing(1);
    QCOMPARE(m.applyMessage(message(command), 50).gameEnded, ended);
    // A game that is not running does not end again.
    QVERIFY(!m.applyMessage(message("[cards=2=5,39=0,]"), 50).gameEnded || !ended);
    // The dealer's End Game ends a running game only.
    GameModel dealer = playing(0);
    dealer.state.bDealer = true;
    QVERIFY(dealer.endGame().gameEnded);
    QVERIFY(!dealer.endGame().gameEnded);
}

QTEST_GUILESS_MAIN(ModelUnitTest)
#include "tst_model.moc"
