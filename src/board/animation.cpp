// Gliding pictures across the board.
#include "shell/frmchat.h"

#include "shell/imagecontrol.h"

namespace omens {

void TfrmChat::Animate(ImageControl *image, int fromX, int fromY, int toX, int toY) {
    // The glide comes with issue 5; until then a moved picture jumps to its place.
    Q_UNUSED(fromX);
    Q_UNUSED(fromY);
    image->move(toX, toY);
}

} // namespace omens
