// The game model on its own: what applying a received command does beyond the tables (what it
// sends, says and shows), and what the dealer answers.
#include "game/catalogue.h"
#include "game/commands.h"
#include "game/link.h"
#include "game/model.h"

#include <QTest>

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

} // namespace

class ModelUnitTest : public QObject {
    Q_OBJECT
private slots:
    void takenHeroGoesToThePileAndIsPublished_data();
    void takenHeroGoesToThePileAndIsPublished();
    void heroBackEmptiesThePileHereOnly();
    void skipSetAndLifted();
    void turnIsShownOnceAndHistoryShifts();
    void dealerAnswers();
    void ownMoveOnItsWayOutlastsAWholeTable();
    void newGameDealsAndPublishes();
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

void ModelUnitTest::dealerAnswers() {
    GameModel m(seeded(5));
    m.state.bDealer = true;
    m.deck.bShuffle = true;
    // A request: the deck is built, one card goes into Red's first place, the hand goes out.
    ApplyOutcome r = m.applyMessage(message("[request=2]"), 50);
    QVERIFY(m.hands[13] > 0);
    QVERIFY(r.commands().contains("[speak=Shuffling the Deck.]"));
    QVERIFY(r.commands().contains("[cards=" + m.cardPayload(13, 18) + "]"));
    QCOMPARE(m.sPrior1, QString()); // the same request again is served again
    // A harvest: four cards into the harvest slots.
    ApplyOutcome h = m.applyMessage(message("[harvest=4]"), 50);
    QVERIFY(h.commands().contains("[cards=" + m.cardPayload(25, 28) + "]"));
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

QTEST_GUILESS_MAIN(ModelUnitTest)
#include "tst_model.moc"
