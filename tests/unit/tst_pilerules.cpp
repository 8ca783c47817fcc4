// The rules of the cards on the board: taking back the top discard, taking a hero card, lifting
// the skip card, and the send routine that passes the selected card to a seat.
#include "game/pilerules.h"

#include "support/rulesteps.h"

#include <QTest>

using namespace omens;
using namespace omens::testing;

namespace {

// Builds the shared context from a slot table and the test seat names. Place and shownCard stay at
// their defaults; only sendCard sets them.
PileContext contextOf(int seat, const QString &table, int players = 4) {
    PileContext context;
    context.seat = seat;
    context.hands = slotTable(table);
    context.players = players;
    context.names = seatNames();
    return context;
}

} // namespace

class PileRulesTest : public QObject {
    Q_OBJECT
private slots:
    void takeBackDiscard_data();
    void takeBackDiscard();
    void takeHero_data();
    void takeHero();
    void liftSkip_data();
    void liftSkip();
    void sendCard_data();
    void sendCard();
};

void PileRulesTest::takeBackDiscard_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expectedSteps");

    // The tail every successful take shares: slot 31 is emptied, slot 32 is set to -1, and only 31
    // is published.
    const QString pileCleared = QStringLiteral(" | 31=0 | 32=-1 | publish 31");
    QTest::newRow("card into the sixth place, the hand tidied")
        << 1 << "7=3,9=5,10=6,11=7,31=9,32=1"
        << "12=9 | hand 1 out" + pileCleared;
    QTest::newRow("own hero back to its edge") << 0 << "31=25,32=0"
                                               << "34=25 | publish 34" + pileCleared;
    QTest::newRow("partner's hero back to its own edge") << 0 << "31=27,32=0"
                                                         << "36=27 | publish 36" + pileCleared;
    // Seat 0 holds slots 1 and 3 to 6, with slot 2 empty. The card in the sixth place, 8, moves
    // into the gap at 2, then the discard 9 goes to slot 6.
    QTest::newRow("a card in the sixth place moves to the first gap")
        << 0 << "1=3,3=4,4=5,5=6,6=8,31=9,32=0"
        << "2=8 | 6=9 | hand 0 out" + pileCleared;
    // This row and those below give no steps: a full hand, a discard whose slot 32 names another
    // seat, an empty or just-dealt pile, a negative card, or a seat outside 0 to 3.
    QTest::newRow("full hand: the card stays on the pile")
        << 0 << "1=1,2=2,3=3,4=4,5=5,6=6,31=9,32=0"
        << "";
    QTest::newRow("played by another seat") << 0 << "31=9,32=1"
                                            << "";
    QTest::newRow("empty pile") << 0 << "31=0,32=0"
                                << "";
    QTest::newRow("after the opening deal") << 0 << "31=0,32=-1"
                                            << "";
    QTest::newRow("acknowledged Trident") << 2 << "31=-22,32=2"
                                          << "";
    QTest::newRow("spectator") << 5 << "31=9,32=5"
                               << "";
}

void PileRulesTest::takeBackDiscard() {
    QFETCH(int, seat);
    QFETCH(QString, table);
    QFETCH(QString, expectedSteps);
    QCOMPARE(describe(omens::takeBackDiscard(contextOf(seat, table))), expectedSteps);
}

// Hero cards 25 to 28 sit in slots 34 to 37, so hero h maps to slot 34+h. A refused take gives a
// message naming the owner, while an index outside 0 to 3 gives nothing at all.
void PileRulesTest::takeHero_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("hero");
    QTest::addColumn<QString>("expectedSteps");

    QTest::newRow("own") << 2 << 4 << 2 << "36=0 | publish 36";
    QTest::newRow("someone else's") << 0 << 4 << 1 << "say:That Hero card belongs to Bob";
    QTest::newRow("partner's, four players") << 0 << 4 << 2 << "say:That Hero card belongs to Cat";
    // With two players, seat 0 may take hero 2 and seat 1 may take hero 3, but with three players
    // only seat 1 keeps that right. Alone, any seat but the spectator may take any hero.
    QTest::newRow("partner's, two players") << 0 << 2 << 2 << "36=0 | publish 36";
    QTest::newRow("Blue takes Green's, two players") << 1 << 2 << 3 << "37=0 | publish 37";
    QTest::newRow("a rival's, two players") << 0 << 2 << 1 << "say:That Hero card belongs to Bob";
    QTest::newRow("Blue takes Green's, three players") << 1 << 3 << 3 << "37=0 | publish 37";
    QTest::newRow("Yellow takes Red's, three players")
        << 0 << 3 << 2 << "say:That Hero card belongs to Cat";
    QTest::newRow("anyone's alone") << 0 << 1 << 3 << "37=0 | publish 37";
    QTest::newRow("alone, from the harvest view") << 4 << 1 << 1 << "35=0 | publish 35";
    QTest::newRow("spectator, even alone") << 5 << 1 << 0 << "say:That Hero card belongs to Ann";
    QTest::newRow("no such seat") << 0 << 1 << 4 << "";
    QTest::newRow("no seat at all") << 0 << 1 << -9 << "";
}

void PileRulesTest::takeHero() {
    QFETCH(int, seat);
    QFETCH(int, players);
    QFETCH(int, hero);
    QFETCH(QString, expectedSteps);
    const PileContext context = contextOf(seat, QStringLiteral("34=25,35=26,36=27,37=28"), players);
    QCOMPARE(describe(omens::takeHero(context, hero)), expectedSteps);
}

void PileRulesTest::liftSkip_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expectedSteps");

    QTest::newRow("the seat that must skip") << 2 << "38=3"
                                             << "38=0 | publish 38";
    QTest::newRow("another seat") << 1 << "38=3"
                                  << "";
    QTest::newRow("nobody skips") << 0 << "38=0"
                                  << "";
    // A zero in slot 38 means nobody skips, so seat -1 must not be taken to match it.
    QTest::newRow("no seat yet, nobody skips") << -1 << "38=0"
                                               << "";
    QTest::newRow("spectator") << 5 << "38=1"
                               << "";
}

void PileRulesTest::liftSkip() {
    QFETCH(int, seat);
    QFETCH(QString, table);
    QFETCH(QString, expectedSteps);
    QCOMPARE(describe(omens::liftSkip(contextOf(seat, table))), expectedSteps);
}

void PileRulesTest::sendCard_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("shown"); // -1: the card in the place's slot
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expectedSteps");

    // Seat 0 sends card 8 from slot 2 to seat 1, whose slots 7 to 9 are full and whose slot 12
    // holds 9. The 9 moves to the first gap at 10, the 8 takes slot 12, slot 2 is emptied, each
    // write is published at once, and place 2 is reset to 0.
    QTest::newRow("the sixth card makes room")
        << 0 << "1=3,2=8,7=1,8=2,9=3,12=9" << 2 << -1 << 1
        << "10=9 | publish 10 | 12=8 | publish 12 | 2=0 | publish 2 | place 2:0";
    // When slot 12 is itself the first gap, its 0 is still written and published before the sent
    // card replaces it.
    QTest::newRow("sixth place the first empty: published unchanged")
        << 0 << "2=8,7=1,8=2,9=3,10=4,11=5" << 2 << -1 << 1
        << "12=0 | publish 12 | 12=8 | publish 12 | 2=0 | publish 2 | place 2:0";
    QTest::newRow("full hand: the sixth card is replaced")
        << 0 << "2=8,7=1,8=2,9=3,10=4,11=5,12=6" << 2 << -1 << 1
        << "12=8 | publish 12 | 2=0 | publish 2 | place 2:0";
    // Sending to the own seat runs the same steps: slot 6's empty value moves to the first gap at
    // 3, then card 3 lands in slot 6.
    QTest::newRow("to the own seat")
        << 0 << "1=3,2=8" << 1 << -1 << 0
        << "3=0 | publish 3 | 6=3 | publish 6 | 1=0 | publish 1 | place 1:0";
    QTest::newRow("from the sixth place") << 1 << "12=7" << 6 << -1 << 3
                                          << "19=0 | publish 19 | 24=7 | publish 24 | 12=0 | "
                                             "publish 12 | place 6:0";
    // The harvest view at seat 4 reads place 2 from slot 26 and sends it into seat 1's sixth place
    // at slot 12.
    QTest::newRow("harvest card") << 4 << "26=5" << 2 << -1 << 1
                                  << "7=0 | publish 7 | 12=5 | publish 12 | 26=0 | publish 26 | "
                                     "place 2:0";
    // This row and those below give no steps: the sixth card to its own seat, an empty place, a
    // card back, a hero card, place 0, a hidden harvest place, a spectator, or a target outside 0
    // to 3.
    QTest::newRow("the sixth card to its own seat stays")
        << 0 << "1=1,2=2,3=3,4=4,5=5,6=6" << 6 << -1 << 0 << "";
    QTest::newRow("empty place") << 0 << "" << 3 << -1 << 1 << "";
    QTest::newRow("card back") << 0 << "" << 1 << 31 << 1 << "";
    QTest::newRow("hero card") << 1 << "7=26" << 1 << -1 << 0 << "";
    QTest::newRow("no place selected") << 0 << "1=5" << 0 << 5 << 1 << "";
    QTest::newRow("hidden harvest place") << 4 << "" << 5 << 7 << 1 << "";
    QTest::newRow("spectator") << 5 << "7=4" << 1 << 4 << 0 << "";
    QTest::newRow("no such seat") << 0 << "1=5" << 1 << -1 << 4 << "";
    QTest::newRow("no seat at all") << 0 << "1=5" << 1 << -1 << -1 << "";
}

void PileRulesTest::sendCard() {
    QFETCH(int, seat);
    QFETCH(QString, table);
    QFETCH(int, place);
    QFETCH(int, shown);
    QFETCH(int, target);
    QFETCH(QString, expectedSteps);
    PileContext context = contextOf(seat, table);
    context.place = place;
    // A non-negative shown value overrides the table. Otherwise the card is read from the slot
    // behind the place, using harvestSlot for seat 4 and handSlot otherwise, so an empty place
    // reads 0. The spectator row passes an explicit card, so handSlot is never asked about seat 5.
    if (shown >= 0)
        context.shownCard = shown;
    else
        context.shownCard =
            context.hands[size_t(seat == 4 ? harvestSlot(place) : handSlot(seat, place))];
    QCOMPARE(describe(omens::sendCard(context, target)), expectedSteps);
}

QTEST_APPLESS_MAIN(PileRulesTest)
#include "tst_pilerules.moc"
