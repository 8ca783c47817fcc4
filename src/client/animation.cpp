// Gliding pictures across the board: one glide at a time, in steps of about 12 pixels every
// 40 ms, while the window keeps handling events.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/text.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace omens {

namespace {
// Steps of about 12 pixels along the longer axis, at least 2.
int glideSteps(int fromX, int fromY, int toX, int toY) {
    return std::max(2, std::max(std::abs(fromX - toX), std::abs(fromY - toY)) / 12);
}
} // namespace

void TfrmChat::Animate(ImageControl *image, int fromX, int fromY, int toX, int toY) {
    if (!image) return;
    const bool gliding = tmrAnimate->isActive();
    if (gliding && image == imgAnimate) {
        // The picture on its way has a new destination (a newer position arrived meanwhile): it
        // goes there from where it stands, or straight there when it may not glide.
        if (mnuAnimation->isChecked() && !m_closing) {
            iXFrom = image->left();
            iYFrom = image->top();
            iXTo = toX;
            iYTo = toY;
            iStepBase = glideSteps(iXFrom, iYFrom, toX, toY);
            iStep = 1;
            return;
        }
        tmrAnimate->stop(); // ends the glide's wait
        imgAnimate = nullptr;
    }
    if (!mnuAnimation->isChecked() || gliding || m_closing) {
        image->move(toX, toY);
        return;
    }
    MyDragMode(false);
    imgAnimate = image;
    iXFrom = fromX;
    iYFrom = fromY;
    iXTo = toX;
    iYTo = toY;
    iStepBase = glideSteps(fromX, fromY, toX, toY);
    iStep = 1;
    tmrAnimate->setInterval(std::max(1, int(40 * m_timeScale)));
    tmrAnimate->start();
    // Closing stops the timer and sets the picture down at its end.
    while (tmrAnimate->isActive() && !m_closing)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    MyDragMode(true);
}

void TfrmChat::tmrAnimateTimer() {
    if (imgAnimate) {
        const int left = roundHalfEven(iXFrom + double((iXTo - iXFrom) * iStep) / iStepBase);
        const int top = roundHalfEven(iYFrom + double((iYTo - iYFrom) * iStep) / iStepBase);
        imgAnimate->move(left, top);
    }
    ++iStep;
    if (iStep > iStepBase) tmrAnimate->stop();
}

void TfrmChat::mnuAnimationClick() {
    mnuAnimation->setChecked(!mnuAnimation->isChecked());
}

void TfrmChat::MyDragMode(bool on) {
    for (ImageControl *ball : imgBall)
        ball->setDraggable(on);
}

} // namespace omens
