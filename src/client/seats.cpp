// The seat buttons: targets, turns and the skip card.
#include "client/frmchat.h"

#include "game/catalogue.h"
#include "game/seatrules.h"

#include "client/imagecontrol.h"
#include "game/cells.h"
#include "game/text.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

// hands[Skip] holds the target seat counted from 1, and any other value leaves the skip card
// alone. The card starts on the discard pile and glides to that seat's edge: a value of 3 goes to
// seat 2, top centre.
void TfrmChat::SkipToPlayer() {
    const int v = hands[Skip];
    if (v < 1 || v > 4) return;
    const QPoint to = edgePlace(v - 1, imgSkip->size());
    imgSkip->move(imgDiscard->pos());
    imgSkip->show();
    // Place 0 falls to the discard image, so this sets the discard pile to card 0.
    Loadcard(0, 0);
    Animate(imgSkip, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
}

void TfrmChat::showHand(int seat) {
    showTurnMarks();
    // The harvest view has four places, filled from the harvest slots, and places 5 and 6 are
    // hidden.
    if (seat == kHarvestSeat) {
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, hands[harvestSlot(place)]);
        imgCard[4]->hide();
        imgCard[5]->hide();
        return;
    }
    if (seat < 0 || seat > 3) return;
    for (int place = 1; place <= 6; ++place)
        Loadcard(place, hands[handSlot(seat, place)]);
}

void TfrmChat::showModeMarker(int mode) {
    if (!isHarvestMode(mode) && !isSendMode(mode)) return;
    const int seat = modeTarget(mode);
    // Place 12 is the double image, and the marker card is the seat's offset past
    // kFirstSendMarker.
    Loadcard(12, kFirstSendMarker + seat);
    setCardPanelColour(sendModeColour(seat));
}

void TfrmChat::ShowMySeat() {
    for (int seat = 0; seat < 4; ++seat) {
        QFont font = btnPlayer[seat]->font();
        font.setBold(seat == state.iSeat);
        btnPlayer[seat]->setFont(font);
        btnPlayerBoard[seat]->setIcon(seat == state.iSeat ? btnPlayer[seat]->icon() : QIcon());
        btnPlayerBoard[seat]->setFont(font);
    }
}

void TfrmChat::seatTaken() {
    // Only seat 0 may start or set up a game.
    btnNewGame->setVisible(state.iSeat == 0);
    btnSetup->setVisible(state.iSeat == 0);
    state.sIdent = cutChars(QStringLiteral("Omens%1").arg(state.iSeat), 16);
    SayIt(QStringLiteral("Playing ") + state.sNames[state.iSeat] + u'.');
}

void TfrmChat::btnPlayer1Click(int t) {
    // "Change To" on show offers a change of seat during a game.
    model.changingSeat = !btnChangeTo->isHidden();
    // Set first, because clickSeat reads it.
    model.clickSeat(t);
}

} // namespace omens
