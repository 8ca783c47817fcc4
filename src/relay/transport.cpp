// The relay transport: queue, poll and acknowledgement.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::Send(int code, const QString &text) {
    // The queue and the poll come with issue 3.
    Q_UNUSED(code);
    Q_UNUSED(text);
}

void TfrmChat::tmrChatTimer() {
    // The poll tick comes with issue 3.
}

void TfrmChat::cmbRoomClick() {
    // Room changes come with issue 3.
}

} // namespace omens
