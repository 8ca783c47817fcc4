// Completed temples, victories and the awards file.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::CheckWinner() {
    // Temples and victories come with issue 9.
}

} // namespace omens
