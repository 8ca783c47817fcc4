// The dealer's deck in the window: shuffling, dealing single cards and the opening hands. Only
// the dealer's client deals; the others ask it with "[request=".
#include "shell/frmchat.h"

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
    const auto first = hands.begin() + 6 * seat + 1;
    if (std::find(first, first + 6, 0) == first + 6) {
        SendMyHand(seat);
        return;
    }
    if (deck.iDeal >= deck.iMaxCards) Shuffle();
    ++deck.iDeal;
    if (deck.iDeal > deck.iMaxCards) return;
    for (int slot = 6 * seat + 1; slot <= 6 * seat + 6; ++slot) {
        if (hands[slot] == 0) {
            hands[slot] = deck.cards[deck.iDeal];
            break;
        }
    }
    CardsDealt();
    SendMyHand(seat);
}

void TfrmChat::SetupHands() {
    for (int slot = 1; slot <= 32; ++slot)
        hands[slot] = 0;
    const int yellow = bDraw4 ? 4 : 5;
    for (int place = 1; place <= yellow; ++place)
        hands[place] = DealCard();
    auto dealSeat = [this](int seat) {
        for (int place = 1; place <= 5; ++place)
            hands[6 * seat + place] = DealCard();
    };
    if (state.iPlayers > 1) dealSeat(1);
    if (state.iPlayers == 4) dealSeat(2);
    if (state.iPlayers > 2) dealSeat(3);
    if (state.bHeroes)
        for (int seat = 0; seat < 4; ++seat)
            hands[34 + seat] = 25 + seat;
    if (state.bRivalry) {
        // The hero cards of seats nobody is dealt are out of play.
        if (state.iPlayers == 2)
            hands[36] = hands[37] = 0;
        else if (state.iPlayers == 3)
            hands[36] = 0;
    }
    hands[32] = -1;
    hands[40] = deck.remaining();
    hands[42] = state.iPlayers;
    hands[43] = state.bRivalry ? 1 : 0;
    hands[39] = 1;
    sHands[1] = cardPayload(1, 43);
    hands[39] = 0;
}

void TfrmChat::CardsDealt() {
    hands[40] = deck.remaining();
    lblCards->setText(QStringLiteral("Cards Remaining = %1").arg(hands[40]));
    SendACard(40);
}

} // namespace omens
