/*
 * Three custom-painted widgets for the window's frame: a title strip, a relay status badge and a
 * splitter bar. Each paints itself in paintEvent from a few fields, and each setter returns early
 * when the value is unchanged, so update() repaints only on a real change. The strip and the bar
 * turn left mouse presses into signals; the bar emits its whole drag offset once, at release. The
 * badge starts hidden, is shown by showAway or showBack, and after showBack its single-shot timer
 * hides it again.
 */
#include "chrome.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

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

// Painted in layers: the gradient, then a 4-pixel turn band, then either a 2-pixel red alert band
// or a 1-pixel gold line on the last row. For a height of 30 the band covers rows 26–29 and the
// alert covers 28–29, so the alert hides the lower half of the band.
void TitleStrip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    if (m_turnColour.isValid()) {
        // Dark enough for the strip's light texts, with a band of the seat's own colour.
        g.setColorAt(0, m_turnColour.darker(170));
        g.setColorAt(1, m_turnColour.darker(280));
    } else {
        g.setColorAt(0, QColor(74, 52, 30));
        g.setColorAt(1, QColor(42, 28, 16));
    }
    p.fillRect(rect(), g);
    if (m_turnColour.isValid()) p.fillRect(0, height() - 4, width(), 4, m_turnColour);
    if (m_alert) {
        p.fillRect(0, height() - 2, width(), 2, QColor(214, 72, 44));
    } else {
        p.setPen(QColor(196, 160, 82));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}

// An invalid colour brings back the default brown gradient and drops the band.
void TitleStrip::setTurnColour(const QColor &colour) {
    if (colour == m_turnColour) return;
    m_turnColour = colour;
    update();
}

void TitleStrip::setAlert(bool alert) {
    if (alert == m_alert) return;
    m_alert = alert;
    update();
}

namespace {
// Dot, gaps and text of the relay badge, in pixels.
constexpr int kBadgeDot = 7;
constexpr int kBadgeLeft = 6;
constexpr int kBadgeGap = 5;
constexpr int kBadgeRight = 7;
} // namespace

// The timer is the badge's child, so it goes with it; the badge stays hidden until showAway or
// showBack.
RelayBadge::RelayBadge(QWidget *parent) : QWidget(parent), m_hide(new QTimer(this)) {
    setObjectName("lblRelay");
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setPixelSize(9);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

QString RelayBadge::heading() const {
    return m_away ? QStringLiteral("Relay offline") : QStringLiteral("Relay online");
}

QFont RelayBadge::headingFont() const {
    QFont f = font();
    f.setBold(true);
    return f;
}

void RelayBadge::showAway(const QString &address, const QString &why) {
    // Stopping the timer keeps a hide still pending from an earlier showBack from hiding the
    // offline plate.
    m_hide->stop();
    m_away = true;
    m_address = address;
    setToolTip(QStringLiteral("Relay %1 cannot be reached (%2).\nThe game carries on by itself "
                              "once it answers again.\nClick to play through another relay.")
                   .arg(address, why));
    // sizeHint depends on the heading and address texts, so the layout must ask for it again.
    updateGeometry();
    update();
    show();
}

void RelayBadge::showBack(const QString &address, int hideAfterMs) {
    m_away = false;
    m_address = address;
    setToolTip(QStringLiteral("Connected to the relay %1 again.").arg(address));
    updateGeometry();
    update();
    show();
    // Each call restarts the single-shot timer; a later showAway stops it.
    m_hide->start(hideAfterMs);
}

QSize RelayBadge::sizeHint() const {
    // The width is the margins, dot and gap plus the wider of the bold heading and the address.
    // With 60 pixels of text: 6+7+5+60+7 = 85, always 23 high.
    const int text = qMax(QFontMetrics(headingFont()).horizontalAdvance(heading()),
                          fontMetrics().horizontalAdvance(m_address));
    return {kBadgeLeft + kBadgeDot + kBadgeGap + text + kBadgeRight, 23};
}

QSize RelayBadge::minimumSizeHint() const {
    // Only the dot with equal margins: 6+7+6 = 19.
    return {kBadgeLeft + kBadgeDot + kBadgeLeft, 23};
}

void RelayBadge::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void RelayBadge::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased 1-pixel border inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, 0, 0, height());
    QColor border, dot;
    if (m_away) {
        fill.setColorAt(0, QColor(140, 42, 26));
        fill.setColorAt(1, QColor(94, 23, 12));
        border = QColor(224, 160, 112);
        dot = QColor(255, 106, 74);
    } else {
        fill.setColorAt(0, QColor(52, 96, 40));
        fill.setColorAt(1, QColor(30, 61, 24));
        border = QColor(156, 196, 122);
        dot = QColor(143, 224, 122);
    }
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(plate, 4, 4);

    // The dot is centred vertically: a height of 23 puts it at y = 8.
    const QRectF d(kBadgeLeft, (height() - kBadgeDot) / 2.0, kBadgeDot, kBadgeDot);
    p.setPen(QPen(dot.darker(160), 1));
    p.setBrush(dot);
    p.drawEllipse(d);

    const int textLeft = kBadgeLeft + kBadgeDot + kBadgeGap;
    // At the minimum width of 19 this is 19-18-7 = -6, so only the dot is drawn.
    const int textWidth = width() - textLeft - kBadgeRight;
    if (textWidth < 8) return; // only the dot fits: the tip tells the rest
    p.setPen(QColor(255, 243, 207));
    // The heading sits on the bottom of the upper half and the address on the top of the lower
    // one. Height 23 gives half 11. Middle eliding keeps both ends of the address.
    const int half = height() / 2;
    const QFont bold = headingFont();
    p.setFont(bold);
    p.drawText(QRect(textLeft, 0, textWidth, half + 1), Qt::AlignLeft | Qt::AlignBottom,
               QFontMetrics(bold).elidedText(heading(), Qt::ElideRight, textWidth));
    p.setFont(font());
    p.drawText(QRect(textLeft, half, textWidth, height() - half), Qt::AlignLeft | Qt::AlignTop,
               fontMetrics().elidedText(m_address, Qt::ElideMiddle, textWidth));
}

SplitterBar::SplitterBar(QWidget *parent) : QWidget(parent) {
    setObjectName("pnlSplit");
    setCursor(Qt::SplitHCursor);
}

void SplitterBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_dx = 0;
    // A global x makes dx the pointer's travel on screen, whatever the bar's own geometry.
    m_pressX = event->globalPosition().toPoint().x();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging) return;
    // Only the offset is stored; the repaint shows the lighter dragging fill.
    m_dx = event->globalPosition().toPoint().x() - m_pressX;
    update();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_dragging || event->button() != Qt::LeftButton) return;
    m_dragging = false;
    // The state is reset before emitting, so slots see an idle bar. A press at x 400 and a release
    // at 370 emits moved(-30).
    const int dx = m_dx;
    m_dx = 0;
    update();
    emit moved(dx);
}

void SplitterBar::setAccent(const QColor &colour) {
    if (colour == m_accent) return;
    m_accent = colour;
    update();
}

void SplitterBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // An invalid accent falls back to the brown; the right edge gets a darker 1-pixel line.
    const QColor shadow = m_accent.isValid() ? m_accent : QColor(96, 72, 44);
    p.fillRect(rect(), m_dragging ? shadow.lighter(150) : shadow);
    p.setPen(shadow.darker(140));
    p.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace omens
