// Ball payloads: publishing pieces that moved and applying what arrives, for every client alike.
#include "client/frmchat.h"

namespace omens {

QString TfrmChat::ballPayload(int first, int last) const {
    return model.ballPayload(first, last);
}

void TfrmChat::SendABall(int k) {
    model.sendABall(k);
}

void TfrmChat::SendBalls() {
    model.sendBalls();
}

void TfrmChat::PlaceBalls(const QString &payload) {
    model.placeBalls(payload);
}

// The developer's layouts with two temples of one team complete.
void TfrmChat::mnuEndGameYRClick() {
    model.endGameLayout(0);
}

void TfrmChat::mnuEndGameBGClick() {
    model.endGameLayout(1);
}

} // namespace omens
