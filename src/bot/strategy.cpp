// A computer player's choices. Every candidate is carried out on a copy of the table with the
// move rules the clients use, so what is planned is what the game will do; the resulting
// position is scored for the player's team.
#include "bot/strategy.h"

#include "bot/graces.h"
#include "bot/lookahead.h"
#include "bot/planner.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/modes.h"
#include "game/pilerules.h"

#include <algorithm>
#include <cmath>

namespace omens {

namespace {

constexpr int kOmenTen = 10;
// What a column in the lane that still has to move is worth less than one that is done.
constexpr double kLaneWait = 6;

// The team is everyone in cooperation.
bool sameTeam(const Position &p, int a, int b) {
    return !p.rivalry || a % 2 == b % 2;
}

// Whether the seat may take hero h (0..3) now: it lies at the board's edge and the pile rules
// let this seat take it.
bool heroToTake(const Position &p, int h) {
    return h >= 0 && h <= 3 && p.hands[size_t(heroSlot(h))] == kFirstHero + h &&
           mayTakeHero(p.seat, p.players, h);
}

BallTable applied(const BallTable &balls, const MoveOutcome &outcome) {
    BallTable after = balls;
    for (const BallChange &change : outcome.changes)
        after[size_t(change.ball)] = change.to;
    return after;
}

// Two pieces of one colour on one cell: a table the rules never make.
bool stacked(const BallTable &balls) {
    for (int k = 1; k <= kBallCount; ++k)
        for (int j = k + 1; j <= 4 * seatOfBall(k) + 4; ++j)
            if (balls[size_t(k)] > 0 && balls[size_t(k)] == balls[size_t(j)]) return true;
    return false;
}

// Steps along the track from a cell to the seat's lane entrance, shortcuts ignored.
int plainRemaining(int seat, int cell) {
    return ((hearthCell(seat) - cell) % kTrackCells + kTrackCells) % kTrackCells + 1;
}

// The same, for a piece that takes the shortcut it stands on with its next move, whether that
// brings it nearer home or not.
int remaining(int seat, int cell) {
    if (isHubCell(cell)) return 1 + plainRemaining(seat, wrapCell(cell + 34));
    if (isBridgeForward(cell)) return plainRemaining(seat, cell) - 6;
    return plainRemaining(seat, cell);
}

// How far a piece has come: 0 at its start, 12..79 along the track, 84..104 in its lane.
double progress(int ball, int cell) {
    const int t = seatOfBall(ball);
    if (onTrack(cell)) return 12 + kTrackCells - remaining(t, cell);
    if (inOwnLane(cell, t)) return 84 + 4 * (laneEntrance(t) - cell);
    return 0;
}

// Pieces that have reached the back of the temple in a row, from its last cell: they are done.
int settled(const BallTable &balls, int seat) {
    int count = 0;
    for (int cell = laneEnd(seat); cell < laneEnd(seat) + 4; ++cell) {
        bool taken = false;
        for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
            taken = taken || balls[size_t(k)] == cell;
        if (!taken) break;
        ++count;
    }
    return count;
}

// Where an Omen of value v takes a piece of seat t from cell c, roughly (own pieces on the way
// and the lane fork are not looked at): what a rival could reach with one card.
int roughDestination(int c, int v) {
    if (v == 8) {
        if (isBridgeBackward(c)) return wrapCell(c - 14);
        if (isHubCell(c)) return wrapCell(c + 27);
        return wrapCell(c - 8);
    }
    if (v == 2) return wrapCell(isBackTwoCell(c) ? c - 2 : c + 2);
    if (isBridgeForward(c) && v != kOmenTen) return wrapCell(c + v + 6);
    if (isHubCell(c)) return wrapCell(c + v + 33);
    return wrapCell(c + v);
}

// For every track cell, the chance that one of the attacking seats' pieces lands on it with
// its next card.
std::array<double, kTrackCells + 1> reachOf(const BallTable &balls,
                                            const std::array<bool, 4> &attackers) {
    std::array<double, kTrackCells + 1> miss;
    miss.fill(1.0);
    for (int k = 1; k <= kBallCount; ++k) {
        const int t = seatOfBall(k);
        if (!attackers[size_t(t)]) continue;
        const int c = balls[size_t(k)];
        if (isOwnStartCell(c, t)) {
            miss[size_t(entryCell(t))] *= 1 - 0.45;
            continue;
        }
        if (!onTrack(c) || plainRemaining(t, c) <= 1) continue;
        for (int v = 1; v <= kOmenTen; ++v)
            miss[size_t(roughDestination(c, v))] *= 1 - (v == kOmenTen ? 0.45 : 0.22);
    }
    std::array<double, kTrackCells + 1> reach{};
    for (int cell = 1; cell <= kTrackCells; ++cell)
        reach[size_t(cell)] = 1 - miss[size_t(cell)];
    return reach;
}

double noiseOf(Level level) {
    switch (level) {
    case Level::Easy:
        // A beginner's play: often not the best move, mostly still the big chances.
        return 30;
    default:
        return 0;
    }
}

// How far the seat's own columns came, the gamebot's way: a greedy player's only measure.
int plainValue(int ball, int cell) {
    const int t = seatOfBall(ball);
    if (inOwnLane(cell, t)) return 100 + (laneEntrance(t) - cell);
    if (!onTrack(cell)) return 0;
    const int steps = (cell - entryCell(t) + kTrackCells) % kTrackCells;
    const int hearth = (hearthCell(t) - entryCell(t) + kTrackCells) % kTrackCells;
    return steps > hearth ? 1 : 2 + steps;
}

int immediateGain(const Position &p, const BallTable &before, const BallTable &after) {
    int gain = 0;
    for (int k = 1; k <= kBallCount; ++k) {
        const int d = plainValue(k, after[size_t(k)]) - plainValue(k, before[size_t(k)]);
        gain += sameTeam(p, seatOfBall(k), p.seat) ? d : -d;
    }
    return gain;
}

// What keeping the seat's hero is worth: much while a column waits at the start or more than
// two are out on the track, less once most are in the lane.
double heroWorth(const Position &p, int seat) {
    bool waiting = false;
    int open = 0;
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k) {
        waiting = waiting || isOwnStartCell(p.balls[size_t(k)], seat);
        open += inOwnLane(p.balls[size_t(k)], seat) ? 0 : 1;
    }
    return waiting || open > 2 ? 12 : 4;
}

} // namespace

namespace planning {

bool rivalSeats(int a, int b) {
    return a % 2 != b % 2;
}

double seatTotal(const BallTable &balls, int seat) {
    double total = 0;
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
        total += progress(k, balls[size_t(k)]);
    const int done = settled(balls, seat);
    total += 6.0 * done;
    if (done == 4) total += 40;
    // A column in the lane short of the cell it must end on waits for an exact small Omen, and
    // those behind it wait for it.
    int inLane = 0;
    for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
        inLane += inOwnLane(balls[size_t(k)], seat) ? 1 : 0;
    total -= kLaneWait * (inLane - done);
    return total;
}

double cardWorth(const Position &p, int card, int holder) {
    if (isOmen(card)) {
        bool atStart = false, inLane = false;
        for (int k = 1; k <= kBallCount; ++k) {
            const int t = seatOfBall(k);
            if (t != holder && !(p.home[size_t(holder)] && t == (holder + 2) % 4)) continue;
            atStart = atStart || isOwnStartCell(p.balls[size_t(k)], t);
            inLane = inLane || inOwnLane(p.balls[size_t(k)], t);
        }
        if (card == kOmenTen) return atStart ? 8 : 4;
        if (card == 8) return 1.5;
        if (card <= 5 && inLane) return 3.5;
        return 2 + card * 0.1;
    }
    const GraceUnit *unit = graceUnit(card);
    return unit ? unit->worth : 0;
}

bool controls(const Position &p, int k) {
    MoveContext context = moveContextOf(p, 5);
    return mayMove(context, k);
}

Planner::Planner(const Position &p, const StrategyOptions &options, std::mt19937_64 &random)
    : m_p(p), m_options(options), m_random(random), m_base(evaluate(p, p.seat)) {}

double Planner::keepCost(int card) const {
    return 0.5 * cardWorth(m_p, card, m_p.seat);
}

double Planner::noise() {
    const double spread = noiseOf(m_options.level);
    if (spread <= 0) return 0;
    return std::normal_distribution<double>(0, spread)(m_random);
}

bool Planner::addMove(Option option, int card, const Drop &drop, std::vector<Option> &out) const {
    const MoveContext context = moveContextOf(m_p, card);
    const MoveOutcome outcome = performDrop(context, drop);
    if (outcome.changes.empty()) return false;
    for (const BallChange &change : outcome.changes)
        if (change.ball != drop.ball && m_p.defended[size_t(seatOfBall(change.ball))]) return false;
    // A drop that ends where it began did nothing a player would want.
    const BallTable after = applied(m_p.balls, outcome);
    if (after == m_p.balls || stacked(after)) return false;
    option.plan.drops.push_back(drop);
    option.plan.after = after;
    option.after.balls = after;
    out.push_back(std::move(option));
    return true;
}

int Planner::bestRival(bool withCards) const {
    int best = -1;
    double bestTotal = -1;
    for (int s = 0; s < 4; ++s) {
        if (!rivalSeats(s, m_p.seat) || !seatPlayed(s, m_p.players)) continue;
        if (withCards) {
            bool any = false;
            for (int place = 1; place <= kHandPlaces; ++place)
                any = any || m_p.hands[size_t(handSlot(s, place))] != 0;
            if (!any) continue;
        }
        // Closest to winning: the seat's own columns first, then its partner's.
        const double total = seatTotal(m_p.balls, s) + 0.25 * seatTotal(m_p.balls, (s + 2) % 4);
        if (total > bestTotal) {
            bestTotal = total;
            best = s;
        }
    }
    return best;
}

double Planner::bestMoveGain(int card) const {
    std::vector<Option> options;
    optionsFor(0, card, options);
    double best = 0;
    for (const Option &o : options)
        if (o.usable) best = std::max(best, evaluate(o.after, m_p.seat) - m_base);
    return best;
}

// Every column an Omen moves by the automatic move, each tried with the move rules on a copy.
void Planner::omenOptions(const Option &base, int card, std::vector<Option> &out) const {
    const MoveContext context = moveContextOf(m_p, card);
    for (int k = 1; k <= kBallCount; ++k)
        if (mayMove(context, k)) addMove(base, card, {k, 0}, out);
}

void Planner::optionsFor(int place, int card, std::vector<Option> &out) const {
    Option base;
    base.plan.kind = Plan::Kind::Card;
    base.plan.place = place;
    base.plan.card = card;
    base.plan.after = m_p.balls;
    base.after = m_p;
    const size_t before = out.size();
    if (isOmen(card))
        omenOptions(base, card, out);
    else if (const GraceUnit *unit = graceUnit(card))
        unit->options({*this, base, place}, out);

    if (out.size() == before && place != 0) {
        // No use for it: it can still go onto the pile without effect.
        Option o = base;
        o.usable = false;
        o.plan.withoutEffect = true;
        out.push_back(o);
    }
}

void Planner::heroOptions(std::vector<Option> &out) const {
    for (int h = 0; h < 4; ++h) {
        if (!heroToTake(m_p, h)) continue;
        const int hero = kFirstHero + h;
        Option base;
        base.plan.kind = Plan::Kind::Hero;
        base.plan.card = hero;
        base.after = m_p;
        base.after.hands[size_t(heroSlot(h))] = 0;
        // Each value the hero may stand for, carried out as the dragged piece lands: where the
        // Omen's own move would take it. Another hero doing the same is no new choice.
        for (int v = 1; v <= kOmenTen; ++v) {
            const MoveContext context = moveContextOf(m_p, v);
            for (int k = 1; k <= kBallCount; ++k) {
                if (!mayMove(context, k)) continue;
                const MoveOutcome omen = dropOnPiece(context, k, k);
                int to = 0;
                for (const BallChange &change : omen.changes)
                    if (change.ball == k) to = change.to;
                if (to <= 0) continue;
                bool seen = false;
                for (const Option &o : out)
                    seen = seen ||
                           (o.plan.kind == Plan::Kind::Hero && o.plan.drops.front() == Drop{k, to});
                if (seen) continue;
                Option o = base;
                o.plan.heroValue = v;
                const size_t count = out.size();
                if (addMove(o, hero, {k, to}, out) &&
                    out.back().after.balls != applied(m_p.balls, omen))
                    out.resize(count); // the drag would not do what the Omen does
            }
        }
    }
}

Plan Planner::chooseGreedy(const std::vector<Option> &options) const {
    const int seat = m_p.seat;
    auto movesOwn = [&](const Option &o) {
        for (int k = 4 * seat + 1; k <= 4 * seat + 4; ++k)
            if (o.after.balls[size_t(k)] != m_p.balls[size_t(k)]) return true;
        for (int k = 1; k <= kBallCount; ++k)
            if (o.after.balls[size_t(k)] != m_p.balls[size_t(k)] && controls(m_p, k) &&
                sameTeam(m_p, seatOfBall(k), seat))
                return true;
        return false;
    };
    auto movement = [](int card) {
        const GraceUnit *unit = graceUnit(card);
        return isOmen(card) || (unit && unit->movesOwn);
    };
    // The best piece move of the first card that brings an own column on.
    for (int place = 1; place <= kHandPlaces; ++place) {
        const Option *best = nullptr;
        int bestGain = 0;
        for (const Option &o : options) {
            if (o.plan.kind != Plan::Kind::Card || o.plan.place != place || !o.usable ||
                !movement(o.plan.card) || !movesOwn(o))
                continue;
            const int gain = immediateGain(m_p, m_p.balls, o.after.balls);
            if (gain > bestGain) {
                bestGain = gain;
                best = &o;
            }
        }
        if (best) return best->plan;
    }
    // Then any other piece move, then a Grace with its first use, then the first card.
    for (int place = 1; place <= kHandPlaces; ++place) {
        const Option *best = nullptr;
        int bestGain = 0;
        for (const Option &o : options) {
            if (o.plan.kind != Plan::Kind::Card || o.plan.place != place || !o.usable ||
                !movement(o.plan.card))
                continue;
            const int gain = immediateGain(m_p, m_p.balls, o.after.balls);
            if (!best || gain > bestGain) {
                bestGain = gain;
                best = &o;
            }
        }
        if (best) return best->plan;
    }
    for (const Option &o : options)
        if (o.plan.kind == Plan::Kind::Card && o.usable) return o.plan;
    for (const Option &o : options)
        if (o.plan.kind == Plan::Kind::Card) return o.plan;
    return Plan{};
}

std::vector<Option> Planner::scored() {
    const int seat = m_p.seat;
    std::vector<Option> options;
    if (seat < 0 || seat > 3 || m_p.hands[Skip] == seat + 1) return options;
    for (int place = 1; place <= kHandPlaces; ++place) {
        const int card = m_p.hands[size_t(handSlot(seat, place))];
        if (isOmen(card) || isGrace(card)) optionsFor(place, card, options);
    }
    heroOptions(options);

    // The hero is played once a game: it is kept unless it is worth much more now.
    const double heroCost = heroWorth(m_p, seat);
    for (Option &o : options) {
        const double cost = o.plan.kind == Plan::Kind::Hero ? heroCost : keepCost(o.plan.card);
        o.score = evaluate(o.after, seat) - m_base + o.bonus - cost + noise();
        if (!o.usable) o.score -= 1; // a card with a use is not thrown away for nothing
        o.plan.score = o.score;
    }
    return options;
}

Plan Planner::choose() {
    const int seat = m_p.seat;
    if (seat < 0 || seat > 3 || m_p.hands[Skip] == seat + 1) return Plan{};

    if (m_options.level == Level::Greedy) {
        std::vector<Option> options;
        for (int place = 1; place <= kHandPlaces; ++place) {
            const int card = m_p.hands[size_t(handSlot(seat, place))];
            if (isOmen(card) || isGrace(card)) optionsFor(place, card, options);
        }
        return chooseGreedy(options);
    }
    const std::vector<Option> options = scored();
    if (options.empty()) return Plan{};

    // A card that gives another turn costs nothing but the card: it goes first when it is worth
    // more than keeping it.
    const Option *again = nullptr;
    for (const Option &o : options)
        if (o.usable && o.plan.kind == Plan::Kind::Card && playsAgain(o.plan.card) &&
            o.score > 0.5 && (!again || o.score > again->score))
            again = &o;
    if (again) return again->plan;

    // Otherwise the best use of a card; a card without a use only when nothing can be used,
    // or when every use does more harm than throwing a card away.
    const Option *best = nullptr;
    for (const Option &o : options)
        if (!best || o.score > best->score) best = &o;
    bool anyUsable = false;
    for (const Option &o : options)
        anyUsable = anyUsable || (o.usable && o.plan.kind == Plan::Kind::Card);
    if (best && !best->usable && anyUsable) {
        // The rules want a card that can be used to be used: the least harmful use.
        best = nullptr;
        for (const Option &o : options)
            if (o.usable && (!best || o.score > best->score)) best = &o;
    }
    // With no card in hand the hero is kept unless it does some good.
    if (best && best->plan.kind == Plan::Kind::Hero && best->score < 0 && !anyUsable) {
        bool holds = false;
        for (const Option &o : options)
            holds = holds || o.plan.kind == Plan::Kind::Card;
        if (!holds) return Plan{};
    }
    return best ? best->plan : Plan{};
}

} // namespace planning

using namespace planning;

namespace {

// --- Cooperation and solitaire -----------------------------------------------------------
//
// Everybody wins or nobody does, and the deck is dealt through once, so the cards are the
// budget. A column goes home cheaply by being hit (it goes to its own hearth) and then by one
// exact card into its temple; walking round the track costs many cards. A position is measured
// in plays still needed, less what the cards in hand and the heroes promise, and every choice
// looks one play ahead with the hand that plays next.

constexpr double kLaneMove = 1.0;      // a column in the lane short of its cell: one exact card
constexpr double kAtHearth = 1.0;      // on its hearth: one exact card into the temple
constexpr double kNearExact = 1.15;    // a few cells before the hearth, an Omen fits exactly
constexpr double kNearInexact = 1.6;   // ... none does
constexpr double kFar = 2.2;           // it must be hit, or walk a long way
constexpr double kFarPerCell = 0.006;  // nearer is a little better
constexpr double kStartExtra = 1.0;    // an Omen 10 first
constexpr double kHearthBlocks = 0.25; // a column on its hearth makes hits on the others fail
constexpr double kMatchWorth = 0.3;    // a card held that fits a need
constexpr double kTenWorth = 0.35;     // an Omen 10 held for a column at the start
constexpr double kHeroWorth = 3.0;     // a hero left: any value, once
constexpr double kAgainWorth = 0.3;    // a Grace that gives another turn

using CardCounts = std::array<int, kOmenTen + 1>; // Omens held, by value

struct Needs {
    CardCounts values{}; // cards that would bring a column exactly where it goes next
    int starts = 0;      // columns waiting for an Omen 10
};

double togetherCost(const BallTable &b, Needs &needs) {
    double cost = 0;
    for (int t = 0; t < 4; ++t) {
        std::array<int, 4> lane{};
        int n = 0;
        bool onHearth = false;
        for (int k = 4 * t + 1; k <= 4 * t + 4; ++k) {
            const int c = b[size_t(k)];
            if (inOwnLane(c, t)) lane[size_t(n++)] = c;
            onHearth = onHearth || c == hearthCell(t);
        }
        // The deepest column in the lane belongs on the temple's last cell, the next beside it.
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && lane[size_t(j - 1)] > lane[size_t(j)]; --j)
                std::swap(lane[size_t(j - 1)], lane[size_t(j)]);
        for (int i = 0; i < n; ++i) {
            const int d = lane[size_t(i)] - (laneEnd(t) + i);
            if (d == 0) continue;
            cost += kLaneMove;
            if (d <= 5) ++needs.values[size_t(d)];
        }
        for (int k = 4 * t + 1; k <= 4 * t + 4; ++k) {
            const int c = b[size_t(k)];
            if (inOwnLane(c, t)) continue;
            const double blocked = onHearth && c != hearthCell(t) ? kHearthBlocks : 0;
            if (!onTrack(c)) {
                cost += kStartExtra + kFar + kFarPerCell * remaining(t, entryCell(t)) + blocked;
                if (isOwnStartCell(c, t)) ++needs.starts;
                continue;
            }
            const int d = plainRemaining(t, c) - 1; // steps to the hearth
            if (d <= 9) {
                // An Omen that lands it on the next free temple cell.
                const int f = 6 + d - n;
                const bool fits = f >= 1 && f <= kOmenTen && f != 8 && stepsToFork(b, t, c) == d;
                if (fits) ++needs.values[size_t(f)];
                cost += d == 0 ? kAtHearth : fits ? kNearExact : kNearInexact;
                continue;
            }
            cost += kFar + kFarPerCell * remaining(t, c) + blocked;
        }
    }
    return cost;
}

double handWorth(const CardCounts &held, const Needs &needs, int heroes) {
    double worth = std::min(held[kOmenTen], needs.starts) * kTenWorth;
    const int spareTens = std::max(0, held[kOmenTen] - needs.starts);
    for (int v = 1; v < kOmenTen; ++v)
        worth += std::min(held[size_t(v)], needs.values[size_t(v)]) * kMatchWorth;
    worth += std::min(spareTens, needs.values[kOmenTen]) * kMatchWorth;
    return worth + heroes * kHeroWorth;
}

class TogetherPlanner {
public:
    TogetherPlanner(const Position &p, const StrategyOptions &options, std::mt19937_64 &random)
        : m_p(p), m_options(options), m_random(random) {
        for (int s = 0; s < 4; ++s)
            for (int place = 1; place <= kHandPlaces; ++place) {
                const int card = p.hands[size_t(handSlot(s, place))];
                if (isOmen(card)) ++m_held[size_t(s)][size_t(card)];
            }
        for (int h = 0; h < 4; ++h)
            m_heroes += p.hands[size_t(heroSlot(h))] == kFirstHero + h ? 1 : 0;
        const SeatSharing sharing = shareSeats(p.players, {});
        for (int s = 0; s < 4; ++s)
            m_nextOf[size_t(s)] = sharing.seatOf[size_t((s + 1) % 4)];
    }

    Plan choose();
    // The position as it stands: the plays its columns still need, less what the hands and
    // heroes promise.
    double value() const { return leaf(m_p.balls, m_held, m_heroes); }

private:
    using Hands = std::array<CardCounts, 4>;
    struct Move {
        Drop drop;
        BallTable after;
    };

    std::vector<Move> omenMoves(const BallTable &balls, int value) const;
    double leaf(const BallTable &balls, const Hands &held, int heroes) const;
    double lookahead(const BallTable &balls, const Hands &held, int heroes, int seat,
                     int depth) const;
    // Of two plans that come to the same, the one that does the good now: what is done cannot
    // be spoilt by the cards still to come.
    double ahead(const BallTable &balls, const Hands &held, int heroes) const {
        return lookahead(balls, held, heroes, m_p.seat, m_depth) + 0.01 * leaf(balls, held, heroes);
    }
    double noise() {
        const double spread = 0.1 * noiseOf(m_options.level);
        if (spread <= 0) return 0;
        return std::normal_distribution<double>(0, spread)(m_random);
    }

    const Position &m_p;
    const StrategyOptions &m_options;
    std::mt19937_64 &m_random;
    Hands m_held{};
    int m_heroes = 0;
    std::array<int, 4> m_nextOf{}; // the seat whose hand plays after a seat's
    int m_depth = 1;               // deeper costs far more time than it wins games
};

// Every column an Omen of this value moves by the automatic move, as the rules carry it out.
std::vector<TogetherPlanner::Move> TogetherPlanner::omenMoves(const BallTable &balls,
                                                              int value) const {
    std::vector<Move> moves;
    MoveContext context = moveContextOf(m_p, value);
    context.balls = balls;
    for (int k = 1; k <= kBallCount; ++k) {
        if (!mayMove(context, k)) continue;
        const MoveOutcome outcome = performDrop(context, {k, 0});
        if (outcome.changes.empty()) continue;
        bool touchesDefended = false;
        for (const BallChange &change : outcome.changes)
            touchesDefended = touchesDefended ||
                              (change.ball != k && m_p.defended[size_t(seatOfBall(change.ball))]);
        if (touchesDefended) continue;
        const BallTable after = applied(balls, outcome);
        if (after == balls || stacked(after)) continue;
        moves.push_back({{k, 0}, after});
    }
    return moves;
}

double TogetherPlanner::leaf(const BallTable &balls, const Hands &held, int heroes) const {
    Needs needs;
    const double cost = togetherCost(balls, needs);
    CardCounts team{};
    for (const CardCounts &hand : held)
        for (size_t v = 0; v < team.size(); ++v)
            team[v] += hand[v];
    return -cost + handWorth(team, needs, heroes);
}

// The best the hands to come can make of a position, `depth` plays deep: each plays one of its
// cards, or throws one away.
double TogetherPlanner::lookahead(const BallTable &balls, const Hands &held, int heroes, int seat,
                                  int depth) const {
    if (depth <= 0) return leaf(balls, held, heroes);
    const int next = m_nextOf[size_t(seat)];
    const CardCounts &hand = held[size_t(next)];
    double best = -1e9;
    bool any = false;
    for (int v = 1; v <= kOmenTen; ++v) {
        if (hand[size_t(v)] == 0) continue;
        any = true;
        Hands rest = held;
        --rest[size_t(next)][size_t(v)];
        best = std::max(best, lookahead(balls, rest, heroes, next, depth - 1));
        for (const Move &move : omenMoves(balls, v))
            best = std::max(best, lookahead(move.after, rest, heroes, next, depth - 1));
    }
    return any ? best : leaf(balls, held, heroes);
}

Plan TogetherPlanner::choose() {
    const int seat = m_p.seat;
    struct Choice {
        Plan plan;
        double score;
    };
    std::vector<Choice> choices;
    bool holds = false;

    // The Omens of the hand, each value once: every move, and thrown away.
    std::array<bool, kOmenTen + 1> tried{};
    for (int place = 1; place <= kHandPlaces; ++place) {
        const int card = m_p.hands[size_t(handSlot(seat, place))];
        if (card == 0) continue;
        holds = true;
        if (!isOmen(card) || tried[size_t(card)]) continue;
        tried[size_t(card)] = true;
        Hands rest = m_held;
        --rest[size_t(seat)][size_t(card)];
        Plan plan;
        plan.kind = Plan::Kind::Card;
        plan.place = place;
        plan.card = card;
        plan.after = m_p.balls;
        plan.withoutEffect = true;
        choices.push_back({plan, ahead(m_p.balls, rest, m_heroes)});
        plan.withoutEffect = false;
        for (const Move &move : omenMoves(m_p.balls, card)) {
            plan.drops = {move.drop};
            plan.after = move.after;
            choices.push_back({plan, ahead(move.after, rest, m_heroes)});
        }
    }

    // Graces, when the game has them: the table they leave, one look ahead.
    if (holds) {
        Planner planner(m_p, m_options, m_random);
        for (int place = 1; place <= kHandPlaces; ++place) {
            const int card = m_p.hands[size_t(handSlot(seat, place))];
            if (!isGrace(card)) continue;
            std::vector<Option> options;
            planner.optionsFor(place, card, options);
            for (const Option &o : options) {
                const double again = o.usable && playsAgain(card) ? kAgainWorth : 0;
                choices.push_back({o.plan, ahead(o.after.balls, m_held, m_heroes) + again});
            }
        }
    }

    // A hero: any value once. Which of the heroes this seat may take does not matter.
    int hero = -1;
    for (int h = 0; h < 4 && hero < 0; ++h)
        if (heroToTake(m_p, h)) hero = h;
    const double keep = ahead(m_p.balls, m_held, m_heroes);
    if (hero >= 0) {
        std::vector<BallTable> seen;
        for (int v = 1; v <= kOmenTen; ++v)
            for (const Move &move : omenMoves(m_p.balls, v)) {
                if (std::find(seen.begin(), seen.end(), move.after) != seen.end()) continue;
                seen.push_back(move.after);
                // The piece is dragged to where the Omen takes it: onto the piece there, if any.
                const int ball = move.drop.ball;
                const Drop drag{ball, move.after[size_t(ball)]};
                const MoveContext context = moveContextOf(m_p, kFirstHero + hero);
                if (applied(m_p.balls, performDrop(context, drag)) != move.after) continue;
                Plan plan;
                plan.kind = Plan::Kind::Hero;
                plan.card = kFirstHero + hero;
                plan.heroValue = v;
                plan.drops = {drag};
                plan.after = move.after;
                double score = ahead(move.after, m_held, m_heroes - 1);
                // With no card left to play the hero is all there is: it goes when it helps.
                if (!holds) score += kHeroWorth;
                choices.push_back({plan, score});
            }
    }

    if (choices.empty()) return Plan{};
    for (Choice &c : choices)
        c.score += noise();
    const Choice *best = &choices.front();
    for (const Choice &c : choices)
        if (c.score > best->score) best = &c;
    if (!holds && best->score <= keep + 1e-9) return Plan{};
    Plan plan = best->plan;
    plan.score = best->score;
    return plan;
}

} // namespace

MoveContext moveContextOf(const Position &position, int card) {
    MoveContext context;
    context.balls = position.balls;
    context.seat = position.seat;
    context.players = position.players;
    context.rivalry = position.rivalry;
    context.home = position.home;
    context.card = card;
    context.cardSeat = position.seat;
    return context;
}

MoveOutcome performDrop(const MoveContext &context, const Drop &drop) {
    if (drop.cell == 0) return dropOnPiece(context, drop.ball, drop.ball);
    const int w = whoCell(context.balls, drop.cell);
    if (w != 0 && w != drop.ball) return dropOnPiece(context, drop.ball, w);
    return dropOnBoard(context, drop.ball, drop.cell);
}

double evaluate(const Position &position, int seat) {
    const BallTable &balls = position.balls;
    std::array<double, 4> totals{};
    for (int s = 0; s < 4; ++s)
        totals[size_t(s)] = seatTotal(balls, s);

    double value = 0;
    double teamLow = 1e9, rivalLow = 1e9;
    bool teamDone = true;
    for (int s = 0; s < 4; ++s) {
        if (sameTeam(position, s, seat)) {
            value += totals[size_t(s)];
            teamLow = std::min(teamLow, totals[size_t(s)]);
            teamDone = teamDone && settled(balls, s) == 4;
        } else {
            value -= totals[size_t(s)];
            rivalLow = std::min(rivalLow, totals[size_t(s)]);
        }
    }
    // A team wins with both temples complete: the one behind counts twice over.
    value += 0.25 * teamLow;
    if (position.rivalry) value -= 0.25 * rivalLow;
    if (teamDone) value += 1000;
    if (!position.rivalry) return value;

    // Columns within a rival's reach stand to lose all they have come; rivals within ours the
    // same, less surely (the partner plays after a rival).
    std::array<bool, 4> rivals{}, team{};
    for (int s = 0; s < 4; ++s) {
        rivals[size_t(s)] = rivalSeats(s, seat);
        team[size_t(s)] = !rivals[size_t(s)];
    }
    const auto threat = reachOf(balls, rivals);
    const auto chance = reachOf(balls, team);
    for (int k = 1; k <= kBallCount; ++k) {
        const int c = balls[size_t(k)];
        const int t = seatOfBall(k);
        if (!onTrack(c) || position.defended[size_t(t)]) continue;
        if (rivals[size_t(t)])
            value += 0.3 * progress(k, c) * chance[size_t(c)];
        else
            value -= progress(k, c) * threat[size_t(c)];
    }
    return value;
}

double resources(const Position &position, int seat) {
    double value = 0;
    for (int s = 0; s < 4; ++s) {
        if (!seatPlayed(s, position.players)) continue;
        const double sign = sameTeam(position, s, seat) ? 1 : -1;
        for (int place = 1; place <= kHandPlaces; ++place) {
            const int card = position.hands[size_t(handSlot(s, place))];
            if (card != 0) value += sign * 0.5 * cardWorth(position, card, s);
        }
        if (position.hands[size_t(heroSlot(s))] == kFirstHero + s)
            value += sign * heroWorth(position, s);
    }
    return value;
}

double togetherValue(const Position &position) {
    std::mt19937_64 unused(0);
    const StrategyOptions scored{Level::Scored};
    return TogetherPlanner(position, scored, unused).value();
}

std::vector<Plan> rankedPlans(const Position &position) {
    std::mt19937_64 unused(0);
    const StrategyOptions scored{Level::Scored};
    Planner planner(position, scored, unused);
    std::vector<Option> options = planner.scored();
    bool anyUsable = false;
    for (const Option &o : options)
        anyUsable = anyUsable || (o.usable && o.plan.kind == Plan::Kind::Card);
    std::vector<Plan> plans;
    for (Option &o : options)
        if (o.usable || !anyUsable) plans.push_back(std::move(o.plan));
    std::stable_sort(plans.begin(), plans.end(),
                     [](const Plan &a, const Plan &b) { return a.score > b.score; });
    return plans;
}

Plan choosePlan(const Position &position, const StrategyOptions &options, std::mt19937_64 &random) {
    const int seat = position.seat;
    if (seat < 0 || seat > 3 || position.hands[Skip] == seat + 1) return Plan{};
    if (!position.rivalry && options.level == Level::Hard)
        return planAhead(position, options, random);
    if (!position.rivalry && options.level != Level::Greedy)
        return TogetherPlanner(position, options, random).choose();
    if (options.level == Level::Normal || options.level == Level::Hard)
        return planAhead(position, options, random);
    return Planner(position, options, random).choose();
}

std::array<int, 4> chooseHarvest(const Position &position, const StrategyOptions &options,
                                 std::mt19937_64 &random) {
    const int seat = position.seat;
    std::array<int, 4> order{1, 2, 3, 4};
    std::array<int, 4> best = order;
    double bestScore = -1e9;
    const double spread = options.level == Level::Greedy ? 0 : noiseOf(options.level) * 0.3;
    do {
        double score = 0;
        for (int s = 0; s < 4; ++s) {
            if (!seatPlayed(s, position.players)) continue;
            const int card = position.hands[size_t(harvestSlot(order[size_t(s)]))];
            const double worth = cardWorth(position, card, s);
            score += sameTeam(position, s, seat) ? worth : -worth;
        }
        if (spread > 0) score += std::normal_distribution<double>(0, spread)(random);
        if (score > bestScore) {
            bestScore = score;
            best = order;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

int chooseCardToSend(const Position &position, int toSeat, const StrategyOptions &options,
                     std::mt19937_64 &random) {
    const int seat = position.seat;
    const bool friendly = toSeat >= 0 && toSeat <= 3 && sameTeam(position, seat, toSeat);
    const double spread = options.level == Level::Greedy ? 0 : noiseOf(options.level) * 0.3;
    int best = 0;
    double bestScore = -1e9;
    for (int place = 1; place <= kHandPlaces; ++place) {
        const int card = position.hands[size_t(handSlot(seat, place))];
        if (card == 0) continue;
        const double mine = cardWorth(position, card, seat);
        // To a teammate what helps it most, not given up lightly; to anyone else the least use.
        double score = friendly && toSeat != seat
                           ? cardWorth(position, card, toSeat) - 0.5 * mine
                           : -mine - (friendly ? 0 : cardWorth(position, card, toSeat));
        if (spread > 0) score += std::normal_distribution<double>(0, spread)(random);
        if (score > bestScore) {
            bestScore = score;
            best = place;
        }
    }
    return best;
}

} // namespace omens
