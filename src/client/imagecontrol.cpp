#include "imagecontrol.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace omens {

ImageControl::ImageControl(const QString &name, QWidget *parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageControl::setPicture(const QPixmap &picture) {
    m_picture = picture;
    if (m_magenta && !m_picture.isNull())
        m_picture.setMask(m_picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    m_scaled = QPixmap();
    update();
}

bool ImageControl::loadPicture(const QString &file) {
    QPixmap picture;
    const bool ok = picture.load(file);
    setPicture(ok ? picture : QPixmap());
    return ok;
}

void ImageControl::clearPicture() {
    setPicture(QPixmap());
}

void ImageControl::setFit(Fit fit) {
    m_fit = fit;
    m_scaled = QPixmap();
    update();
}

void ImageControl::setMagentaTransparent(bool on) {
    m_magenta = on;
    setPicture(m_picture);
}

void ImageControl::paintEvent(QPaintEvent *) {
    if (m_picture.isNull()) return;
    QSize target = size();
    if (m_fit == Fit::Proportional) target = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    if (target.isEmpty()) return;
    if (target == m_picture.size()) {
        m_scaled = m_picture;
    } else if (m_scaled.size() != target) {
        m_scaled = m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
}

void ImageControl::mousePressEvent(QMouseEvent *event) {
    m_pressInside = true;
    emit pressed(event->position().toPoint(), event->button());
}

void ImageControl::mouseMoveEvent(QMouseEvent *event) {
    emit moved(event->position().toPoint());
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    const bool click = m_pressInside && rect().contains(pos) && event->button() == Qt::LeftButton;
    m_pressInside = false;
    emit released(pos, event->button());
    if (click) emit clicked();
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ImageControl::contextMenuEvent(QContextMenuEvent *event) {
    emit contextMenuAt(event->globalPos());
    event->accept();
}

} // namespace omens
