#pragma once

#include "game/slots.h"
#include "game/steps.h"

#include <QString>
#include <array>

// What a double-click on a hand place does: play the card and start its effect, or, while a
// card-passing mode runs, send the card to another seat. The rule decides; the window carries
// out the steps.
namespace omens {

// What the rule reads.
// The refusals of a double-click on the hand.
inline const QString kMustSkipMessage = QStringLiteral("You must skip a turn.");
inline const QString kForgeMessage =
    QStringLiteral("Hephaestus forge can only be played on a omen card.");

struct CardContext {
    HandTable hands{};
    TurnState turn{};
    int seat = 0; // the seat this client shows (iSeat): 0..3, 4 harvest, 5 spectator
    std::array<QString, 10> names{}; // sNames
    int place = 0;                   // the place double-clicked, 1..6; 0 for "Play This Card"
    int shownCard = 0; // the card that place shows (0 none, the card back while one is asked for)
};

enum class CardClick {
    Ignored, // a spectator's double-click, or a place with no slot behind it
    Refused, // a seat that must skip, or "Hephaestus' Forge" without an Omen card on top
    Refill,  // an empty place or the menu item: the hand is only filled up
    Played,  // a card went onto the discard pile and its effect began
    Buried,  // a card of the viewed hand went onto the discard pile without effect
    Sent,    // a card-passing mode sent the card to a seat
    Other,   // a mode that does nothing with the card
};

struct CardOutcome {
    CardClick click = CardClick::Ignored;
    // The double-clicked place becomes the selected place and the send routine's source.
    bool selects = false;
    // The turn state afterwards; the window takes it before the steps (the steps that depend on
    // the shown seat set it themselves).
    TurnState turn{};
    Steps steps;
};

// A double-click on a hand place (or "Play This Card").
CardOutcome doubleClickHand(const CardContext &context);

// "Demeter's Harvest": the player at the shown seat hands one card to each colour in turn.
CardOutcome startHarvest(const CardContext &context);

} // namespace omens
