#pragma once

#include "game/modes.h"
#include "game/strategy.h"

// The normal and hard levels' search: the best scored choices are each carried out on a copy
// of the table and the game played on to the same colour's next turn (hard: the turn after),
// every seat choosing as the scored strategy does, on several deals of the cards nobody has
// seen. The choice whose play-outs end best on average is played.
namespace omens {

Plan planAhead(const Position &position, const StrategyOptions &options, std::mt19937_64 &random);

// The cards a player at the table cannot see, as the game's decks and sets hold them: the whole
// deck less every card in a hand, a harvest place or on top of the pile.
std::vector<int> unseenCards(const Position &position);

// Cooperation and solitaire played by someone who knows the order of the deck: no fair player
// wins more deals. At each play the best scored choices (`candidates` of them, and the
// cooperative strategy's own) are each played to the end of the game with the cooperative
// strategy and the deck as it lies, and the one that ends best is played: a search one play
// wide and a whole game deep, so what it finds is a bound from below on that ceiling.
struct DealOutcome {
    bool won = false;
    int home = 0;  // columns in their temples at the end
    int plays = 0; // cards and heroes played
};
DealOutcome playKnownDeal(const GameMode &mode, quint64 seed, int candidates);

} // namespace omens
