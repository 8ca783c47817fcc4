// The dealer's deck in the window: shuffling, dealing single cards and the opening hands. Only
// the dealer's client deals; the others ask it with "[request=".
#include "client/frmchat.h"

namespace omens {

void TfrmChat::SetupDeck() {
    deck.SetupDeck(state.iOmens, state.iGraces);
}

void TfrmChat::Shuffle() {
    model.shuffle();
}

int TfrmChat::DealCard() {
    return model.dealCard();
}

void TfrmChat::DealACard(int seat) {
    model.dealACard(seat);
}

void TfrmChat::SetupHands() {
    model.setupHands();
}

} // namespace omens
