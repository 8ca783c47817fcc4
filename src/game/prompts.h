#pragma once

#include "game/moves.h"

#include <QString>

// What the player is told while a card waits for a further choice (a rival's hand to take from
// or bury from, a harvest to hand out, a column to pick), and before an Omen that no column can
// use. Short phrases in the game's voice; the model says them when the choice is due.
namespace omens {

// The start of every wasted-Omen hint ("No column can move 6 cells").
inline const QString kWastedOmenPrefix = QStringLiteral("No column can move ");

// The band over a hand that is not the player's own: "Blue's hand".
QString handOwnerCaption(const QString &name);

// A rival's hand shown for "Hades' Underworld", with the cards still in it.
QString buryPrompt(const QString &name, int cardsLeft);

// A rival's hand shown for "Hermes' Exchange": one card of it comes to the player.
QString takePrompt(const QString &name);

// The next card of "Demeter's Harvest" goes to this player.
QString harvestPrompt(const QString &name);

// What to do with the board after a Grace the client carries out on a chosen column; empty for
// any other card.
QString columnGracePrompt(int card);

// Said before an Omen card (played by the context's seat) that moves no column the seat may
// move: "No column can move 6 cells", "No column can move 8 cells back". Empty when a column
// can use it, or for any other card. The card may still be played.
QString wastedOmenHint(const MoveContext &context, int card);

} // namespace omens
