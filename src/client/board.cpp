// Pieces on the board: cells as positions and the piece pictures on their cells.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/catalogue.h"
#include "game/cells.h"

#include <QTimer>

namespace omens {

void TfrmChat::Location(int &x, int &y, int cell) const {
    const QPoint p = cellLocation(iBoardSize, cell);
    x = p.x();
    y = p.y();
}

int TfrmChat::Nearest(int &x, int &y) const {
    QPoint p(x, y);
    const int cell = nearestCell(iBoardSize, p);
    x = p.x();
    y = p.y();
    return cell;
}

ImageControl *TfrmChat::WhoBall(int k) const {
    return k >= 1 && k <= kBallCount ? imgBall[k - 1] : nullptr;
}

void TfrmChat::LocateBalls() {
    // Slot 32 holding 5 marks a board being set up or laid out: pieces are set down at once.
    const bool instant = hands[DiscardSeat] == kSettingUpSeat;
    for (int k = 1; k <= kBallCount; ++k) {
        const int cell = balls[k];
        if (cell <= 0) continue;
        ImageControl *image = WhoBall(k);
        if (!instant && cell == image->helpContext()) continue;
        image->setHelpContext(cell);
        int x = 0, y = 0;
        Location(x, y, cell);
        x -= 16;
        y -= 16;
        if (instant) {
            // Set down at once: a glide of this picture towards its old place ends here.
            if (image == imgAnimate && tmrAnimate->isActive()) {
                tmrAnimate->stop();
                imgAnimate = nullptr;
            }
            image->move(x, y);
        } else
            Animate(image, image->left(), image->top(), x, y);
    }
}

void TfrmChat::SetupBoard() {
    model.setupBoard();
}

} // namespace omens
