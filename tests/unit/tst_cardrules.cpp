// The rule of a double-click on a hand place: playing a card and its effect, the card-passing
// modes, and the checks that close every double-click.
#include "game/cardrules.h"

#include "support/rulesteps.h"

#include <QTest>

using namespace omens;
using namespace omens::testing;

// Registers CardClick with Qt's meta-type system so it can be a QTest column and be read with
// QFETCH.
Q_DECLARE_METATYPE(omens::CardClick)

namespace {

// A double-click as the rule sees it; by default Yellow double-clicks its first place.
struct Click {
    // The rows set fields with designated initialisers, so only what differs from Yellow's plain
    // click on place 1 is written.
    int seat = 0;
    const char *table = "";
    const char *turn = "";
    int place = 1;
    int shown = -1; // the card the place shows; -1: the card in its slot
};

void addClick(const char *name, const Click &click, CardClick kind, const char *steps,
              const char *changes = "", bool selects = true) {
    QTest::newRow(name) << click.seat << QString::fromLatin1(click.table)
                        << QString::fromLatin1(click.turn) << click.place << click.shown << kind
                        << QString::fromLatin1(steps) << QString::fromLatin1(changes) << selects;
}

} // namespace

class CardRulesTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClick_data();
    void doubleClick();
    void harvestStartsAtTheShownSeat();
};

void CardRulesTest::doubleClick_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("shown");
    QTest::addColumn<CardClick>("expectedClick");
    QTest::addColumn<QString>("expectedSteps");
    QTest::addColumn<QString>("expectedChanges");
    QTest::addColumn<bool>("expectedSelects");

    // Nothing to play.
    addClick("spectator", {.seat = 5, .table = "31=3"}, CardClick::Ignored, "", "", false);
    // Slot 38 holds the skipping seat plus one: 2 stops Bob, seat 1, with a spoken refusal, while
    // in the next row 3 marks Cat and lets Bob play.
    addClick("must skip", {.seat = 1, .table = "7=4,38=2", .turn = "mode=36"}, CardClick::Refused,
             "say:You must skip a turn. | say:Double click on the Heras spite card to remove it.",
             "", false);
    // A play clears the hand slot, shows the card on place 0, empties the clicked place, writes
    // the player to 32 and the card to 31, publishes and sends the hand out. The turn's discard
    // record then holds the card in the player's seat.
    addClick("another seat skips", {.seat = 1, .table = "7=4,38=3", .place = 1}, CardClick::Played,
             "7=0 | place 0:4 | place 1:0 | 32=1 | 31=4 | publish 31 | hand 1 out",
             "discard=0.4.0.0");
    // An empty place, a place showing the card back 31, and place 0 each ask only for a refill.
    addClick("empty place", {.seat = 2, .place = 5}, CardClick::Refill, "refill");
    addClick("card back", {.table = "1=7", .shown = 31}, CardClick::Refill, "refill");
    addClick("play this card", {.table = "1=7", .place = 0, .shown = 0}, CardClick::Refill,
             "refill");
    // The harvest view plays nothing yet still selects the place, unlike the spectator.
    addClick("harvest view plays nothing", {.seat = 4, .table = "25=3"}, CardClick::Ignored, "", "",
             true);

    // Playing a card: off the hand onto the discard pile, the hand republished.
    addClick("omen", {.table = "2=3,31=9,32=2", .place = 2}, CardClick::Played,
             "2=0 | place 0:3 | place 2:0 | 32=0 | 31=3 | publish 31 | hand 0 out",
             "discard=3.0.0.0");
    addClick("last play forgotten", {.table = "1=5", .turn = "discard=6.2.0.0"}, CardClick::Played,
             "1=0 | place 0:5 | place 1:0 | 32=0 | 31=5 | publish 31 | hand 0 out",
             "discard=5.0.0.0");
    // Slot 35 held the played hero, so it is cleared and published before the discard pile.
    addClick("hero card leaves its edge", {.seat = 1, .table = "9=26,35=26", .place = 3},
             CardClick::Played,
             "9=0 | place 0:26 | place 3:0 | 32=1 | 31=26 | 35=0 | publish 35 | publish 31 | "
             "hand 1 out",
             "discard=0.26.0.0");
    // The Forge on a pile showing Omen 7 returns the 7 to slot 6 and gives another turn. On a
    // grace 11 or an empty pile it is refused, with only the spoken reason as a step.
    addClick("forge takes back the omen", {.table = "2=20,31=7,32=1", .place = 2},
             CardClick::Played,
             "2=0 | place 0:20 | place 2:0 | 32=0 | 31=20 | publish 31 | 6=7 | refill | "
             "say:Take another turn. | hand 0 out",
             "discard=20.0.0.0");
    addClick("forge refused on a grace", {.table = "2=20,31=11", .place = 2}, CardClick::Refused,
             "say:Hephaestus forge can only be played on a omen card.");
    addClick("forge refused on an empty pile", {.table = "2=20", .place = 2}, CardClick::Refused,
             "say:Hephaestus forge can only be played on a omen card.");

    // The effects.
    addClick("kiss by Yellow", {.table = "1=14"}, CardClick::Played,
             "1=0 | place 0:14 | place 1:0 | 32=0 | 31=14 | publish 31 | hand 0 out | "
             "say:Double click on a card to send it to your partner. | [mode=2,36] | marker 38",
             "mode=38 discard=14.0.0.0");
    // The Kiss submits a command and enters a send mode whose marker depends on the colour: 38 for
    // Yellow in the row above, 37 for Green here.
    addClick("kiss by Green", {.seat = 3, .table = "19=14"}, CardClick::Played,
             "19=0 | place 0:14 | place 1:0 | 32=3 | 31=14 | publish 31 | hand 3 out | "
             "say:Double click on a card to send it to your partner. | [mode=1,39] | marker 37",
             "mode=37 discard=0.0.0.14");
    // The harvest records the playing seat in harvest, shows the harvest view, seat 4, and starts
    // at marker 32.
    addClick("harvest", {.seat = 2, .table = "13=16"}, CardClick::Played,
             "13=0 | place 0:16 | place 1:0 | 32=2 | 31=16 | publish 31 | hand 2 out | "
             "say:Distribute 1 card to each player. | seat 4 | marker 32 | deal harvest",
             "mode=32 harvest=2 discard=0.0.16.0");
    // Underworld and Exchange both set viewAccept to -1 and write the player's seat to slot 41
    // before publishing it.
    addClick("underworld", {.table = "1=18"}, CardClick::Played,
             "1=0 | place 0:18 | place 1:0 | 32=0 | 31=18 | publish 31 | hand 0 out | "
             "say:Click on a rivals button to view their hand. | say:Click on your player button "
             "to view your hand when you finish Hades Underworld. | 41=0 | publish 41",
             "underworld=1 viewAccept=-1 discard=18.0.0.0");
    addClick("exchange", {.seat = 1, .table = "7=19"}, CardClick::Played,
             "7=0 | place 0:19 | place 1:0 | 32=1 | 31=19 | publish 31 | hand 1 out | "
             "say:Click on a rivals button to view their hand. | 41=1 | publish 41",
             "exchange=1 viewAccept=-1 discard=0.19.0.0");
    // Spite only sets skip; who receives it is picked by a later click.
    addClick("spite", {.table = "1=21"}, CardClick::Played,
             "1=0 | place 0:21 | place 1:0 | 32=0 | 31=21 | publish 31 | hand 0 out | "
             "say:Click on another players button to pick who will receive Heras Spite.",
             "skip=1 discard=21.0.0.0");

    // Burying a rival's card: no Forge check, no effect, no last play kept.
    addClick("buried",
             {.seat = 1,
              .table = "8=12",
              .turn = "underworld viewAccept=0 discard=18.0.0.0",
              .place = 2},
             CardClick::Buried,
             "8=0 | place 0:12 | place 2:0 | 32=1 | 31=12 | publish 31 | hand 1 out",
             "discard=0.0.0.0");
    // A card buried under the Underworld with viewAccept 0 goes to the pile with no Forge check
    // and no effect. A Forge is buried even on a grace 11, a Spite leaves skip alone, and the
    // earlier discard record is cleared to zeros.
    addClick("buried forge",
             {.seat = 1, .table = "8=20,31=11", .turn = "underworld viewAccept=0", .place = 2},
             CardClick::Buried,
             "8=0 | place 0:20 | place 2:0 | 32=1 | 31=20 | publish 31 | hand 1 out");
    addClick(
        "buried spite", {.seat = 1, .table = "8=21", .turn = "underworld viewAccept=0", .place = 2},
        CardClick::Buried, "8=0 | place 0:21 | place 2:0 | 32=1 | 31=21 | publish 31 | hand 1 out");

    // The harvest hand-out, one colour after the other; an empty place moves it on too.
    addClick("harvest to Yellow", {.seat = 4, .table = "25=3", .turn = "mode=32 harvest=2"},
             CardClick::Sent, "send to 0 | marker 33", "mode=33");
    // Each hand-out sends to the colour of the current mode, 32 for Yellow through 35 for Green,
    // and moves the mode and marker on by one. An empty place still counts as a hand-out.
    addClick("harvest to Red from an empty place",
             {.seat = 4, .turn = "mode=34 harvest=2", .place = 3}, CardClick::Sent,
             "send to 2 | marker 35", "mode=35");
    // The hand-out to Green ends the mode, shows the harvest player's seat (2 here), refills and
    // gives another turn, and harvest becomes 5.
    addClick("harvest to Green ends it",
             {.seat = 4, .table = "28=3", .turn = "mode=35 harvest=2", .place = 4}, CardClick::Sent,
             "send to 3 | seat 2 | show 2 | refill | say:Take another turn. | end mode",
             "mode=0 harvest=5");

    // Sending to a seat: one card, then the mode ends.
    addClick("kiss answered by the partner", {.seat = 2, .table = "13=5", .turn = "mode=36"},
             CardClick::Sent, "send to 0 | end mode", "mode=0");
    // From mode 38, Yellow sends to its partner, seat 2, ends the mode and is told to wait for the
    // returned card.
    addClick("kiss sent: wait for the answer",
             {.table = "2=5", .turn = "mode=38 discard=14.0.0.0", .place = 2}, CardClick::Sent,
             "send to 2 | end mode | say:Wait for a card to be returned.  Then, take another turn.",
             "mode=0");
    // An exchange takes two sends. Taking the rival's card in mode 37 moves on to mode 38 and
    // exchange 3; giving the own card in mode 38 ends the mode and resets exchange to 0.
    addClick(
        "exchange: the rival's card taken",
        {.seat = 2, .table = "14=5", .turn = "mode=37 exchange=2 viewAccept=1", .place = 2},
        CardClick::Sent,
        "send to 1 | say:Double click on a card to send it to Cat | marker 38 | seat 1 | show 1",
        "mode=38 exchange=3 viewAccept=-1");
    addClick("exchange: the own card given",
             {.seat = 1, .table = "8=5", .turn = "mode=38 exchange=3", .place = 2}, CardClick::Sent,
             "send to 2 | refill | end mode", "mode=0 exchange=0");
    // When the card taken comes from the player's own hand, the mode stays 37 and the marker is
    // 37, so only exchange and viewAccept change.
    addClick(
        "exchange with the own hand",
        {.seat = 1, .table = "8=5", .turn = "mode=37 exchange=2 viewAccept=1", .place = 2},
        CardClick::Sent,
        "send to 1 | say:Double click on a card to send it to Bob | marker 37 | seat 1 | show 1",
        "exchange=3 viewAccept=-1");
    // A mode the rule does not know gives Other and no steps.
    addClick("unknown mode", {.table = "1=5", .turn = "mode=7"}, CardClick::Other, "");
}

void CardRulesTest::doubleClick() {
    QFETCH(int, seat);
    QFETCH(QString, table);
    QFETCH(QString, turn);
    QFETCH(int, place);
    QFETCH(int, shown);
    QFETCH(CardClick, expectedClick);
    QFETCH(QString, expectedSteps);
    QFETCH(QString, expectedChanges);
    QFETCH(bool, expectedSelects);

    CardContext context;
    context.seat = seat;
    context.hands = slotTable(table);
    context.turn = turnOf(turn);
    context.names = seatNames();
    context.place = place;
    // A row's shown value wins. Otherwise the card comes from the slot the place maps to:
    // harvestSlot for the harvest view, seat 4, and handSlot for the other seats. A slot outside
    // kFirstSlot to kLastSlot reads 0, and a place outside 1 to kHandPlaces leaves shownCard at
    // its default.
    if (shown >= 0) {
        context.shownCard = shown;
    } else if (place >= 1 && place <= kHandPlaces) {
        const int slot = seat == 4 ? harvestSlot(place) : handSlot(seat, place);
        context.shownCard = slot >= kFirstSlot && slot <= kLastSlot ? context.hands[slot] : 0;
    }
    const CardOutcome outcome = doubleClickHand(context);
    QCOMPARE(outcome.click, expectedClick);
    QCOMPARE(describe(outcome.steps), expectedSteps);
    // Compared with the input turn, so only the fields the rule changed appear.
    QCOMPARE(turnChanges(context.turn, outcome.turn), expectedChanges);
    QCOMPARE(outcome.selects, expectedSelects);
}

// startHarvest on its own gives the same steps as a played harvest and writes the seat, 3, into
// harvest.
void CardRulesTest::harvestStartsAtTheShownSeat() {
    CardContext context;
    context.seat = 3;
    context.turn = turnOf(QStringLiteral("mode=0"));
    const CardOutcome outcome = startHarvest(context);
    QCOMPARE(describe(outcome.steps),
             QStringLiteral("say:Distribute 1 card to each player. | seat 4 | marker 32 | "
                            "deal harvest"));
    QCOMPARE(turnChanges(context.turn, outcome.turn), QStringLiteral("mode=32 harvest=3"));
}

// Runs without a QApplication; the rules only produce data.
QTEST_APPLESS_MAIN(CardRulesTest)
#include "tst_cardrules.moc"
