#include "client/screenfit.h"

#include <algorithm>

namespace omens {

namespace {

qint64 overlap(const QRect &a, const QRect &b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

WindowPlace fitToScreens(const QRect &saved, const QList<QRect> &available, const QRect &primary) {
    WindowPlace place{saved, 1.0};
    if (saved.width() <= 0 || saved.height() <= 0) return place;
    // The screen that shows most of the kept place; off every screen, the primary one.
    QRect screen;
    qint64 best = 0;
    for (const QRect &area : available) {
        const qint64 shown = overlap(saved, area);
        if (shown > best) {
            best = shown;
            screen = area;
        }
    }
    if (best == 0) screen = primary.isValid() ? primary : QRect();
    if (!screen.isValid()) return place;

    const double scale = std::min(
        {1.0, double(screen.width()) / saved.width(), double(screen.height()) / saved.height()});
    const int width = std::max(1, int(saved.width() * scale));
    const int height = std::max(1, int(saved.height() * scale));
    // Moved as little as it takes to lie wholly on that screen.
    const int x = std::clamp(saved.x(), screen.left(), screen.left() + screen.width() - width);
    const int y = std::clamp(saved.y(), screen.top(), screen.top() + screen.height() - height);
    place.frame = QRect(x, y, width, height);
    place.scale = scale;
    return place;
}

} // namespace omens
