#include "game/catalogue.h"
#include "game/cells.h"
#include "game/geometry.h"
#include "game/strategy.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

using namespace omens;

namespace {

// Four players in rivalry, Yellow to play, every column at its start unless moved, and
// Yellow's hand as given (places 1..).
Position yellowToPlay(std::initializer_list<std::pair<int, int>> moved,
                      std::initializer_list<int> hand) {
    Position p;
    for (int k = 1; k <= kBallCount; ++k)
        p.balls[size_t(k)] = startCellOfBall(k);
    for (const auto &[ball, cell] : moved)
        p.balls[size_t(ball)] = cell;
    int place = 1;
    for (int card : hand)
        p.hands[size_t(handSlot(0, place++))] = card;
    return p;
}

// Cooperation (two players) or solitaire, Yellow to play, with the heroes given still at the
// board's edge.
Position togetherToPlay(int players, std::initializer_list<std::pair<int, int>> moved,
                        std::initializer_list<int> hand, std::initializer_list<int> heroes) {
    Position p = yellowToPlay(moved, hand);
    p.players = players;
    p.rivalry = false;
    for (int h : heroes)
        p.hands[size_t(heroSlot(h))] = kFirstHero + h;
    return p;
}

bool sameColourShares(const BallTable &balls) {
    for (int k = 1; k <= kBallCount; ++k)
        for (int j = k + 1; j <= 4 * seatOfBall(k) + 4; ++j)
            if (balls[size_t(k)] > 0 && balls[size_t(k)] == balls[size_t(j)]) return true;
    return false;
}

// A table reached in play: every piece on its own start cell, on a track cell or in its own
// lane, never two on one cell; hands of random cards; sometimes fewer players or cooperation.
Position randomPosition(std::mt19937_64 &random) {
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Position p;
    const int shape = pick(0, 5);
    p.players = shape <= 2 ? 4 : shape == 3 ? 3 : shape == 4 ? 2 : 1;
    p.rivalry = p.players >= 3 || (p.players == 2 && pick(0, 1) == 0);
    for (int k = 1; k <= kBallCount; ++k) {
        const int t = seatOfBall(k);
        for (;;) {
            const int where = pick(0, 9);
            const int cell = where < 3   ? startCellOfBall(k)
                             : where < 5 ? pick(laneEnd(t), laneEntrance(t))
                                         : pick(1, kTrackCells);
            if (whoCell(p.balls, cell) == 0) {
                p.balls[size_t(k)] = cell;
                break;
            }
        }
    }
    for (int s = 0; s < 4; ++s) {
        int inTemple = 0;
        for (int k = 4 * s + 1; k <= 4 * s + 4; ++k)
            inTemple += p.balls[size_t(k)] >= laneEnd(s) && p.balls[size_t(k)] <= lastTempleCell(s);
        p.home[size_t(s)] = inTemple == 4;
        p.defended[size_t(s)] = pick(0, 9) == 0;
        const int cards = pick(0, 6);
        for (int place = 1; place <= cards; ++place)
            p.hands[size_t(handSlot(s, place))] = pick(0, 3) == 0 ? pick(11, 24) : pick(1, 10);
        if (pick(0, 1) == 0) p.hands[size_t(heroSlot(s))] = kFirstHero + s;
    }
    p.hands[Discard] = pick(0, 24);
    p.hands[DiscardSeat] = pick(0, 3);
    p.hands[Skip] = pick(0, 7) == 0 ? pick(1, 4) : 0;
    const std::array<int, 4> seats{0, 1, 3, 0};
    p.seat = p.players == 4   ? pick(0, 3)
             : p.players == 1 ? 0
                              : seats[size_t(pick(0, p.players - 1))];
    return p;
}

bool samePlan(const Plan &a, const Plan &b) {
    return a.kind == b.kind && a.place == b.place && a.card == b.card && a.drops == b.drops &&
           a.targetSeat == b.targetSeat && a.takePlace == b.takePlace &&
           a.givePlace == b.givePlace && a.buryPlaces == b.buryPlaces &&
           a.sendPlace == b.sendPlace && a.heroValue == b.heroValue;
}

} // namespace

class TestStrategy : public QObject {
    Q_OBJECT

private slots:
    void choosesTheStrongMove_data();
    void choosesTheStrongMove();
    void cooperation_data();
    void cooperation();
    void aresGoesForTheRivalNearestHome();
    void greedyPlaysTheFirstCardThatMoves();
    void plansAreWhatTheRulesDo();
    void sameSeedSameChoice();
    void harvestAndSending();
};

void TestStrategy::choosesTheStrongMove_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("ball");
    QTest::addColumn<int>("cell");

    // Yellow on 8: an Omen 5 hits Blue's column two cells before its hearth, an Omen 3 only
    // walks on.
    QTest::newRow("hit on a rival near home")
        << yellowToPlay({{4, 8}, {5, 13}}, {3, 5}) << 5 << 4 << 13;
    // Everything at the start: only the 10 does anything.
    QTest::newRow("out with a 10") << yellowToPlay({{4, 78}}, {3, 7, 10}) << 10 << 0 << 2;
    // Two cells before the hearth: a 7 ends on the temple's third cell, a 9 would run past the
    // lane and round again.
    QTest::newRow("into the lane exactly") << yellowToPlay({{4, 64}}, {9, 7}) << 7 << 4 << 70;
    // With two columns at the back of the temple the lane has room for four: the 5 fits, the
    // 7 would overshoot.
    QTest::newRow("into a lane half full")
        << yellowToPlay({{1, 69}, {2, 70}, {4, 64}}, {7, 5}) << 5 << 4 << 72;
}

void TestStrategy::choosesTheStrongMove() {
    QFETCH(Position, position);
    QFETCH(int, card);
    QFETCH(int, ball);
    QFETCH(int, cell);
    std::mt19937_64 random(7);
    const Plan plan = choosePlan(position, {Level::Hard}, random);
    QCOMPARE(plan.kind, Plan::Kind::Card);
    QCOMPARE(plan.card, card);
    QCOMPARE(position.hands[size_t(handSlot(0, plan.place))], card);
    QCOMPARE(plan.drops.size(), size_t(1));
    if (ball == 0) {
        // Any own column will do, as long as one comes out onto the entry cell.
        ball = plan.drops.front().ball;
        QCOMPARE(seatOfBall(ball), 0);
    }
    QCOMPARE(plan.drops.front().ball, ball);
    QCOMPARE(plan.after[size_t(ball)], cell);
    if (position.balls[5] == 13) QCOMPARE(plan.after[5], startCellOfBall(5));
}

void TestStrategy::cooperation_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<int>("card"); // a hero: its card
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("ball");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("hitBall"); // a column sent to its hearth by the move, 0 for none

    // Yellow on 35, Blue five cells ahead on 40: the 5 moves Yellow on and sends Blue to its
    // hearth, from where one card takes it into its temple.
    QTest::newRow("a hit sends a column home")
        << togetherToPlay(2, {{4, 35}, {5, 40}}, {3, 5}, {}) << 5 << 5 << 4 << 40 << 5;
    // One column at the back of the temple: the next belongs beside it, so the 5 from the
    // hearth, not the 3 that would stop on the temple's front cell and bar the way.
    QTest::newRow("into the temple in order")
        << togetherToPlay(1, {{1, 69}, {4, 66}}, {3, 5}, {}) << 5 << 5 << 4 << 70 << 0;
    // No card left: Red's hero, which Yellow's player also plays, counts as the 6 the column
    // on its hearth needs.
    QTest::newRow("a partner colour's hero")
        << togetherToPlay(2, {{1, 69}, {2, 70}, {3, 71}, {4, 66}}, {}, {2}) << int(kFirstHero + 2)
        << 3 << 4 << 72 << 0;
}

void TestStrategy::cooperation() {
    QFETCH(Position, position);
    QFETCH(int, card);
    QFETCH(int, value);
    QFETCH(int, ball);
    QFETCH(int, cell);
    QFETCH(int, hitBall);
    std::mt19937_64 random(11);
    const Plan plan = choosePlan(position, {Level::Hard}, random);
    QCOMPARE(plan.card, card);
    if (plan.kind == Plan::Kind::Hero)
        QCOMPARE(plan.heroValue, value);
    else
        QCOMPARE(position.hands[size_t(handSlot(0, plan.place))], value);
    QCOMPARE(plan.drops.size(), size_t(1));
    QCOMPARE(plan.drops.front().ball, ball);
    QCOMPARE(plan.after[size_t(ball)], cell);
    if (hitBall != 0) QCOMPARE(plan.after[size_t(hitBall)], hearthCell(seatOfBall(hitBall)));
}

void TestStrategy::aresGoesForTheRivalNearestHome() {
    // Blue has one column in its lane and one on the track, Green one far behind; Yellow's
    // Omen 8 has nothing to move.
    const Position p = yellowToPlay({{5, 83}, {6, 30}, {13, 60}, {4, 78}}, {8, AresAttack});
    std::mt19937_64 random(1);
    const Plan plan = choosePlan(p, {Level::Hard}, random);
    QCOMPARE(plan.card, int(AresAttack));
    QVERIFY((plan.drops == std::vector<Drop>{Drop{5, 0}}));
    QCOMPARE(plan.after[5], startCellOfBall(5));
}

void TestStrategy::greedyPlaysTheFirstCardThatMoves() {
    // The hit of the first test: the baseline plays its first card, the scored player hits.
    const Position p = yellowToPlay({{4, 8}, {5, 13}}, {3, 5});
    std::mt19937_64 random(3);
    const Plan greedy = choosePlan(p, {Level::Greedy}, random);
    const Plan hard = choosePlan(p, {Level::Hard}, random);
    QCOMPARE(greedy.card, 3);
    QCOMPARE(greedy.after[4], 11);
    QCOMPARE(hard.card, 5);
}

void TestStrategy::plansAreWhatTheRulesDo() {
    // Every drop of every plan, carried out as a player's drop is judged, changes the table and
    // ends where the plan said, with no colour stacked and no defended column touched.
    std::mt19937_64 random(20);
    std::vector<qint64> nanos;
    int moved = 0, graces = 0, heroes = 0;
    const std::array levels{Level::Greedy, Level::Easy, Level::Normal, Level::Hard};
    for (int round = 0; round < 1500; ++round) {
        const Position p = randomPosition(random);
        const Level level = levels[size_t(round % 4)];
        QElapsedTimer timer;
        timer.start();
        const Plan plan = choosePlan(p, {level}, random);
        nanos.push_back(timer.nsecsElapsed());

        const QByteArray where = QByteArray("round ") + QByteArray::number(round);
        bool holds = false;
        for (int place = 1; place <= kHandPlaces; ++place)
            holds = holds || p.hands[size_t(handSlot(p.seat, place))] != 0;
        if (plan.kind == Plan::Kind::None) {
            QVERIFY2(!holds || p.hands[Skip] == p.seat + 1, where);
            continue;
        }
        QVERIFY2(p.hands[Skip] != p.seat + 1, where);
        if (plan.kind == Plan::Kind::Card) {
            QVERIFY2(plan.place >= 1 && plan.place <= kHandPlaces, where);
            QCOMPARE(p.hands[size_t(handSlot(p.seat, plan.place))], plan.card);
        } else {
            // Its own hero, or with fewer players one of a colour it plays for.
            const int h = plan.card - kFirstHero;
            QVERIFY2(h == p.seat || p.players == 1 || (p.players == 2 && h == p.seat + 2) ||
                         (p.players == 3 && h == 3 && p.seat == 1),
                     where);
            QCOMPARE(p.hands[size_t(heroSlot(h))], plan.card);
            QVERIFY2(plan.heroValue >= 1 && plan.heroValue <= 10, where);
            ++heroes;
        }
        if (isGrace(plan.card)) ++graces;
        const MoveContext context = moveContextOf(p, plan.card);
        BallTable balls = p.balls;
        for (const Drop &drop : plan.drops) {
            MoveContext now = context;
            now.balls = balls;
            const MoveOutcome outcome = performDrop(now, drop);
            QVERIFY2(!outcome.changes.empty(), where);
            for (const BallChange &change : outcome.changes) {
                QVERIFY2(change.ball == drop.ball || !p.defended[size_t(seatOfBall(change.ball))],
                         where);
                balls[size_t(change.ball)] = change.to;
            }
            QVERIFY2(!sameColourShares(balls), where);
            ++moved;
        }
        QVERIFY2(balls == plan.after, where);
        if (plan.card == HermesExchange) QVERIFY(plan.givePlace != plan.place);
        if (plan.card == AphroditesKiss) QVERIFY(plan.sendPlace != plan.place);
        for (int place : plan.buryPlaces)
            QVERIFY(p.hands[size_t(handSlot(plan.targetSeat, place))] != 0);
    }
    QVERIFY(moved > 500 && graces > 50 && heroes > 0); // the loop saw every kind of plan
    std::sort(nanos.begin(), nanos.end());
    qInfo("choosePlan over %zu positions: median %.2f ms, p99 %.2f ms, max %.2f ms", nanos.size(),
          nanos[nanos.size() / 2] / 1e6, nanos[nanos.size() * 99 / 100] / 1e6, nanos.back() / 1e6);
}

void TestStrategy::sameSeedSameChoice() {
    std::mt19937_64 positions(5);
    int differ = 0;
    for (int round = 0; round < 200; ++round) {
        const Position p = randomPosition(positions);
        std::mt19937_64 a(round), b(round), c(round + 1000);
        const Plan first = choosePlan(p, {Level::Easy}, a);
        const Plan again = choosePlan(p, {Level::Easy}, b);
        QVERIFY(samePlan(first, again));
        differ += samePlan(first, choosePlan(p, {Level::Easy}, c)) ? 0 : 1;
    }
    QVERIFY(differ > 0); // the noise of the easy player does come from the generator
}

void TestStrategy::harvestAndSending() {
    // The harvest: the 10 to Yellow's own seat, the Hestia to Red, the poorest cards to the
    // rivals. Each place goes out once.
    Position p = yellowToPlay({}, {3, 4});
    p.hands[harvestSlot(1)] = 8;
    p.hands[harvestSlot(2)] = HestiasHearth;
    p.hands[harvestSlot(3)] = DionysusStumble;
    p.hands[harvestSlot(4)] = 10;
    std::mt19937_64 random(9);
    const std::array<int, 4> given = chooseHarvest(p, {Level::Hard}, random);
    std::array<int, 4> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (std::array<int, 4>{1, 2, 3, 4}));
    QCOMPARE(p.hands[size_t(harvestSlot(given[0]))] + p.hands[size_t(harvestSlot(given[2]))],
             10 + int(HestiasHearth));

    // A kiss to the partner carries what helps it; an empty hand has nothing to send.
    p = yellowToPlay({}, {8, 1, AresAttack});
    QCOMPARE(chooseCardToSend(p, 2, {Level::Hard}, random), 3);
    QCOMPARE(chooseCardToSend(p, 1, {Level::Hard}, random), 1);
    p = yellowToPlay({}, {});
    QCOMPARE(chooseCardToSend(p, 2, {Level::Hard}, random), 0);
}

QTEST_GUILESS_MAIN(TestStrategy)
#include "tst_strategy.moc"
