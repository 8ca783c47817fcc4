// Playing cards: double-clicks on the discard pile, a hero card and the skip card.
#include "shell/frmchat.h"

#include "shell/imagecontrol.h"

namespace omens {

// Double-clicks on the table return or clear a slot and send it: the pile's card (slot 31) goes
// back to the seat named in slot 32, a hero leaves the board's edge, and the skip card (38) is
// cleared by the seat it names.
void TfrmChat::imgDiscardDblClick() {
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3 || hands[32] != seat || hands[31] <= 0) return;
    if (hands[31] >= 25 && hands[31] <= 28) {
        hands[34 + seat] = hands[31];
        SendACard(34 + seat);
    } else {
        hands[6 * seat + 6] = hands[31];
        SendMyHand(seat);
    }
    hands[31] = 0;
    hands[32] = -1;
    SendACard(31);
}

void TfrmChat::imgHeroYDblClick(ImageControl *hero) {
    const int h = hero->helpContext() - 9;
    const int seat = state.iSeat;
    const int players = state.iPlayers;
    // Own hero; any hero when alone; with two players also the partner's; with three, seat 1 also
    // seat 3's.
    const bool allowed = h == seat || players == 1 || (players == 2 && h == seat + 2) ||
                         (players == 3 && h == seat + 2 && h == 3);
    if (allowed) {
        hands[34 + h] = 0;
        SendACard(34 + h);
    } else if (h >= 0 && h <= 3) {
        SayIt(QStringLiteral("That Hero card belongs to ") + state.sNames[h]);
    }
}

void TfrmChat::imgSkipDblClick() {
    if (hands[38] != state.iSeat + 1) return;
    hands[38] = 0;
    SendACard(38);
    imgSkip->hide();
}

} // namespace omens
