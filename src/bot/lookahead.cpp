// The normal and hard levels. Every client holds every hand, so what a player cannot see is the
// order of the deck: the hands dealt at the end of each turn and the harvests. For a few deals
// of those cards the best scored choices are each carried out and the game played on, every
// seat choosing as the scored strategy does, and the position reached when the colour to play
// comes round again (hard: the time after) is scored. All choices see the same deals, so the
// comparison is between them and not between the deals.
#include "bot/lookahead.h"

#include "bot/autoplayer.h"
#include "bot/graces.h"
#include "game/awards.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/deck.h"
#include "game/modes.h"

#include <algorithm>
#include <chrono>

namespace omens {

namespace {

constexpr double kWin = 10000;
// A play still needed in cooperation, in the rivalry measure's units (a column's progress).
constexpr double kTogetherScale = 20;
constexpr int kCardsPerTurn = AutoPlayer::kCardsPerTurn;

// The pair that has won (0 Yellow and Red, 1 Blue and Green; in cooperation 0 once every temple
// is complete), -1 while the game goes on: the game's own victory check on the table.
int winner(const Position &p) {
    const Victory victory = decideVictory(countTemples(p.balls), p.rivalry, p.players, 0);
    return victory.yellowRed ? 0 : victory.blueGreen ? 1 : -1;
}

bool playsAgain(const Plan &plan) {
    return plan.kind == Plan::Kind::Card && !plan.withoutEffect && planning::playsAgain(plan.card);
}

// Two choices that come to the same: one card of a pair of equal cards, played the same way.
bool sameChoice(const Plan &a, const Plan &b) {
    return a.kind == b.kind && a.card == b.card && a.drops == b.drops &&
           a.targetSeat == b.targetSeat && a.takePlace == b.takePlace &&
           a.givePlace == b.givePlace && a.buryPlaces == b.buryPlaces &&
           a.sendPlace == b.sendPlace && a.withoutEffect == b.withoutEffect;
}

// A table being played on: the position, the hand sizes (an Omen 6 played last keeps six) and
// the deck of this deal. Past the deck's end the cards come from the game's whole composition in
// rivalry (the pile is shuffled into a new deck there); in cooperation and solitaire none come.
class Table {
public:
    Table(const Position &p, const std::vector<int> &deck, const Deck::CardCounts &composition,
          quint64 seed)
        : position(p), m_deck(deck), m_composition(composition), m_random(seed) {}

    Position position;

    int draw() {
        if (m_next < m_deck.size()) return m_deck[m_next++];
        // Cooperation and solitaire go through the deck once.
        if (!position.rivalry) return 0;
        int total = 0;
        for (int n : m_composition)
            total += n;
        if (total == 0) return 0;
        int pick = std::uniform_int_distribution<int>(0, total - 1)(m_random);
        for (size_t card = 0; card < m_composition.size(); ++card) {
            pick -= m_composition[card];
            if (pick < 0) return int(card);
        }
        return 0;
    }

    void refill(int seat) {
        const int size = m_sixes[size_t(seat)] ? 6 : 5;
        int held = 0;
        for (int place = 1; place <= kHandPlaces; ++place)
            held += position.hands[size_t(handSlot(seat, place))] != 0 ? 1 : 0;
        for (; held < size; ++held)
            if (!planning::giveCard(position, seat, draw())) break;
    }

    void apply(const Plan &plan) {
        const int seat = position.seat;
        position = afterPlan(position, plan, [this] { return draw(); });
        if (plan.kind == Plan::Kind::Card) m_sixes[size_t(seat)] = plan.card == 6;
    }

    // One colour's turn with the scored strategy: a seat that must skip lifts the skip card;
    // otherwise cards are played while they give another turn. `begun`: the turn's first card
    // is played already and gave another. True once the game is won.
    bool playTurn(int seat, int colour, bool begun) {
        Position &p = position;
        if (!begun) {
            for (int c = 0; c < 4; ++c)
                if (seatPlaying(c, p.players) == seat) p.defended[size_t(c)] = false;
            if (p.hands[Skip] == seat + 1) {
                p.hands[Skip] = 0;
                return false;
            }
            refill(seat);
        }
        const StrategyOptions scored{Level::Scored};
        for (int cards = begun ? 1 : 0; cards < kCardsPerTurn; ++cards) {
            p.seat = seat;
            p.colour = colour;
            const Plan plan = choosePlan(p, scored, m_random);
            if (plan.kind == Plan::Kind::None) break;
            apply(plan);
            if (winner(p) >= 0) return true;
            if (!playsAgain(plan)) break;
        }
        refill(seat);
        return false;
    }

private:
    const std::vector<int> &m_deck;
    size_t m_next = 0;
    const Deck::CardCounts &m_composition;
    std::mt19937_64 m_random;
    std::array<bool, 4> m_sixes{};
};

} // namespace

std::vector<int> unseenCards(const Position &position) {
    Deck::CardCounts counts = Deck::composition(position.omens, position.graces);
    auto seen = [&](int card) {
        if (card > 0 && card < int(counts.size()) && counts[size_t(card)] > 0)
            --counts[size_t(card)];
    };
    for (int slot = 1; slot <= HarvestLast; ++slot)
        seen(position.hands[size_t(slot)]);
    seen(position.hands[Discard]);
    std::vector<int> cards;
    for (size_t card = 0; card < counts.size(); ++card)
        for (int i = 0; i < counts[card]; ++i)
            cards.push_back(int(card));
    return cards;
}

Position afterPlan(const Position &position, const Plan &plan, const std::function<int()> &draw) {
    Position q = position;
    const int seat = position.seat;
    if (plan.kind == Plan::Kind::None || seat < 0 || seat > 3) return q;
    const int topBefore = position.hands[Discard];
    if (plan.kind == Plan::Kind::Hero) {
        q.hands[size_t(heroSlot(plan.card - kFirstHero))] = 0;
    } else {
        q.hands[size_t(handSlot(seat, plan.place))] = 0;
        q.hands[Discard] = plan.card;
        q.hands[DiscardSeat] = seat;
    }
    if (!plan.drops.empty()) q.balls = plan.after;

    if (plan.kind == Plan::Kind::Card && !plan.withoutEffect)
        if (const planning::GraceUnit *unit = planning::graceUnit(plan.card);
            unit && unit->carryOut)
            unit->carryOut({plan, seat, topBefore, draw}, q);

    const TempleCounts temples = countTemples(q.balls);
    for (int s = 0; s < 4; ++s)
        q.home[size_t(s)] = temples.temple[size_t(s)] == 4;
    return q;
}

Plan planAhead(const Position &position, const StrategyOptions &options, std::mt19937_64 &random) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const int me = position.seat;

    // The choices: the best scored ones, the scored strategy's own choice among them, and
    // keeping the hero when no card is left to play.
    const std::vector<Plan> ranked = rankedPlans(position);
    if (ranked.empty()) return Plan{};
    std::vector<Plan> candidates;
    auto add = [&](const Plan &plan) {
        for (const Plan &c : candidates)
            if (sameChoice(c, plan)) return;
        candidates.push_back(plan);
    };
    std::mt19937_64 unused(0);
    add(choosePlan(position, {Level::Scored}, unused));
    // Normal weighs the scored choice against the next best only, on two deals, one round deep.
    constexpr int kNormalCandidates = 2;
    constexpr int kNormalDeals = 2;
    const bool hard = options.level == Level::Hard;
    const int wide = hard ? options.candidates : std::min(options.candidates, kNormalCandidates);
    const int deals = options.deckOrder ? 1
                      : hard            ? options.deals
                                        : std::min(options.deals, kNormalDeals);
    for (const Plan &plan : ranked) {
        if (int(candidates.size()) >= std::max(1, wide)) break;
        add(plan);
    }
    if (candidates.size() == 1) return candidates.front();

    const std::vector<int> unseen = unseenCards(position);
    const Deck::CardCounts composition = Deck::composition(position.omens, position.graces);
    const int colour = position.colour >= 0 ? position.colour : me;
    const int team = me % 2;
    // Knowing the deck, hard looks twice as far: nothing has to be guessed on the way.
    const int rounds = options.level != Level::Hard ? 1 : options.deckOrder ? 4 : 2;
    const bool lookOnce = options.level == Level::Hard;
    auto late = [&] {
        return options.budgetMs > 0 &&
               Clock::now() - start > std::chrono::milliseconds(options.budgetMs);
    };
    // Only whole deals count, so that every choice is judged on the same deals; when the time
    // runs out in the first one, the choices not played out yet drop out (the best scored
    // come first).
    std::vector<double> sums(candidates.size(), 0.0), values(candidates.size(), 0.0);
    size_t judged = candidates.size();
    std::vector<int> deck = unseen;
    for (int deal = 0; deal < std::max(1, deals); ++deal) {
        if (options.deckOrder) {
            deck = options.deckOrder();
        } else {
            if (deck.size() != unseen.size()) deck = unseen;
            std::shuffle(deck.begin(), deck.end(), random);
        }
        // Dealt once: as many cards as the deck still holds (which of the unseen were played
        // already is not kept here).
        if (!options.deckOrder && !position.rivalry && position.hands[Remaining] >= 0 &&
            size_t(position.hands[Remaining]) < unseen.size())
            deck.resize(size_t(position.hands[Remaining]));
        const quint64 seed = random();
        bool whole = true;
        for (size_t i = 0; i < judged; ++i) {
            if (i > 0 && late()) {
                whole = false;
                if (deal == 0) judged = i;
                break;
            }
            const Plan &plan = candidates[i];
            Table table(position, deck, composition, seed);
            double value = 0;
            bool over = false;
            if (plan.kind != Plan::Kind::None) {
                table.apply(plan);
                over = winner(table.position) >= 0;
                if (!over && playsAgain(plan))
                    over = table.playTurn(me, colour, true);
                else if (!over)
                    table.refill(me);
            } else {
                table.refill(me);
            }
            // Out of time in the middle of a play-out: it does not count (the scored choice's
            // first one always does).
            bool cut = false;
            for (int step = 1; step < 4 * rounds && !over; ++step) {
                if ((deal > 0 || i > 0) && late()) {
                    cut = true;
                    break;
                }
                const int c = (colour + step) % 4;
                over = table.playTurn(seatPlaying(c, position.players), c, false);
            }
            if (cut) {
                whole = false;
                if (deal == 0) judged = i;
                break;
            }
            Position &end = table.position;
            const int won = winner(end);
            if (won >= 0) {
                value = position.rivalry && won != team ? -kWin : kWin;
            } else {
                end.seat = me;
                end.colour = colour;
                value = position.rivalry ? evaluate(end, me) + resources(end, me)
                                         : kTogetherScale * togetherValue(end);
                // The colour is to play again: what its best card then does counts too (a
                // rival's column left within its reach, an exact card kept for the lane).
                if (lookOnce && position.rivalry) {
                    const std::vector<Plan> next = rankedPlans(end);
                    if (!next.empty()) value += next.front().score;
                }
            }
            values[i] = value;
        }
        if (!whole && deal > 0) break;
        for (size_t i = 0; i < judged; ++i)
            sums[i] += values[i];
        if (!whole || late()) break;
    }
    size_t best = 0;
    for (size_t i = 1; i < judged; ++i)
        if (sums[i] > sums[best] + 1e-9) best = i;
    Plan plan = candidates[best];
    return plan;
}

} // namespace omens
