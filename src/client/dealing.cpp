// The dealer's deck in the window: shuffling, dealing single cards and the opening hands. Only
// the dealer's client deals; the others ask it with "[request=".
#include "client/frmchat.h"

#include "game/catalogue.h"

#include "game/commands.h"

#include <QLabel>

#include <algorithm>

namespace omens {

void TfrmChat::SetupDeck() {
    deck.SetupDeck(state.iOmens, state.iGraces);
}

void TfrmChat::Shuffle() {
    if (!deck.bShuffle) {
        Submit(encode(GameCommand::speak(QStringLiteral("There are no more cards to deal."))));
        SayIt(QStringLiteral("There are no more cards to deal."));
        return;
    }
    SetupDeck();
    Submit(encode(GameCommand::speak(QStringLiteral("Shuffling the Deck."))));
    SayIt(QStringLiteral("Shuffling the Deck."));
    deck.shuffle(hands, m_services.random ? m_services.random : clockSeededRandom());
    CardsDealt();
    // A rivalry game of two or more rebuilds the deck whenever it runs out; the others run
    // through it once.
    if (state.iPlayers == 1 || !state.bRivalry) deck.bShuffle = false;
}

int TfrmChat::DealCard() {
    if (deck.iDeal >= deck.iMaxCards) Shuffle();
    ++deck.iDeal;
    if (deck.iDeal > deck.iMaxCards) return 0;
    CardsDealt();
    return deck.cards[deck.iDeal];
}

void TfrmChat::DealACard(int seat) {
    // Only the four seats have hands; a request for any other is not dealt.
    if (seat < 0 || seat > 3) return;
    // A hand without an empty place takes no card: the deck keeps it rather than deal it into
    // nowhere. The hand goes out as the dealer holds it, for a requester that saw a gap.
    const auto first = hands.begin() + handSlot(seat, 1);
    if (std::find(first, first + kHandPlaces, 0) == first + kHandPlaces) {
        SendMyHand(seat);
        return;
    }
    if (deck.iDeal >= deck.iMaxCards) Shuffle();
    ++deck.iDeal;
    if (deck.iDeal > deck.iMaxCards) return;
    for (int slot = handSlot(seat, 1); slot <= handSlot(seat, kHandPlaces); ++slot) {
        if (hands[slot] == 0) {
            hands[slot] = deck.cards[deck.iDeal];
            break;
        }
    }
    CardsDealt();
    SendMyHand(seat);
}

void TfrmChat::SetupHands() {
    for (int slot = kFirstSlot; slot <= DiscardSeat; ++slot)
        hands[slot] = 0;
    const int yellow = bDraw4 ? 4 : 5;
    for (int place = 1; place <= yellow; ++place)
        hands[handSlot(0, place)] = DealCard();
    auto dealSeat = [this](int seat) {
        for (int place = 1; place <= 5; ++place)
            hands[handSlot(seat, place)] = DealCard();
    };
    if (state.iPlayers > 1) dealSeat(1);
    if (state.iPlayers == 4) dealSeat(2);
    if (state.iPlayers > 2) dealSeat(3);
    if (state.bHeroes)
        for (int seat = 0; seat < 4; ++seat)
            hands[heroSlot(seat)] = kFirstHero + seat;
    if (state.bRivalry) {
        // The hero cards of seats nobody is dealt are out of play.
        if (state.iPlayers == 2)
            hands[HeroRed] = hands[HeroGreen] = 0;
        else if (state.iPlayers == 3)
            hands[HeroRed] = 0;
    }
    hands[DiscardSeat] = kNoDiscardSeat;
    hands[Remaining] = deck.remaining();
    hands[Players] = state.iPlayers;
    hands[Rivalry] = state.bRivalry ? 1 : 0;
    hands[GameOn] = 1;
    sHands[1] = cardPayload(kFirstSlot, kLastSlot);
    hands[GameOn] = 0;
}

void TfrmChat::CardsDealt() {
    hands[Remaining] = deck.remaining();
    lblCards->setText(QStringLiteral("Cards Remaining = %1").arg(hands[Remaining]));
    SendACard(Remaining);
}

} // namespace omens
