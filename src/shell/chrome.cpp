/*
 * Paints two custom window widgets and turns their mouse input into signals. TitleStrip emits
 * pressed and doubleClicked for the left button only. SplitterBar records the global x of a
 * left-button press, updates the offset and repaints on every move while dragging, and emits moved
 * with the total offset once, on release.
 */
#include "chrome.h"

#include <QMouseEvent>
#include <QPainter>

namespace omens {

TitleStrip::TitleStrip(QWidget *parent) : QWidget(parent) {
    setObjectName("pnlWeb");
}

void TitleStrip::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emit pressed();
}

void TitleStrip::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void TitleStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(74, 52, 30));
    g.setColorAt(1, QColor(42, 28, 16));
    p.fillRect(rect(), g);
    p.setPen(QColor(196, 160, 82));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

SplitterBar::SplitterBar(QWidget *parent) : QWidget(parent) {
    setObjectName("pnlSplit");
    setCursor(Qt::SplitHCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_dx = 0;
    // Global coordinates keep the offset right even when the pointer leaves the bar during the
    // drag. Example: press at x 400 and release at x 430 report 30, and release at x 380 reports
    // -20.
    m_pressX = event->globalPosition().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging) return;
    m_dx = event->globalPosition().toPoint().x() - m_pressX;
    update();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event) {
    // A release of another button, or one with no drag begun, is ignored, so moved never fires
    // without a matching left press.
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    const int dx = m_dx;
    // The offset is cleared before the signal, so a handler that relayouts or repaints sees the
    // bar at rest.
    m_dx = 0;
    update();
    emit moved(dx);
}

void SplitterBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QColor shadow(96, 72, 44);
    // While dragging, the bar is drawn lighter.
    p.fillRect(rect(), m_dragging ? shadow.lighter(150) : shadow);
    p.setPen(shadow.darker(140));
    p.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace omens
