// Card places: which picture each place shows.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::Loadcard(int place, int card) {
    // Card pictures in their places come with issue 5.
    Q_UNUSED(place);
    Q_UNUSED(card);
}

void TfrmChat::PlaceCards(const QString &payload) {
    // Applying card payloads comes with issue 5.
    Q_UNUSED(payload);
}

void TfrmChat::SendCards() {
    // Broadcasting the card table comes with issue 5.
}

} // namespace omens
