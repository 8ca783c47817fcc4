#include "bot/lookahead.h"
#include "bot/strategy.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/geometry.h"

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
    void planAheadFindsTheRightCard_data();
    void planAheadFindsTheRightCard();
    void hardKeepsTheCardForTheExactTempleEntry();
    void everyGraceHasAUse();
    void afterPlanCarriesOutTheGraces();
    void planAheadKeepsToItsTime();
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

// Green's temple is complete, three of Blue's columns stand in Blue's temple and the fourth on
// `blueLast`; Blue holds `blueHand`. Yellow to play with `moved` and `hand`.
Position blueAboutToWin(int blueLast, std::initializer_list<int> blueHand,
                        std::initializer_list<std::pair<int, int>> moved,
                        std::initializer_list<int> hand) {
    Position p = yellowToPlay(moved, hand);
    for (int i = 0; i < 3; ++i)
        p.balls[size_t(5 + i)] = firstTempleCell(1) + i;
    p.balls[8] = blueLast;
    for (int i = 0; i < 4; ++i)
        p.balls[size_t(13 + i)] = firstTempleCell(3) + i;
    p.home[3] = true;
    int place = 1;
    for (int card : blueHand)
        p.hands[size_t(handSlot(1, place++))] = card;
    return p;
}

void TestStrategy::planAheadFindsTheRightCard_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("ball"); // the column moved (0: any rival column, sent back to start)
    QTest::addColumn<int>("cell"); // where it ends

    // Blue's last column stands two cells before its hearth and Blue holds the 5 that takes it
    // onto its temple's last free cell: only Yellow's 5, a hit, keeps Blue from winning.
    QTest::newRow("a hit that wins the race")
        << blueAboutToWin(13, {5, 9}, {{4, 8}, {1, 40}}, {5, 10, 4}) << 5 << 4 << 13;
    // The rivals need only Blue's last column home. Hestia would bring Yellow's column from its
    // entry to its hearth, the most a card does all game, but Blue would win at once: Ares'
    // Attack goes to the rivals (onto the last column, or a column out of a temple).
    QTest::newRow("a Grace kept for the rival's last column")
        << blueAboutToWin(13, {5}, {{4, 3}}, {AresAttack, HestiasHearth, 9}) << int(AresAttack) << 0
        << 0;
}

// The levels that look ahead find what the position asks for, whatever the deal of the cards
// nobody has seen.
void TestStrategy::planAheadFindsTheRightCard() {
    QFETCH(Position, position);
    QFETCH(int, card);
    QFETCH(int, ball);
    QFETCH(int, cell);
    for (const Level level : {Level::Normal, Level::Hard}) {
        for (quint64 seed : {1ULL, 2ULL, 3ULL}) {
            std::mt19937_64 random(seed);
            StrategyOptions options{level};
            options.budgetMs = 0;
            const Plan plan = choosePlan(position, options, random);
            const QByteArray where = QByteArray(level == Level::Hard ? "hard" : "normal") +
                                     ", seed " + QByteArray::number(seed);
            QVERIFY2(plan.card == card, where + ": played " + QByteArray::number(plan.card));
            QVERIFY2(!plan.drops.empty(), where);
            const int moved = plan.drops.front().ball;
            if (ball == 0) {
                QVERIFY2(seatOfBall(moved) % 2 == 1, where);
                QCOMPARE(plan.after[size_t(moved)], startCellOfBall(moved));
                continue;
            }
            QVERIFY2(moved == ball, where);
            QCOMPARE(plan.after[size_t(ball)], cell);
        }
    }
}

// Three of Yellow's columns stand in the temple and the fourth nine cells before its hearth:
// the temple's front cell is three steps past the hearth. With 4, 5 and 7 in hand, the 5 or the
// 7 now leaves the other for the exact entry next turn; the 4 leaves it needing a 9.
void TestStrategy::hardKeepsTheCardForTheExactTempleEntry() {
    const Position p = yellowToPlay({{1, 69}, {2, 70}, {3, 71}, {4, 57}}, {4, 7, 5});
    for (quint64 seed : {1ULL, 2ULL, 3ULL}) {
        std::mt19937_64 random(seed);
        StrategyOptions options{Level::Hard};
        options.budgetMs = 0;
        const Plan plan = choosePlan(p, options, random);
        QVERIFY2(plan.card == 5 || plan.card == 7, QByteArray::number(plan.card));
        QCOMPARE(plan.drops.front().ball, 4);
        QCOMPARE(plan.after[4], 57 + plan.card);
    }
}

// A table where every Grace has something to do: each is offered with a use of its own, not
// only as a card thrown onto the pile (a Grace without its unit would have none).
void TestStrategy::everyGraceHasAUse() {
    for (int card = kFirstGrace; card <= kLastGrace; ++card) {
        // Yellow's columns on 20 and 40, Blue's ahead of them on 24 and 44, Red's on 30 and
        // Green's on 50; every seat holds cards, and an Omen lies on the pile for the Forge.
        Position p =
            yellowToPlay({{1, 20}, {2, 40}, {5, 24}, {6, 44}, {9, 30}, {13, 50}}, {card, 3, 7});
        p.hands[size_t(handSlot(1, 1))] = 9;
        p.hands[size_t(handSlot(1, 2))] = 10;
        p.hands[size_t(handSlot(2, 1))] = 5;
        p.hands[size_t(handSlot(3, 1))] = 4;
        p.hands[Discard] = 6;
        p.hands[DiscardSeat] = 3;
        bool used = false;
        for (const Plan &plan : rankedPlans(p))
            used = used || (plan.kind == Plan::Kind::Card && plan.card == card && plan.place == 1 &&
                            !plan.withoutEffect);
        QVERIFY2(used, qPrintable(cardName(card)));
    }
}

// The table the search plays on is the table the rules make: the Forge takes the Omen back,
// a Spite names who skips, a Kiss is answered, the buried cards leave the rival's hand, an
// exchange swaps one card each way and a harvest gives each seat one card.
void TestStrategy::afterPlanCarriesOutTheGraces() {
    const auto none = [] { return 0; };
    Position p = yellowToPlay({}, {HephaestusForge, 4, AthenasDefense});
    p.hands[Discard] = 7;
    p.hands[DiscardSeat] = 1;
    Plan forge;
    forge.kind = Plan::Kind::Card;
    forge.place = 1;
    forge.card = HephaestusForge;
    Position q = afterPlan(p, forge, none);
    QCOMPARE(q.hands[size_t(handSlot(0, 1))], 7);
    QCOMPARE(q.hands[Discard], int(HephaestusForge));

    Plan spite = forge;
    spite.card = HerasSpite;
    spite.targetSeat = 3;
    p.hands[size_t(handSlot(0, 1))] = HerasSpite;
    q = afterPlan(p, spite, none);
    QCOMPARE(q.hands[Skip], 4);
    QCOMPARE(q.hands[size_t(handSlot(0, 1))], 0);

    Plan defence = forge;
    defence.place = 3;
    defence.card = AthenasDefense;
    q = afterPlan(p, defence, none);
    QCOMPARE(q.defended, (std::array<bool, 4>{true, false, false, false}));

    // The Kiss: the 4 goes to Red, Red answers with its 10 (what helps Yellow most).
    p = yellowToPlay({{1, 20}}, {AphroditesKiss, 4});
    p.hands[size_t(handSlot(2, 1))] = 2;
    p.hands[size_t(handSlot(2, 2))] = 10;
    Plan kiss = forge;
    kiss.card = AphroditesKiss;
    kiss.sendPlace = 2;
    q = afterPlan(p, kiss, none);
    QCOMPARE(q.hands[size_t(handSlot(2, 3))], 4);
    QCOMPARE(q.hands[size_t(handSlot(2, 2))], 0);
    QCOMPARE(q.hands[size_t(handSlot(0, 1))], 10);

    // Hades buries Blue's two cards; Hermes swaps Blue's 9 for Yellow's 1.
    p = yellowToPlay({}, {HadesUnderworld, 1});
    p.hands[size_t(handSlot(1, 1))] = 9;
    p.hands[size_t(handSlot(1, 2))] = ZeusStrike;
    Plan hades = forge;
    hades.card = HadesUnderworld;
    hades.targetSeat = 1;
    hades.buryPlaces = {1, 2};
    q = afterPlan(p, hades, none);
    QCOMPARE(q.hands[size_t(handSlot(1, 1))] + q.hands[size_t(handSlot(1, 2))], 0);
    QCOMPARE(q.hands[DiscardSeat], 1);
    Plan hermes = hades;
    hermes.card = HermesExchange;
    hermes.buryPlaces.clear();
    hermes.takePlace = 1;
    hermes.givePlace = 2;
    p.hands[size_t(handSlot(0, 1))] = HermesExchange;
    q = afterPlan(p, hermes, none);
    QCOMPARE(q.hands[size_t(handSlot(0, 2))], 9);
    QCOMPARE(q.hands[size_t(handSlot(1, 1))], 1);

    // Demeter: four cards from the deck, one to each seat's first free place.
    p = yellowToPlay({}, {DemetersHarvest});
    int next = 0;
    const std::array deck{10, 3, 5, 6};
    Plan harvest = forge;
    harvest.card = DemetersHarvest;
    q = afterPlan(p, harvest, [&] { return deck[size_t(next++)]; });
    QCOMPARE(next, 4);
    std::array<int, 4> got{};
    for (int s = 0; s < 4; ++s)
        got[size_t(s)] = q.hands[size_t(handSlot(s, 1))];
    std::sort(got.begin(), got.end());
    QCOMPARE(got, (std::array<int, 4>{3, 5, 6, 10}));
    for (int place = 1; place <= kHarvestCards; ++place)
        QCOMPARE(q.hands[size_t(harvestSlot(place))], 0);

    // What nobody has seen: the decks less every card in a hand and the top of the pile.
    p = yellowToPlay({}, {10, 10, AresAttack});
    p.hands[Discard] = 10;
    const std::vector<int> unseen = unseenCards(p);
    QCOMPARE(unseen.size(), size_t(2 * 52 + 14 - 4));
    QCOMPARE(std::count(unseen.begin(), unseen.end(), 10), 2 * 16 - 3);
    QCOMPARE(std::count(unseen.begin(), unseen.end(), int(AresAttack)), 0);
}

// The search stops at its time, however many deals it was given: the pace of the game holds
// on a slow machine too. One deal is always played.
void TestStrategy::planAheadKeepsToItsTime() {
    // Columns out on the track for both pairs and full hands: many choices, each played out.
    Position p = yellowToPlay({{1, 20}, {2, 45}, {5, 30}, {9, 50}, {13, 60}, {14, 3}},
                              {3, 5, 7, AresAttack, 10});
    for (int s = 1; s < 4; ++s)
        for (int place = 1; place <= 5; ++place)
            p.hands[size_t(handSlot(s, place))] = place + s;
    for (int round = 0; round < 3; ++round) {
        std::mt19937_64 random(round);
        StrategyOptions options{Level::Hard};
        options.deals = 100000;
        options.budgetMs = 40;
        QElapsedTimer timer;
        timer.start();
        const Plan plan = choosePlan(p, options, random);
        const qint64 ms = timer.elapsed();
        QCOMPARE(plan.kind, Plan::Kind::Card);
        // One deal past the time at most (under the sanitizers a deal takes a while itself).
        QVERIFY2(ms >= 40 && ms < 40 + 400, qPrintable(QString::number(ms)));
    }
}

QTEST_GUILESS_MAIN(TestStrategy)
#include "tst_strategy.moc"
