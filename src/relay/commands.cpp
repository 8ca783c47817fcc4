// Game commands carried in message lines.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::DoMessage(const QString &line) {
    // The command dispatcher comes with issue 4.
    Q_UNUSED(line);
}

} // namespace omens
