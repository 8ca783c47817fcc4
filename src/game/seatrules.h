#pragma once

#include "game/slots.h"
#include "game/steps.h"

#include <QString>
#include <array>

// What a click on a seat button does: watch a hand, end a harvest, name the target of "Hera's
// Spite", choose the rival of "Hermes' Exchange" or "Hades' Underworld", take a seat, or pass
// the turn. The rule decides; the window carries out the steps.
namespace omens {

// What the rule reads.
struct SeatContext {
    HandTable hands{};
    TurnState turn{};
    int seat = 0;              // the seat this client shows (iSeat): 0..3, 4 harvest, 5 spectator
    int mySeat = 0;            // the seat the user plays (iMySeat)
    bool gameOn = false;       // bGameOn
    bool rivalry = true;       // bRivalry
    bool changingSeat = false; // a change of seat is on offer (its button is shown)
    std::array<QString, 10> names{}; // sNames
};

// Which case took the click; the first that applies, in this order.
enum class SeatClick {
    Ignored,        // a seat outside 0..3, or a partner refused as the rival
    Watch,          // a spectator during a game watches the seat's hand
    EndHarvest,     // the harvesting player's own seat ends the hand-out
    SpiteTarget,    // the seat that must skip a turn
    ExchangeRival,  // the rival whose hand a card is taken from
    UnderworldView, // the rival whose cards are buried
    UnderworldEnd,  // burying is over
    PickSeat,       // the user's seat, before a game or while changing seats
    PassTurn,       // the seat whose turn it is now
};

struct SeatOutcome {
    SeatClick click = SeatClick::Ignored;
    // The turn state and the user's seat after the click; the window takes them before the
    // steps (the steps that depend on the shown seat set it themselves).
    TurnState turn{};
    int mySeat = 0;
    int watchSeat = -1; // the seat a spectator now watches, -1 unchanged
    Steps steps;
};

// A click on seat t's button (either of its two).
SeatOutcome clickSeat(const SeatContext &context, int t);

} // namespace omens
