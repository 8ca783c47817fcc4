// The hand's pop-up menu: drawing, choosing and looking at cards.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/text.h"
#include "net/platform.h"

#include <QAction>
#include <QMenu>

namespace omens {

void TfrmChat::mnuPUCardsPopup() {
    imgPopUp = imgSelected;
    for (int t = 0; t < 4; ++t)
        mnuSendTo[t]->setText(QStringLiteral("Send to ") + captionAsTyped(state.sNames[t]));
    const bool debugging = underDebugger();
    mnuEndGameYR->setVisible(debugging);
    mnuEndGameBG->setVisible(debugging);
}

// The hand commands address the own seat's slots; the model does nothing for a spectator or
// the harvest view.
void TfrmChat::mnuOmen1Click(int card) {
    model.drawChosenCard(card);
}

void TfrmChat::mnuDrawACardClick() {
    model.drawACard();
}

void TfrmChat::mnuDrawNewHandClick() {
    model.drawNewHand();
}

void TfrmChat::mnuViewMyHandClick() {
    model.viewMyHand();
    imgDouble->hide();
    showHand(state.iSeat);
}

} // namespace omens
