/*
 * Checks one table snapshot for card conservation: it tallies every card in sight, plus the
 * dealer's undealt cards when a deck is given, and reports any card held more often than
 * Deck::composition allows for the game's omens and graces. Hero cards are tallied per seat and
 * may sit in one place only. The SavedGame overload hands over its deck only when the game's
 * dealer flag is set.
 */
#include "conservation.h"

#include "game/catalogue.h"

#include <algorithm>
#include <cstdlib>

namespace omens::test {

QString conservationProblem(const HandTable &hands, int omens, int graces, const Deck *deck) {
    const Deck::CardCounts mode = Deck::composition(omens, graces);
    Deck::CardCounts held = deck ? deck->undealt() : Deck::CardCounts{};
    std::array<int, 4> heroes{};
    // Cards from 1 to kLastGrace go to held and the four hero cards to heroes; zero, negative and
    // any other values are not counted.
    auto count = [&](int card) {
        if (card >= 1 && card <= kLastGrace)
            ++held[size_t(card)];
        else if (card >= kFirstHero && card < kFirstHero + 4)
            ++heroes[size_t(card - kFirstHero)];
    };
    for (int slot = kFirstSlot; slot <= HarvestLast; ++slot)
        count(hands[size_t(slot)]);
    // The cards in sight on the table: a reshuffle leaves them out of the deck.
    if (const int top = std::abs(hands[Discard]); top >= 1 && top <= kLastGrace) count(top);
    if (hands[Skip] >= 1 && hands[Skip] <= 4) count(HerasSpite);
    for (int seat = 0; seat < 4; ++seat)
        count(hands[size_t(heroSlot(seat))]);
    QString problem;
    for (int card = 1; card <= kLastGrace; ++card)
        if (held[size_t(card)] > mode[size_t(card)])
            problem += QStringLiteral("card %1 held or still to deal %2 times, the decks have %3; ")
                           .arg(card)
                           .arg(held[size_t(card)])
                           .arg(mode[size_t(card)]);
    const int top = std::abs(hands[Discard]);
    for (int seat = 0; seat < 4; ++seat) {
        // A hero on the discard top adds one more place: a seat's hero found once in the slots and
        // also on the top gives copies 2, which is reported.
        const int copies = heroes[size_t(seat)] + (top == kFirstHero + seat ? 1 : 0);
        if (copies > 1)
            problem +=
                QStringLiteral("hero card %1 in %2 places; ").arg(kFirstHero + seat).arg(copies);
    }
    if (deck && std::max(deck->remaining(), 0) != hands[Remaining])
        problem += QStringLiteral("the deck holds %1 cards, the table says %2; ")
                       .arg(std::max(deck->remaining(), 0))
                       .arg(hands[Remaining]);
    return problem;
}

QString conservationProblem(const SavedGame &game) {
    return conservationProblem(game.hands, game.omens, game.graces,
                               game.dealer ? &game.deck : nullptr);
}

} // namespace omens::test
