#pragma once

#include "bot/planner.h"

#include <vector>

// What the computer player knows of each Grace card, one unit per card (graces.cpp): what
// holding it is worth, whether its player plays again once it is carried out, and every use of
// it on the table at hand. A use that moves pieces is carried out with the move rules on a copy
// of the table; a use that moves none is valued with a bonus for what the table does not show.
namespace omens::planning {

// A Grace about to be played: the planner weighing it, the option with the card played and
// nothing done yet, and the card's hand place.
struct GraceUse {
    const Planner &planner;
    const Option &base;
    int place = 0;
};

struct GraceUnit {
    int card = 0;
    double worth = 0;        // holding it, in the progress steps the planner counts in
    bool playsAgain = false; // its player takes another turn
    bool movesOwn = false;   // it can bring the player's own columns on, as an Omen does
    // Appends every use of the card worth weighing, in a fixed order (the first of equal
    // scores is played).
    void (*options)(const GraceUse &use, std::vector<Option> &out) = nullptr;
};

// The unit of a Grace card; nullptr for any other card.
const GraceUnit *graceUnit(int card);

// Whether a card gives its player another turn.
inline bool playsAgain(int card) {
    const GraceUnit *unit = graceUnit(card);
    return unit && unit->playsAgain;
}

} // namespace omens::planning
