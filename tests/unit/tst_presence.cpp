#include "game/presence.h"

#include <QTest>

using namespace omens;
using namespace omens::presence;

namespace {

constexpr qint64 kGone = 60000;

// A four-player game in which this client plays `seat`.
SeatWatch::Self at(int seat, int toAct) {
    SeatWatch::Self self;
    self.seat = seat;
    self.inPlay = {true, true, true, true};
    self.toAct = toAct;
    return self;
}

int plays(int seat) {
    return 1 << (kPlaysShift + seat);
}
int standsIn(int seat) {
    return 1 << (kStandsInShift + seat);
}

} // namespace

class PresenceTest : public QObject {
    Q_OBJECT
private slots:
    void oneClientStandsInForASeatThatLeft_data();
    void oneClientStandsInForASeatThatLeft();
    void aStandInKeepsTheSeatUntilItsPersonIsBack();
    void twoThatTookTheSeatAtOnceLeaveItToTheLower();
    void anEarlierVersionIsNeverStoodInFor();
    void theDealPassesOnceAndStaysPassed();
    void nobodyIsJudgedByASilenceThisClientDidNotHear();
};

void PresenceTest::oneClientStandsInForASeatThatLeft_data() {
    QTest::addColumn<int>("me");
    QTest::addColumn<int>("toAct");
    QTest::addColumn<bool>("standsIn");
    // Red (2) left; Yellow, Blue and Green are there. Only Yellow, the lowest, plays Red, and only
    // once Red is to act.
    QTest::newRow("Yellow, Red to act") << 0 << 2 << true;
    QTest::newRow("Blue, Red to act") << 1 << 2 << false;
    QTest::newRow("Green, Red to act") << 3 << 2 << false;
    QTest::newRow("Yellow, Green to act") << 0 << 3 << false;
    QTest::newRow("Yellow, turn not known") << 0 << -1 << false;
}

// Every client that is there says so each pulse; Red has said nothing for longer than the time.
void PresenceTest::oneClientStandsInForASeatThatLeft() {
    QFETCH(int, me);
    QFETCH(int, toAct);
    QFETCH(bool, standsIn);
    SeatWatch watch(kGone);
    watch.restart(0);
    watch.heard(2, plays(2), 1000); // Red's last word
    for (qint64 t = 0; t <= 2 * kGone; t += watch.pulseMs())
        for (int seat : {0, 1, 3})
            if (seat != me) watch.heard(seat, plays(seat) | (seat == 0 ? kDeals : 0), t);
    const qint64 now = 2 * kGone;
    QVERIFY(!watch.present(2, now));
    QVERIFY(watch.present(me == 1 ? 3 : 1, now));
    SeatWatch::Self self = at(me, toAct);
    self.deals = me == 0;
    const SeatWatch::Decision d = watch.decide(self, now);
    QCOMPARE(d.standIn[2], standsIn);
    QCOMPARE(d.standIn[0] || d.standIn[1] || d.standIn[3], false);
    // The dealer (Yellow) is there: the deal stays where it is.
    QCOMPARE(d.deal, me == 0);
}

void PresenceTest::aStandInKeepsTheSeatUntilItsPersonIsBack() {
    SeatWatch watch(kGone);
    watch.restart(0);
    const qint64 now = 2 * kGone;
    watch.heard(1, plays(1), now);
    SeatWatch::Self self = at(0, 3); // Green is no longer to act: the seat stays played
    self.standingIn[2] = true;
    QVERIFY(watch.decide(self, now).standIn[2]);
    QVERIFY(!watch.decide(self, now).back[2]);
    // Red's person says it is there again (a new client at Red).
    watch.heard(2, plays(2), now + 10);
    const SeatWatch::Decision d = watch.decide(self, now + 20);
    QVERIFY(!d.standIn[2]);
    QVERIFY(d.back[2]);
    // A computer standing in says so too, but that is no person.
    SeatWatch other(kGone);
    other.restart(0);
    other.heard(2, kStandIn | standsIn(2), now);
    QVERIFY(!other.present(2, now));
}

void PresenceTest::twoThatTookTheSeatAtOnceLeaveItToTheLower() {
    SeatWatch watch(kGone);
    watch.restart(0);
    const qint64 now = 2 * kGone;
    // Yellow (0) says it plays Red; Blue also plays Red.
    watch.heard(0, plays(0) | standsIn(2) | kDeals, now);
    SeatWatch::Self blue = at(1, 2);
    blue.standingIn[2] = true;
    QVERIFY(!watch.decide(blue, now).standIn[2]);
    QVERIFY(!watch.decide(blue, now).back[2]);
    // Green sees Blue's claim only: it never starts one of its own.
    SeatWatch green(kGone);
    green.restart(0);
    green.heard(1, plays(1) | standsIn(2), now);
    QVERIFY(!green.decide(at(3, 2), now).standIn[2]);
    // Yellow, hearing Blue's, keeps its own.
    SeatWatch yellow(kGone);
    yellow.restart(0);
    yellow.heard(1, plays(1) | standsIn(2), now);
    SeatWatch::Self self = at(0, 2);
    self.standingIn[2] = true;
    self.deals = true;
    QVERIFY(yellow.decide(self, now).standIn[2]);
}

// A client of the earlier version never says it is there: its lines are all there is. It is
// never taken for gone, however long it waits for its turn.
void PresenceTest::anEarlierVersionIsNeverStoodInFor() {
    SeatWatch watch(kGone);
    watch.restart(0);
    watch.heard(2, std::nullopt, 500); // Red plays a card
    for (qint64 t = 0; t <= 3 * kGone; t += watch.pulseMs())
        watch.heard(1, plays(1), t);
    const qint64 now = 3 * kGone;
    QVERIFY(watch.legacy(2, now));
    QVERIFY(!watch.decide(at(0, 2), now).standIn[2]);
    // Another seat's lines between its presence lines are no sign of an earlier version.
    QVERIFY(!watch.legacy(1, now));
    watch.heard(1, std::nullopt, now);
    QVERIFY(!watch.legacy(1, now + 3 * watch.pulseMs()));
    // A client of this version that comes to Red is judged as any other.
    watch.heard(2, plays(2), now);
    QVERIFY(!watch.legacy(2, now + 1));
}

void PresenceTest::theDealPassesOnceAndStaysPassed() {
    SeatWatch watch(kGone);
    watch.restart(0);
    watch.heard(0, plays(0) | kDeals, 1000); // the dealer's last word
    for (qint64 t = 0; t <= 2 * kGone; t += watch.pulseMs()) {
        watch.heard(1, plays(1), t);
        watch.heard(2, plays(2), t);
        watch.heard(3, plays(3), t);
    }
    qint64 now = 2 * kGone;
    QVERIFY(!watch.dealerPresent(now));
    // Blue is the lowest seat there: it deals (and plays Yellow when Yellow is to act).
    SeatWatch::Decision d = watch.decide(at(1, 0), now);
    QVERIFY(d.deal);
    QVERIFY(d.standIn[0]);
    // Green does neither.
    d = watch.decide(at(3, 0), now);
    QVERIFY(!d.deal);
    QVERIFY(!d.standIn[0]);

    // Yellow's dealer comes back (it would deal again); it hears Blue, who took the deal over.
    SeatWatch back(kGone);
    back.restart(now);
    back.heard(1, plays(1) | standsIn(0) | kDeals | kTookDeal, now + 100);
    SeatWatch::Self yellow = at(0, 2);
    yellow.deals = true;
    QVERIFY(!back.decide(yellow, now + 200).deal);
    // A Yellow seat that has not taken up its deal yet learns the same, and only from a client
    // that took the deal over: a dealer's word alone (its own earlier self) is none.
    QVERIFY(back.dealTakenOver(now + 200));
    QVERIFY(!back.dealTakenOver(now + 200 + kGone + 1));
    SeatWatch plain(kGone);
    plain.heard(2, plays(2) | kDeals, now);
    QVERIFY(!plain.dealTakenOver(now + 100));
    // Blue, hearing the old dealer say it deals, keeps dealing.
    watch.heard(0, plays(0) | kDeals, now + 100);
    SeatWatch::Self blue = at(1, 2);
    blue.deals = true;
    blue.tookDeal = true;
    QVERIFY(watch.decide(blue, now + 200).deal);
}

void PresenceTest::nobodyIsJudgedByASilenceThisClientDidNotHear() {
    SeatWatch watch(kGone);
    watch.restart(0);
    // Nothing heard at all, but not for the whole time yet.
    QVERIFY(watch.present(2, kGone - 1));
    QVERIFY(watch.dealerPresent(kGone - 1));
    QVERIFY(!watch.decide(at(1, 2), kGone - 1).standIn[2]);
    QVERIFY(!watch.decide(at(1, 2), kGone - 1).deal);
    // Then the relay was away, or the relay forgot this client: it listens anew.
    QVERIFY(!watch.present(2, kGone + 1));
    watch.restart(kGone + 1);
    QVERIFY(watch.present(2, 2 * kGone));
    QVERIFY(!watch.decide(at(1, 2), 2 * kGone).standIn[2]);
}

QTEST_GUILESS_MAIN(PresenceTest)
#include "tst_presence.moc"
