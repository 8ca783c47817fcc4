// The dealer's deck: dealing cards into the slot table.
#include "shell/frmchat.h"

namespace omens {

int TfrmChat::DealCard() {
    // The deck comes with issue 5; until then there is no card to deal.
    return 0;
}

void TfrmChat::DealACard(int seat) {
    // Dealing into a seat's hand comes with issue 5.
    Q_UNUSED(seat);
}

} // namespace omens
