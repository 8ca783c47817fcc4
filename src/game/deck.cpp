#include "deck.h"

#include "game/catalogue.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace omens {

void Deck::SetupDeck(int omens, int graces) {
    omens = std::clamp(omens, 0, 4);
    graces = std::clamp(graces, 0, 4);
    iMaxCards = 0;
    auto append = [this](int card) { cards[++iMaxCards] = card; };
    for (int d = 0; d < omens; ++d) {
        for (int i = 0; i < 4; ++i)
            for (int v = 1; v <= 9; ++v)
                append(v);
        for (int i = 0; i < 16; ++i)
            append(10);
    }
    for (int s = 0; s < graces; ++s)
        for (int v = kFirstGrace; v <= kLastGrace; ++v)
            append(v);
}

void Deck::shuffle(const HandTable &hands, const Random &random) {
    const int n = iMaxCards;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= n; ++i) {
            int j = random(n);
            if (j == 0) j = n;
            std::swap(cards[i], cards[j]);
        }
    }
    auto takeOut = [this](int held) {
        if (held <= 0 || held > kLastGrace) return;
        for (int l = 1; l <= iMaxCards; ++l) {
            if (cards[l] == held) {
                cards[l] = cards[iMaxCards];
                --iMaxCards;
                return;
            }
        }
    };
    // The harvest's places count as held too: a deck that runs out while a harvest is dealt
    // would otherwise deal its first cards a second time.
    for (int slot = kFirstSlot; slot <= HarvestLast; ++slot)
        takeOut(hands[slot]);
    // So do the cards still in sight on the table: the Forge brings the Omen under it back into
    // a hand, a double-click takes the top card back, and a Spite lifted goes back on the pile.
    // In the deck as well, such a card would be in play twice.
    takeOut(std::abs(hands[Discard]));
    if (hands[Skip] >= 1 && hands[Skip] <= 4) takeOut(HerasSpite);
    iDeal = 0;
}

Deck::CardCounts Deck::composition(int omens, int graces) {
    Deck full;
    full.SetupDeck(omens, graces);
    return full.undealt();
}

Deck::CardCounts Deck::undealt() const {
    CardCounts counts{};
    for (int i = std::max(iDeal, 0) + 1; i <= iMaxCards; ++i)
        if (cards[size_t(i)] > 0 && cards[size_t(i)] <= kLastGrace)
            ++counts[size_t(cards[size_t(i)])];
    return counts;
}

void Deck::rebuild(int omens, int graces, bool reshuffles, const HandTable &table,
                   const Random &random) {
    SetupDeck(omens, graces);
    // Held cards are taken out before the shuffle, so which copies stay is the shuffle's
    // business; the top of the pile counts as held.
    auto takeOut = [this](int card) {
        for (int l = 1; l <= iMaxCards; ++l) {
            if (cards[size_t(l)] == card) {
                cards[size_t(l)] = cards[size_t(iMaxCards)];
                --iMaxCards;
                return;
            }
        }
    };
    for (int slot = kFirstSlot; slot <= HarvestLast; ++slot)
        if (table[size_t(slot)] > 0) takeOut(table[size_t(slot)]);
    if (table[Discard] != 0) takeOut(std::abs(table[Discard]));
    if (table[Skip] >= 1 && table[Skip] <= 4) takeOut(HerasSpite);
    shuffle({}, random);
    iMaxCards = std::clamp(table[Remaining], 0, iMaxCards);
    iDeal = 0;
    bShuffle = reshuffles;
}

Deck::Random clockSeededRandom() {
    auto generator = std::make_shared<QRandomGenerator>(
        quint32(QDateTime::currentMSecsSinceEpoch() ^ (QDateTime::currentMSecsSinceEpoch() >> 32)));
    return [generator](int n) { return n > 0 ? int(generator->bounded(quint32(n))) : 0; };
}

} // namespace omens
