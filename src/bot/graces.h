#pragma once

#include "bot/planner.h"

#include <functional>
#include <vector>

// What the computer player knows of each Grace card, one unit per card (graces.cpp): what
// holding it is worth, whether its player plays again once it is carried out, every use of it
// on the table at hand, and what it does to the cards when the look-ahead plays it. A use that
// moves pieces is carried out with the move rules on a copy of the table; a use that moves none
// is valued with a bonus for what the table does not show.
namespace omens::planning {

// A Grace about to be played: the planner weighing it, the option with the card played and
// nothing done yet, and the card's hand place.
struct GraceUse {
    const Planner &planner;
    const Option &base;
    int place = 0;
};

// A Grace played on a table the look-ahead plays on: the plan (its pieces already moved, the
// card on the pile), the seat that played it, the card the pile showed before, and the deck.
struct GraceEffect {
    const Plan &plan;
    int seat = 0;
    int topBefore = 0;
    const std::function<int()> &draw; // the next card of the deck, 0 when it is empty
};

struct GraceUnit {
    int card = 0;
    double worth = 0;        // holding it, in the progress steps the planner counts in
    bool playsAgain = false; // its player takes another turn
    bool movesOwn = false;   // it can bring the player's own columns on, as an Omen does
    // Appends every use of the card worth weighing, in a fixed order (the first of equal
    // scores is played).
    void (*options)(const GraceUse &use, std::vector<Option> &out) = nullptr;
    // What it does beyond its drops: cards sent, taken, buried or handed out, a seat that must
    // skip, colours defended. Nothing for a Grace whose drops are all it does.
    void (*carryOut)(const GraceEffect &effect, Position &table) = nullptr;
};

// The unit of a Grace card; nullptr for any other card.
const GraceUnit *graceUnit(int card);

// A card into the first empty place of a seat's hand; false when there is none, or no card.
bool giveCard(Position &p, int seat, int card);

// Whether a card gives its player another turn.
inline bool playsAgain(int card) {
    const GraceUnit *unit = graceUnit(card);
    return unit && unit->playsAgain;
}

} // namespace omens::planning
