// Ball payloads: publishing the ball table and applying received changes.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::PlaceBalls(const QString &payload) {
    // Applying ball payloads comes with issue 6.
    Q_UNUSED(payload);
}

void TfrmChat::SendBalls() {
    // Broadcasting the ball table comes with issue 6.
}

} // namespace omens
