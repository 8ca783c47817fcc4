#include "deck.h"

#include "game/catalogue.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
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
    for (int slot = kFirstSlot; slot <= kLastHandSlot; ++slot) {
        const int held = hands[slot];
        if (held <= 0) continue;
        for (int l = 1; l <= iMaxCards; ++l) {
            if (cards[l] == held) {
                cards[l] = cards[iMaxCards];
                --iMaxCards;
                break;
            }
        }
    }
    iDeal = 0;
}

Deck::Random clockSeededRandom() {
    auto generator = std::make_shared<QRandomGenerator>(
        quint32(QDateTime::currentMSecsSinceEpoch() ^ (QDateTime::currentMSecsSinceEpoch() >> 32)));
    return [generator](int n) { return n > 0 ? int(generator->bounded(quint32(n))) : 0; };
}

} // namespace omens
