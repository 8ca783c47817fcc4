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
    // held in hands or harvest places (slots 1..28 of the slot table, entry 0 unused), lying on
    // top of the discard pile (31) or before a seat that must skip (38: the Spite) is taken out;
    // the deal starts again.
    void shuffle(const HandTable &hands, const Random &random);
    int remaining() const { return iMaxCards - iDeal; }

    // How many of each card 0..kLastGrace the Omen decks and Grace sets hold (entry 0 is 0).
    using CardCounts = std::array<int, 25>;
    static CardCounts composition(int omens, int graces);

    // The deck of a game under way, for a dealer that lost its own: the mode's cards that no
    // hand (slots 1..24), harvest place (25..28), the top of the discard pile (31) or a seat that
    // must skip (38: the Spite) holds,
    // shuffled, of which the deck keeps as many as the cards remaining (slot 40) say; the rest
    // lie in the discard pile, as they would have. Whether it is rebuilt again when it runs out
    // (rivalry with two or more players) is reshuffles.
    void rebuild(int omens, int graces, bool reshuffles, const HandTable &table,
                 const Random &random);
    // The cards not yet dealt, counted as composition() counts them.
    CardCounts undealt() const;
};

// The random source the game uses: uniform, seeded from the clock at each call site's request.
Deck::Random clockSeededRandom();

} // namespace omens
