// Ball payloads: publishing pieces that moved and applying what arrives, for every client alike.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/tokens.h"

namespace omens {

namespace {
// Developer layouts with two temples of one team complete.
constexpr const char *kEndGameYR = "69,70,71,72,85,79,80,19,89,90,91,92,105,60,99,100,";
constexpr const char *kEndGameBG = "75,69,70,71,79,80,81,82,95,96,89,90,99,100,101,102,";
} // namespace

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

void TfrmChat::endGameLayout(const char *list) {
    QString cells = QString::fromLatin1(list);
    for (int k = 1; k <= kBallCount; ++k)
        balls[k] = CutInt(cells);
    const int remembered = hands[DiscardSeat];
    hands[DiscardSeat] = kSettingUpSeat;
    SendBalls();
    hands[DiscardSeat] = remembered;
}

void TfrmChat::mnuEndGameYRClick() {
    endGameLayout(kEndGameYR);
}

void TfrmChat::mnuEndGameBGClick() {
    endGameLayout(kEndGameBG);
}

} // namespace omens
