#pragma once

#include "bot/strategy.h"

#include <random>
#include <vector>

// The scored strategy inside: the planner that lists and scores every use of the cards in hand
// and of the hero, and the measures it shares with the Graces' units (graces.h). Only the
// computer player's own sources include this.
namespace omens::planning {

// One use of a card or of the hero, and the table it leaves.
struct Option {
    Plan plan;
    Position after;
    double bonus = 0;   // what the table alone does not show
    bool usable = true; // false: the card goes onto the pile without effect
    double score = 0;
};

class Planner {
public:
    Planner(const Position &p, const StrategyOptions &options, std::mt19937_64 &random);

    Plan choose();

    // Every use of one card (an Omen, a Grace); place 0 for a card not in hand, which then
    // has no use without effect.
    void optionsFor(int place, int card, std::vector<Option> &out) const;
    // Every use of every card in hand and of the hero, scored.
    std::vector<Option> scored();

    // What a Grace's unit asks while it lists the card's uses.
    const Position &position() const { return m_p; }
    std::mt19937_64 &random() const { return m_random; }
    // Carries a drop out with the card on a copy of the table; the option is added (true) only
    // when the rules moved something, no colour is stacked and no defended piece was touched.
    bool addMove(Option option, int card, const Drop &drop, std::vector<Option> &out) const;
    // The most an Omen of this value does for the team now, at least 0.
    double bestMoveGain(int card) const;
    // The rival seat closest to winning (withCards: of those holding a card), -1 for none.
    int bestRival(bool withCards) const;

private:
    void heroOptions(std::vector<Option> &out) const;
    void omenOptions(const Option &base, int card, std::vector<Option> &out) const;
    double keepCost(int card) const;
    Plan chooseGreedy(const std::vector<Option> &options) const;
    double noise();

    const Position &m_p;
    const StrategyOptions &m_options;
    std::mt19937_64 &m_random;
    double m_base;
};

// Rival colours are the other pair, in cooperation too (where a Grace naming a rival acts on
// them).
bool rivalSeats(int a, int b);
// How far a seat's columns have come, with what the temple's order and the lane still ask.
double seatTotal(const BallTable &balls, int seat);
// What holding a card is worth to a seat, in progress steps.
double cardWorth(const Position &p, int card, int holder);
// The pieces the seat to play may drag for a Grace it carries out by hand: its own, and those
// it plays for or helps.
bool controls(const Position &p, int k);

} // namespace omens::planning
