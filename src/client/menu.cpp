// The hand's pop-up menu: drawing, choosing and looking at cards.
#include "client/frmchat.h"

#include "game/commands.h"

#include "client/imagecontrol.h"
#include "game/platform.h"
#include "game/text.h"

#include <QAction>
#include <QMenu>

namespace omens {

namespace {
// The hand commands address the local seat's six slots; a spectator or the harvest view has
// none of its own (its "slots" would be the discard pile, turn and hero slots), so they do
// nothing there.
bool ownsAHand(int seat) {
    return seat >= 0 && seat <= 3;
}
} // namespace

void TfrmChat::mnuPUCardsPopup() {
    imgPopUp = imgSelected;
    for (int t = 0; t < 4; ++t)
        mnuSendTo[t]->setText(QStringLiteral("Send to ") + captionAsTyped(state.sNames[t]));
    const bool debugging = underDebugger();
    mnuEndGameYR->setVisible(debugging);
    mnuEndGameBG->setVisible(debugging);
}

void TfrmChat::mnuOmen1Click(int card) {
    if (!ownsAHand(state.iSeat)) return;
    const int slot = handSlot(state.iSeat, kIncomingPlace);
    hands[slot] = card;
    SendACard(slot);
}

void TfrmChat::mnuDrawACardClick() {
    if (!ownsAHand(state.iSeat)) return;
    if (state.bDealer)
        DealACard(state.iSeat);
    else
        Submit(encode(GameCommand::request(state.iSeat)));
}

void TfrmChat::mnuDrawNewHandClick() {
    if (!ownsAHand(state.iSeat)) return;
    for (int place = 1; place <= 6; ++place)
        hands[handSlot(state.iSeat, place)] = 0;
    SendMyHand(state.iSeat);
    Loadcard(6, 0);
    RefreshHand();
    Submit(encode(
        GameCommand::speak(state.sNames[state.iSeat] + QStringLiteral(" drew a new hand."))));
}

void TfrmChat::mnuViewMyHandClick() {
    model.viewMyHand();
    imgDouble->hide();
    showHand(state.iSeat);
}

} // namespace omens
