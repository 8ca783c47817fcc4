// The seat buttons' rule: which case a click takes, in which order its steps run.
#include "game/seatrules.h"

#include "support/rulesteps.h"

#include <QTest>

using namespace omens;
using namespace omens::testing;

// Registered so the enum can be a QTest data column and be fetched in click().
Q_DECLARE_METATYPE(omens::SeatClick)

namespace {

// A client as the rule sees it; by default Yellow in a running rivalry game, nothing pending.
struct Client {
    int seat = 0;
    int mySeat = 0;
    bool gameOn = true;
    bool changing = false;
    bool rivalry = true;
    // table and turn are parsed in click() by slotTable and turnOf; an empty string means nothing
    // on the table and nothing pending.
    const char *table = "";
    const char *turn = "";
};

// mySeat -1: the user's seat stays as it was.
void addClick(const char *name, const Client &client, int t, SeatClick click, const char *steps,
              const char *changes = "", int mySeat = -1, int watch = -1) {
    // The values go in the same order as the columns added in click_data(), so a new column needs
    // a matching value here. The expected mySeat falls back to the client's own when -1 is passed,
    // while watch is passed on as it is, so -1 is also what the rows that do not watch expect.
    QTest::newRow(name) << client.seat << client.mySeat << client.gameOn << client.changing
                        << client.rivalry << QString::fromLatin1(client.table)
                        << QString::fromLatin1(client.turn) << t << click
                        << QString::fromLatin1(steps) << QString::fromLatin1(changes)
                        << (mySeat < 0 ? client.mySeat : mySeat) << watch;
}

} // namespace

class SeatRulesTest : public QObject {
    Q_OBJECT
private slots:
    void click_data();
    void click();
};

void SeatRulesTest::click_data() {
    // Seven inputs come first, then five expected parts of the outcome; turnChanges writes the
    // changes column, and an empty string there means the turn state is left as it was.
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("mySeat");
    QTest::addColumn<bool>("gameOn");
    QTest::addColumn<bool>("changing");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<int>("t");
    QTest::addColumn<SeatClick>("expectedClick");
    QTest::addColumn<QString>("expectedSteps");
    QTest::addColumn<QString>("expectedChanges");
    QTest::addColumn<int>("expectedMySeat");
    QTest::addColumn<int>("expectedWatch");

    // A spectator during a game only watches, whatever is pending; before a game it picks.
    addClick("spectator watches", {.seat = 5, .table = "31=22", .turn = "skip"}, 2,
             SeatClick::Watch, "show 2", "", -1, 2);
    addClick("spectator: no seat 4", {.seat = 5}, 4, SeatClick::Ignored, "");
    addClick("spectator before a game picks", {.seat = 5, .gameOn = false}, 1, SeatClick::PickSeat,
             "seat 1 | prompt off | start position | seat taken", "", 1);
    // Seats 4 and -1 are refused; the second row shows that a pending 31=22 is not acknowledged on
    // such a click, unlike the rows that follow.
    addClick("no such seat", {}, 4, SeatClick::Ignored, "");
    addClick("no such seat, trident stays", {.table = "31=22"}, -1, SeatClick::Ignored, "");

    // A freshly played Trident or Strike is acknowledged first, whatever the click does next,
    // even when the click itself is refused.
    addClick("trident acknowledged, turn passed", {.table = "31=22,32=1"}, 3, SeatClick::PassTurn,
             "31=-22 | publish 31 | 33=4 | publish 33 | refill");
    // The acknowledgment writes slot 31 negated (23 becomes -23) and publishes it; it runs even
    // though the click on the partner's seat 3 is then refused.
    addClick("strike acknowledged, partner refused", {.table = "31=23,41=1", .turn = "exchange=1"},
             3, SeatClick::Ignored, "31=-23 | publish 31");
    // Slot 31 is already negative, so there is no acknowledgment step; passing the turn writes
    // slot 33 as the clicked seat plus one, here 2 + 1 = 3.
    addClick("acknowledged strike stays", {.table = "31=-23"}, 2, SeatClick::PassTurn,
             "33=3 | publish 33 | refill");

    // The harvesting player's own seat ends the hand-out, before any target.
    addClick("harvest ended", {.seat = 4, .mySeat = 1, .turn = "harvest=1 mode=34"}, 1,
             SeatClick::EndHarvest,
             "seat 1 | hide marker | refill | say:Take another turn. | show 1", "mode=0 harvest=5");
    // With Spite also pending, the harvest ends first and skip is left as it is; only harvest
    // changes, since mode was already 0 here.
    addClick("harvest end before spite", {.seat = 4, .mySeat = 1, .turn = "harvest=1 skip"}, 1,
             SeatClick::EndHarvest,
             "seat 1 | hide marker | refill | say:Take another turn. | show 1", "harvest=5");
    // A seat other than the harvester's falls through to passing the turn: t = 2 writes 33=3.
    addClick("another seat during a harvest passes the turn",
             {.seat = 4, .mySeat = 1, .turn = "harvest=1 mode=33"}, 2, SeatClick::PassTurn,
             "33=3 | publish 33 | refill");

    // "Hera's Spite": any seat, the own one too, before an exchange rival or a seat choice.
    addClick("spite on the own seat", {.turn = "skip"}, 0, SeatClick::SpiteTarget,
             "place 0:0 | 38=1 | publish 38 | refill | say:Now, take another turn.", "skip=0");
    // Spite comes before the exchange, and the exchange stays pending, since only skip=0 is
    // listed; slot 38 gets the target plus one, 3 + 1 = 4.
    addClick("spite before the exchange", {.table = "41=0", .turn = "skip exchange=1"}, 3,
             SeatClick::SpiteTarget,
             "place 0:0 | 38=4 | publish 38 | refill | say:Now, take another turn.", "skip=0");
    // Spite is handled before a seat is picked, and mySeat stays 0 because no seat is taken.
    addClick("spite before picking a seat", {.gameOn = false, .turn = "skip"}, 2,
             SeatClick::SpiteTarget,
             "place 0:0 | 38=3 | publish 38 | refill | say:Now, take another turn.", "skip=0");

    // "Hermes' Exchange": the rival's hand is shown, the others are told.
    addClick("exchange rival", {.seat = 1, .mySeat = 1, .table = "41=1", .turn = "exchange=1"}, 0,
             SeatClick::ExchangeRival,
             "say:Double click on a card to send it to yourself. | marker 37 | seat 0 | "
             "[speak=Bob is viewing Ann's hand.] | show 0",
             "mode=37 exchange=2 viewAccept=1");
    // Viewing one's own hand has no speak step, unlike the rival's row above, where Bob (seat 1)
    // views Ann's (seat 0).
    addClick("exchange with the own hand tells nobody",
             {.seat = 1, .mySeat = 1, .table = "41=1", .turn = "exchange=1"}, 1,
             SeatClick::ExchangeRival,
             "say:Double click on a card to send it to yourself. | marker 37 | seat 1 | show 1",
             "mode=37 exchange=2 viewAccept=1");
    // Seat 3 is seat 1's partner (1 + 2), refused while rivalry is on; the next row allows it with
    // rivalry off.
    addClick("exchange: partner refused in rivalry",
             {.seat = 1, .mySeat = 1, .table = "41=1", .turn = "exchange=1"}, 3, SeatClick::Ignored,
             "");
    addClick("exchange: partner allowed in cooperation",
             {.seat = 1, .rivalry = false, .table = "41=1", .turn = "exchange=1"}, 3,
             SeatClick::ExchangeRival,
             "say:Double click on a card to send it to yourself. | marker 37 | seat 3 | "
             "[speak=Bob is viewing Dan's hand.] | show 3",
             "mode=37 exchange=2 viewAccept=1");
    // With Hades' Underworld also pending (viewAccept -1), the exchange still goes first but uses
    // marker 36 instead of 37 and sets viewAccept to 0 rather than 1; underworld stays set.
    addClick("exchange before burying",
             {.table = "41=0", .turn = "exchange=1 underworld viewAccept=-1"}, 1,
             SeatClick::ExchangeRival,
             "say:Double click on a card to send it to yourself. | marker 36 | seat 1 | "
             "[speak=Ann is viewing Bob's hand.] | show 1",
             "mode=36 exchange=2 viewAccept=0");

    // "Hades' Underworld": the first click shows the rival, the next one ends it.
    addClick("underworld rival", {.table = "41=0", .turn = "underworld viewAccept=-1"}, 1,
             SeatClick::UnderworldView, "seat 1 | [speak=Ann is viewing Bob's hand.] | show 1",
             "viewAccept=0");
    // Seat 2 is seat 0's partner, so the click is refused and nothing changes.
    addClick("underworld: partner refused", {.table = "41=0", .turn = "underworld viewAccept=-1"},
             2, SeatClick::Ignored, "");
    // viewAccept 0 marks the rival as already shown, so this click ends the Underworld; with slot
    // 41 at 0 the steps return to seat 0 whatever seat was clicked.
    addClick("underworld ended", {.seat = 1, .table = "41=0", .turn = "underworld viewAccept=0"}, 0,
             SeatClick::UnderworldEnd, "seat 0 | refill | say:Take another turn. | show 0",
             "underworld=0 viewAccept=-1");
    // Seat 2, the partner of seat 0, cannot end it even though seat 1 is the one clicking.
    addClick("underworld not ended by the partner",
             {.seat = 1, .table = "41=0", .turn = "underworld viewAccept=0"}, 2, SeatClick::Ignored,
             "");
    addClick("underworld ended by any other seat",
             {.seat = 1, .table = "41=0", .turn = "underworld viewAccept=0"}, 3,
             SeatClick::UnderworldEnd, "seat 0 | refill | say:Take another turn. | show 0",
             "underworld=0 viewAccept=-1");

    // Picking a seat: before a game (the pieces at the start) or while changing seats.
    addClick("seat before a game", {.gameOn = false}, 1, SeatClick::PickSeat,
             "seat 1 | prompt off | start position | seat taken", "", 1);
    // Unlike a pick before a game there is no start position step, and the new seat is shown at
    // once.
    addClick("seat change during a game", {.changing = true}, 2, SeatClick::PickSeat,
             "seat 2 | prompt off | seat taken | show 2", "", 2);

    // Passing the turn: to anybody, the own seat too.
    addClick("turn passed", {.seat = 1, .mySeat = 1}, 3, SeatClick::PassTurn,
             "33=4 | publish 33 | refill");
    // Clicking one's own seat still passes the turn: 2 + 1 gives 33=3.
    addClick("turn passed to the own seat", {.seat = 2, .mySeat = 2}, 2, SeatClick::PassTurn,
             "33=3 | publish 33 | refill");
}

void SeatRulesTest::click() {
    QFETCH(int, seat);
    QFETCH(int, mySeat);
    QFETCH(bool, gameOn);
    QFETCH(bool, changing);
    QFETCH(bool, rivalry);
    QFETCH(QString, table);
    QFETCH(QString, turn);
    QFETCH(int, t);
    QFETCH(SeatClick, expectedClick);
    QFETCH(QString, expectedSteps);
    QFETCH(QString, expectedChanges);
    QFETCH(int, expectedMySeat);
    QFETCH(int, expectedWatch);

    // The context is rebuilt for each row; names from seatNames() supply the names in the speak
    // steps, with Ann at seat 0, Bob at 1 and Dan at 3.
    SeatContext context;
    context.seat = seat;
    context.mySeat = mySeat;
    context.gameOn = gameOn;
    context.changingSeat = changing;
    context.rivalry = rivalry;
    context.hands = slotTable(table);
    context.turn = turnOf(turn);
    context.names = seatNames();
    // A single call gives the whole outcome: the case taken, the ordered steps, the new turn state
    // and the seats.
    const SeatOutcome outcome = clickSeat(context, t);
    QCOMPARE(outcome.click, expectedClick);
    QCOMPARE(describe(outcome.steps), expectedSteps);
    // The turn state before the click is compared with the outcome's, so only the fields the click
    // changed show up.
    QCOMPARE(turnChanges(context.turn, outcome.turn), expectedChanges);
    QCOMPARE(outcome.mySeat, expectedMySeat);
    QCOMPARE(outcome.watchSeat, expectedWatch);
}

// No QApplication is made: the rule and its helpers run without one.
QTEST_APPLESS_MAIN(SeatRulesTest)
#include "tst_seatrules.moc"
