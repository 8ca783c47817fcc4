#pragma once

#include "bot/strategy.h"

// The normal and hard levels' search: the best scored choices are each carried out on a copy
// of the table and the game played on to the same colour's next turn (hard: the turn after),
// every seat choosing as the scored strategy does, on several deals of the cards nobody has
// seen. The choice whose play-outs end best on average is played.
namespace omens {

Plan planAhead(const Position &position, const StrategyOptions &options, std::mt19937_64 &random);

// The cards a player at the table cannot see, as the game's decks and sets hold them: the whole
// deck less every card in a hand, a harvest place or on top of the pile.
std::vector<int> unseenCards(const Position &position);

} // namespace omens
