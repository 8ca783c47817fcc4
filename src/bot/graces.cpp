// The Grace cards as the computer player sees them, a unit each. The Graces the players carry
// out by hand (Artemis, Dionysus, Poseidon, Zeus) are dragged where the card's text puts a piece;
// the drop itself is judged by the move rules, as a person's would be.
#include "bot/graces.h"

#include "game/catalogue.h"
#include "game/cells.h"
#include "game/modes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace omens::planning {

namespace {

// A rival's column on the track that the Graces may touch: not under "Athena's Defense".
bool rivalOnTrack(const Position &p, int k) {
    const int t = seatOfBall(k);
    return rivalSeats(t, p.seat) && onTrack(p.balls[size_t(k)]) && !p.defended[size_t(t)];
}

// "Ares' Attack": a rival's column, as the rules send it.
void aresOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    for (int k = 1; k <= kBallCount; ++k) {
        if (!rivalSeats(seatOfBall(k), p.seat) || p.defended[size_t(seatOfBall(k))]) continue;
        use.planner.addMove(use.base, AresAttack, {k, 0}, out);
    }
}
constexpr GraceUnit kAres{.card = AresAttack, .worth = 7, .options = aresOptions};

// "Apollo's Chariot": one of the player's columns on the track trades places with a column of
// another colour there.
void apolloOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const BallTable &balls = p.balls;
    for (int k = 1; k <= kBallCount; ++k) {
        if (!onTrack(balls[size_t(k)]) || !controls(p, k)) continue;
        for (int t = 1; t <= kBallCount; ++t)
            if (seatOfBall(t) != seatOfBall(k) && onTrack(balls[size_t(t)]) &&
                !p.defended[size_t(seatOfBall(t))])
                use.planner.addMove(use.base, ApollosChariot, {k, balls[size_t(t)]}, out);
    }
}
constexpr GraceUnit kApollo{
    .card = ApollosChariot, .worth = 5, .movesOwn = true, .options = apolloOptions};

// "Artemis' Hunt": a column jumps onto the first rival ahead of it, when no column of its own
// colour stands between and the rival stands no further than the column's hearth.
void artemisOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const BallTable &balls = p.balls;
    for (int k = 1; k <= kBallCount; ++k) {
        const int c = balls[size_t(k)];
        if (!onTrack(c) || !controls(p, k)) continue;
        const int own = seatOfBall(k);
        for (int step = 1; step < kTrackCells; ++step) {
            const int cell = wrapCell(c + step);
            const int w = whoCell(balls, cell);
            bool ownThere = false;
            for (int j = 4 * own + 1; j <= 4 * own + 4; ++j)
                ownThere = ownThere || balls[size_t(j)] == cell;
            if (ownThere) break;
            if (w != 0 && rivalSeats(seatOfBall(w), p.seat)) {
                if (!p.defended[size_t(seatOfBall(w))])
                    use.planner.addMove(use.base, ArtemisHunt, {k, cell}, out);
                break;
            }
            if (cell == hearthCell(own)) break;
        }
    }
}
constexpr GraceUnit kArtemis{
    .card = ArtemisHunt, .worth = 4, .movesOwn = true, .options = artemisOptions};

// A rival's column on the track goes back `back` cells onto a free cell, passing no column of
// its own colour.
void stepBackOptions(const GraceUse &use, int card, int back, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const BallTable &balls = p.balls;
    for (int k = 1; k <= kBallCount; ++k) {
        if (!rivalOnTrack(p, k)) continue;
        const int c = balls[size_t(k)];
        bool clear = true;
        for (int i = 1; i < back; ++i) {
            const int w = whoCell(balls, wrapCell(c - i));
            clear = clear && (w == 0 || seatOfBall(w) != seatOfBall(k));
        }
        const int to = wrapCell(c - back);
        if (clear && whoCell(balls, to) == 0) use.planner.addMove(use.base, card, {k, to}, out);
    }
}

// "Dionysus' Stumble": a rival's column one cell back.
void dionysusOptions(const GraceUse &use, std::vector<Option> &out) {
    stepBackOptions(use, DionysusStumble, 1, out);
}
constexpr GraceUnit kDionysus{.card = DionysusStumble, .worth = 1, .options = dionysusOptions};

// "Poseidon's Trident": a rival's column three cells back.
void poseidonOptions(const GraceUse &use, std::vector<Option> &out) {
    stepBackOptions(use, PoseidonsTrident, 3, out);
}
constexpr GraceUnit kPoseidon{.card = PoseidonsTrident, .worth = 2, .options = poseidonOptions};

// "Zeus' Strike": a rival's column on the track back to its start: its own start cell, or the
// first free one.
void zeusOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const BallTable &balls = p.balls;
    for (int k = 1; k <= kBallCount; ++k) {
        if (!rivalOnTrack(p, k)) continue;
        const int t = seatOfBall(k);
        int to = startCellOfBall(k);
        for (int cell = firstStartCell(t); whoCell(balls, to) != 0 && cell <= lastStartCell(t);
             ++cell)
            to = cell;
        if (whoCell(balls, to) == 0) use.planner.addMove(use.base, ZeusStrike, {k, to}, out);
    }
}
constexpr GraceUnit kZeus{.card = ZeusStrike, .worth = 6, .options = zeusOptions};

// "Hestia's Hearth": any column, as the rules send it.
void hestiaOptions(const GraceUse &use, std::vector<Option> &out) {
    for (int k = 1; k <= kBallCount; ++k)
        use.planner.addMove(use.base, HestiasHearth, {k, 0}, out);
}
constexpr GraceUnit kHestia{
    .card = HestiasHearth, .worth = 7, .movesOwn = true, .options = hestiaOptions};

// "Athena's Defense": the colours its player plays cannot be touched until its next turn.
void athenaOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    Option o = use.base;
    for (int s = 0; s < 4; ++s)
        if (seatPlaying(s, p.players) == seatPlaying(p.seat, p.players))
            o.after.defended[size_t(s)] = true;
    out.push_back(o);
}
void athenaCarryOut(const GraceEffect &effect, Position &table) {
    for (int c = 0; c < 4; ++c)
        if (seatPlaying(c, table.players) == seatPlaying(effect.seat, table.players))
            table.defended[size_t(c)] = true;
}
constexpr GraceUnit kAthena{
    .card = AthenasDefense, .worth = 2, .options = athenaOptions, .carryOut = athenaCarryOut};

// "Hephaestus' Forge", only on an Omen on the pile: that Omen comes back into the hand. Worth
// what it does beyond the best other Omen held, and holding it.
void forgeOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const int top = p.hands[Discard];
    if (!isOmen(top)) return;
    Option o = use.base;
    double bestOther = 0;
    for (int q = 1; q <= kHandPlaces; ++q) {
        const int other = p.hands[size_t(handSlot(p.seat, q))];
        if (q != use.place && isOmen(other))
            bestOther = std::max(bestOther, use.planner.bestMoveGain(other));
    }
    o.bonus =
        std::max(0.0, use.planner.bestMoveGain(top) - bestOther) + 0.5 * cardWorth(p, top, p.seat);
    out.push_back(o);
}
void forgeCarryOut(const GraceEffect &effect, Position &table) {
    if (isOmen(effect.topBefore))
        table.hands[size_t(handSlot(effect.seat, effect.plan.place))] = effect.topBefore;
}
constexpr GraceUnit kHephaestus{.card = HephaestusForge,
                                .worth = 3,
                                .playsAgain = true,
                                .options = forgeOptions,
                                .carryOut = forgeCarryOut};

// "Hera's Spite": the rival nearest to winning skips a turn (not while a skip is pending).
void spiteOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const int rival = use.planner.bestRival(false);
    if (rival < 0 || p.hands[Skip] != 0) return;
    Option o = use.base;
    o.plan.targetSeat = rival;
    o.bonus = 3 + 0.02 * seatTotal(p.balls, rival);
    out.push_back(o);
}
void spiteCarryOut(const GraceEffect &effect, Position &table) {
    const int rival = effect.plan.targetSeat;
    if (rival >= 0 && rival <= 3) table.hands[Skip] = rival + 1;
}
constexpr GraceUnit kHera{.card = HerasSpite,
                          .worth = 4,
                          .playsAgain = true,
                          .options = spiteOptions,
                          .carryOut = spiteCarryOut};

// "Aphrodites's Kiss": a card of the hand goes to the partner, who sends one back.
void kissOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const int partner = (p.seat + 2) % 4;
    Position rest = p;
    rest.hands[size_t(handSlot(p.seat, use.place))] = 0;
    const int send = seatPlayed(partner, p.players)
                         ? chooseCardToSend(rest, partner, {Level::Scored}, use.planner.random())
                         : 0;
    if (send == 0) return;
    Option o = use.base;
    o.plan.sendPlace = send;
    o.bonus = 1.5;
    out.push_back(o);
}
void kissCarryOut(const GraceEffect &effect, Position &table) {
    const int seat = effect.seat;
    const int partner = (seat + 2) % 4;
    if (effect.plan.sendPlace < 1) return;
    int &sent = table.hands[size_t(handSlot(seat, effect.plan.sendPlace))];
    const int card = sent;
    sent = 0;
    giveCard(table, partner, card);
    // The partner answers with a card of its own.
    Position view = table;
    view.seat = partner;
    std::mt19937_64 unused(0);
    const int back = chooseCardToSend(view, seat, {Level::Scored}, unused);
    if (back > 0) {
        int &slot = table.hands[size_t(handSlot(partner, back))];
        giveCard(table, seat, slot);
        slot = 0;
    }
}
constexpr GraceUnit kAphrodite{.card = AphroditesKiss,
                               .worth = 2,
                               .playsAgain = true,
                               .options = kissOptions,
                               .carryOut = kissCarryOut};

// "Demeter's Harvest": four new cards, and the team chooses who gets which.
void harvestOptions(const GraceUse &use, std::vector<Option> &out) {
    Option o = use.base;
    o.bonus = 2.5;
    out.push_back(o);
}
void harvestCarryOut(const GraceEffect &effect, Position &table) {
    for (int place = 1; place <= kHarvestCards; ++place)
        table.hands[size_t(harvestSlot(place))] = effect.draw();
    std::mt19937_64 unused(0);
    const std::array<int, 4> to = chooseHarvest(table, {Level::Scored}, unused);
    for (int s = 0; s < 4; ++s)
        if (seatPlayed(s, table.players))
            giveCard(table, s, table.hands[size_t(harvestSlot(to[size_t(s)]))]);
    for (int place = 1; place <= kHarvestCards; ++place)
        table.hands[size_t(harvestSlot(place))] = 0;
}
constexpr GraceUnit kDemeter{.card = DemetersHarvest,
                             .worth = 2,
                             .playsAgain = true,
                             .options = harvestOptions,
                             .carryOut = harvestCarryOut};

// The hand of the rival nearest to winning that holds a card: what it is worth to them, and the
// card of it worth most to both sides together.
struct RivalHand {
    int rival = -1;
    double theirs = 0;
    std::vector<int> places;
    int take = 0;
    double takeWorth = -1;
};

RivalHand rivalHand(const GraceUse &use) {
    const Position &p = use.planner.position();
    RivalHand hand;
    hand.rival = use.planner.bestRival(true);
    if (hand.rival < 0) return hand;
    for (int q = 1; q <= kHandPlaces; ++q) {
        const int c = p.hands[size_t(handSlot(hand.rival, q))];
        if (c == 0) continue;
        hand.theirs += cardWorth(p, c, hand.rival);
        hand.places.push_back(q);
        const double mine = cardWorth(p, c, p.seat) + cardWorth(p, c, hand.rival);
        if (mine > hand.takeWorth) {
            hand.takeWorth = mine;
            hand.take = q;
        }
    }
    return hand;
}

// "Hades' Underworld": the whole hand of that rival goes onto the pile.
void underworldOptions(const GraceUse &use, std::vector<Option> &out) {
    const RivalHand hand = rivalHand(use);
    if (hand.rival < 0) return;
    Option o = use.base;
    o.plan.targetSeat = hand.rival;
    o.plan.buryPlaces = hand.places;
    o.bonus = 3 + 0.6 * hand.theirs;
    out.push_back(o);
}
void underworldCarryOut(const GraceEffect &effect, Position &table) {
    const int rival = effect.plan.targetSeat;
    if (rival < 0 || rival > 3) return;
    for (int place : effect.plan.buryPlaces) {
        int &slot = table.hands[size_t(handSlot(rival, place))];
        if (slot == 0) continue;
        table.hands[Discard] = slot;
        table.hands[DiscardSeat] = rival;
        slot = 0;
    }
}
constexpr GraceUnit kHades{.card = HadesUnderworld,
                           .worth = 6,
                           .playsAgain = true,
                           .options = underworldOptions,
                           .carryOut = underworldCarryOut};

// "Hermes' Exchange": that rival's best card for the own card worth least to both sides.
void exchangeOptions(const GraceUse &use, std::vector<Option> &out) {
    const Position &p = use.planner.position();
    const RivalHand hand = rivalHand(use);
    if (hand.rival < 0) return;
    int give = 0;
    double giveWorth = 1e9;
    for (int q = 1; q <= kHandPlaces; ++q) {
        const int c = p.hands[size_t(handSlot(p.seat, q))];
        if (q == use.place || c == 0) continue;
        const double w = cardWorth(p, c, p.seat) + cardWorth(p, c, hand.rival);
        if (w < giveWorth) {
            giveWorth = w;
            give = q;
        }
    }
    if (give == 0) return;
    Option o = use.base;
    o.plan.targetSeat = hand.rival;
    o.plan.takePlace = hand.take;
    o.plan.givePlace = give;
    o.bonus = hand.takeWorth - giveWorth;
    out.push_back(o);
}
void exchangeCarryOut(const GraceEffect &effect, Position &table) {
    const Plan &plan = effect.plan;
    if (plan.targetSeat >= 0 && plan.targetSeat <= 3 && plan.takePlace >= 1 && plan.givePlace >= 1)
        std::swap(table.hands[size_t(handSlot(plan.targetSeat, plan.takePlace))],
                  table.hands[size_t(handSlot(effect.seat, plan.givePlace))]);
}
constexpr GraceUnit kHermes{
    .card = HermesExchange, .worth = 3, .options = exchangeOptions, .carryOut = exchangeCarryOut};

constexpr std::array kUnits{kAres,    kApollo,   kArtemis, kAphrodite, kAthena,
                            kDemeter, kDionysus, kHades,   kHermes,    kHephaestus,
                            kHera,    kPoseidon, kZeus,    kHestia};

} // namespace

bool giveCard(Position &p, int seat, int card) {
    if (card <= 0) return false;
    for (int place = 1; place <= kHandPlaces; ++place) {
        int &slot = p.hands[size_t(handSlot(seat, place))];
        if (slot == 0) {
            slot = card;
            return true;
        }
    }
    return false;
}

const GraceUnit *graceUnit(int card) {
    for (const GraceUnit &unit : kUnits)
        if (unit.card == card) return &unit;
    return nullptr;
}

} // namespace omens::planning
