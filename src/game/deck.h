#pragma once

#include "game/slots.h"

#include <array>
#include <functional>

// The dealer's deck: built from the Omen decks and Grace sets in play, shuffled, dealt in order.
namespace omens {

class Deck {
public:
    static constexpr int kCapacity = 264; // four Omen decks and four Grace sets
    // A uniform draw from 0 .. n-1.
    using Random = std::function<int(int n)>;

    // cards[1 .. iMaxCards] in dealing order; entry 0 is unused.
    std::array<int, kCapacity + 1> cards{};
    int iMaxCards = 0;
    int iDeal = 0; // cards dealt; the next one is cards[iDeal + 1]
    bool bShuffle = false;

    // The unshuffled deck: per Omen deck four of each of 1..9 and sixteen 10s, per Grace set the
    // cards 11..24 once. Both counts are limited to 0..4.
    void SetupDeck(int omens, int graces);
    // Two passes of swaps with uniformly drawn partners over the deck, then one copy of each card
    // held in hands (slots 1..24 of the slot table, entry 0 unused) is taken out; the deal starts
    // again.
    void shuffle(const HandTable &hands, const Random &random);
    int remaining() const { return iMaxCards - iDeal; }
};

// The random source the game uses: uniform, seeded from the clock at each call site's request.
Deck::Random clockSeededRandom();

} // namespace omens
