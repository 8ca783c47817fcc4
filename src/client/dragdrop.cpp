// Moving pieces by hand: dragging a piece, dropping it on the board or on a piece, and the
// automatic move when a piece is dropped on itself. The model carries the moves out; the view
// sets down a piece dropped away from every cell.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "client/view.h"
#include "game/cells.h"

#include <QLabel>
#include <QTimer>

namespace omens {

MoveContext TfrmChat::moveContext() const {
    return model.moveContext();
}

void TfrmChat::AutoMove(int k) {
    model.autoMove(k);
}

bool TfrmChat::imgBall1StartDrag(int k) {
    if (tmrAnimate->isActive() || state.iSeat < 0 || state.iSeat > 3) return false;
    ImageControl *image = WhoBall(k);
    if (!image || !image->draggable()) return false;
    m_dragBall = k;
    if (!m_dragPicture) {
        m_dragPicture = new QLabel(pnlTop);
        m_dragPicture->setObjectName(QStringLiteral("dragPicture"));
        m_dragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragPicture->resize(32, 32);
    }
    m_dragPicture->setPixmap(image->picture());
    m_dragPicture->move(image->pos());
    m_dragPicture->hide(); // shown once the pointer moves
    return true;
}

void TfrmChat::dragMovedTo(QPoint inTop) {
    if (m_dragBall == 0 || !m_dragPicture) return;
    m_dragPicture->move(inTop - QPoint(16, 16));
    m_dragPicture->show();
    m_dragPicture->raise();
}

void TfrmChat::dragReleasedAt(QPoint inTop) {
    const int k = m_dragBall;
    m_dragBall = 0;
    if (m_dragPicture) m_dragPicture->hide();
    if (k == 0) return;
    QWidget *target = pnlTop->childAt(inTop);
    if (!target) return;
    const QPoint at = target->mapFrom(pnlTop, inTop);
    imgBall4EndDrag(k, target, at.x(), at.y());
}

void TfrmChat::imgBall4EndDrag(int k, QWidget *target, int x, int y) {
    if (state.iSeat < 0 || state.iSeat > 3 || !WhoBall(k)) return;
    if (target == imgBoard) {
        const int cell = Nearest(x, y);
        m_view->dropPoint = QPoint(x, y);
        model.dropOnBoard(k, cell);
        m_view->dropPoint = QPoint();
        return;
    }
    auto *piece = qobject_cast<ImageControl *>(target);
    const int t =
        piece ? int(std::find(imgBall.begin(), imgBall.end(), piece) - imgBall.begin()) + 1 : 0;
    if (t < 1 || t > kBallCount) return; // only the board and the pieces take a drop
    model.dropOnPiece(k, t);
}

void TfrmChat::connectPieceDragging() {
    for (int k = 1; k <= kBallCount; ++k) {
        ImageControl *image = imgBall[k - 1];
        connect(image, &ImageControl::pressed, this, [this, k](QPoint, Qt::MouseButton button) {
            if (button == Qt::LeftButton) imgBall1StartDrag(k);
        });
        connect(image, &ImageControl::moved, this,
                [this, image](QPoint pos) { dragMovedTo(image->mapTo(pnlTop, pos)); });
        connect(image, &ImageControl::released, this,
                [this, image](QPoint pos, Qt::MouseButton button) {
                    if (button == Qt::LeftButton) dragReleasedAt(image->mapTo(pnlTop, pos));
                });
    }
}

} // namespace omens
