#pragma once

#include <QList>
#include <QRect>

// Where the window opens: the place kept in the settings, brought onto a screen and made to fit
// it. Pure geometry over the screens' available areas (without panels and docks).
namespace omens {

struct WindowPlace {
    QRect frame;       // where the window goes, and its size
    double scale = 1.; // how much it was shrunk (the card panel shrinks with it)
};

// saved: the kept place and size. available: each screen's available area; primary: the one a
// window goes to when the kept place lies off every screen. The window keeps its proportions
// (the board is square) and is never enlarged; with no screen known it stays as kept.
WindowPlace fitToScreens(const QRect &saved, const QList<QRect> &available, const QRect &primary);

} // namespace omens
