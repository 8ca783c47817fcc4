#pragma once

// Cards are conserved: at every step of a whole game, the hands, the harvest places, the hero
// places, the top of the discard pile, the Spite before a seat that must skip and (where the
// client knows it, at the dealer) the deck hold the game's cards each at most as often as its
// decks have them; every other card lies in the discard pile, whose cards below the top no table
// keeps. The dealer's deck also agrees with the count every table shows.
#include "game/deck.h"
#include "game/savedgame.h"
#include "game/slots.h"

#include <QString>

namespace omens::test {

// Empty when the table (and the deck, if given) keep the cards of a game of these decks;
// otherwise what is wrong.
QString conservationProblem(const HandTable &hands, int omens, int graces,
                            const Deck *deck = nullptr);
// The same for a client's saved game (with its deck when it was the dealer).
QString conservationProblem(const SavedGame &game);

} // namespace omens::test
