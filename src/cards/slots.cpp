// Card places: which picture each place shows.
#include "shell/frmchat.h"

namespace omens {

void TfrmChat::Loadcard(int place, int card) {
    // Card pictures in their places come with issue 5.
    Q_UNUSED(place);
    Q_UNUSED(card);
}

} // namespace omens
