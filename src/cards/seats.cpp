// The seat buttons: targets, turns and the skip card.
#include "shell/frmchat.h"

#include "shell/imagecontrol.h"

namespace omens {

void TfrmChat::SkipToPlayer() {
    const int v = hands[38];
    if (v < 1 || v > 4) return;
    const int B = iBoardSize, w = imgSkip->width(), h = imgSkip->height();
    QPoint to;
    switch (v) {
    case 1:
        to = {(B - w) / 2, B - h - 3};
        break;
    case 2:
        to = {3, (B - h) / 2};
        break;
    case 3:
        to = {(B - w) / 2, 3};
        break;
    default:
        to = {B - w - 1, (B - h) / 2};
        break;
    }
    imgSkip->move(imgDiscard->pos());
    imgSkip->show();
    hands[31] = 0;
    Loadcard(0, 0);
    Animate(imgSkip, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
    SayIt(state.sNames[v - 1] + QStringLiteral(" must skip a turn."));
}

} // namespace omens
