// Playing cards: double-clicks on the hand places, the discard pile, a hero card and the skip
// card, and the send routine.
#include "client/frmchat.h"

#include "client/imagecontrol.h"

namespace omens {

void TfrmChat::imgCard1DblClick(ImageControl *sender) {
    // The hand's places carry their place number in their help context.
    model.playPlace(sender ? sender->helpContext() : 0);
}

void TfrmChat::Harvest() {
    model.harvest();
}

void TfrmChat::mnuYellowClick(int t) {
    model.sendTo(t);
}

void TfrmChat::imgDiscardDblClick() {
    model.takeBackDiscard();
}

void TfrmChat::imgHeroYDblClick(ImageControl *hero) {
    // Hero images carry their seat in their help context.
    model.takeHero(hero->helpContext() - 9);
}

void TfrmChat::imgSkipDblClick() {
    if (!model.liftSkip().refused) imgSkip->hide();
}

} // namespace omens
