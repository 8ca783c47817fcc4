/*
 * Shows a pixmap on a widget, turns mouse input into signals and tells screen readers what the
 * picture is. setPicture stores the picture, masking magenta pixels when that flag is on, and
 * drops the scaled copy. paintEvent then scales it once to the widget, stretched or in proportion,
 * and reuses that copy until the picture, fit or size changes. Press, move, release, double-click
 * and context-menu events become signals; clicked needs a left press and a release inside. The
 * first ImageControl built installs an accessibility factory, so a screen reader gets a graphic
 * whose name and description come from TextSource callbacks, else the widget's own.
 */
#include "imagecontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace omens {

namespace {

// A picture as a screen reader sees it: a graphic whose name and description come from the
// control's text sources.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(ImageControl *image)
        : QAccessibleWidget(image, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override {
        const auto *image = static_cast<const ImageControl *>(widget());
        QString said;
        if (t == QAccessible::Name)
            said = image->spokenName();
        else if (t == QAccessible::Description)
            said = image->spokenDescription();
        // An empty answer from the source falls back to the widget's own accessible text.
        return said.isEmpty() ? QAccessibleWidget::text(t) : said;
    }
};

QAccessibleInterface *imageFactory(const QString &className, QObject *object) {
    // The exact class name must match, so a subclass with its own Q_OBJECT gets Qt's default
    // interface instead.
    if (className == QLatin1String(ImageControl::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleImage(static_cast<ImageControl *>(object));
    return nullptr;
}

} // namespace

ImageControl::ImageControl(const QString &name, QWidget *parent) : QWidget(parent) {
    // A function-local static: the factory is installed once, on the first ImageControl
    // constructed.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(imageFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(name);
    // Qt fills no background before paintEvent, so the control paints only the picture's pixels.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageControl::setTag(int tag) {
    // An equal value sends no notification.
    if (tag == m_tag) return;
    m_tag = tag;
    accessibleTextChanged();
}

void ImageControl::setHelpContext(int value) {
    if (value == m_helpContext) return;
    m_helpContext = value;
    accessibleTextChanged();
}

void ImageControl::setAccessibleText(TextSource name, TextSource description) {
    m_name = std::move(name);
    m_description = std::move(description);
    accessibleTextChanged();
}

QString ImageControl::spokenName() const {
    const QString said = m_name ? m_name() : QString();
    return said.isEmpty() ? accessibleName() : said;
}

QString ImageControl::spokenDescription() const {
    const QString said = m_description ? m_description() : QString();
    return said.isEmpty() ? accessibleDescription() : said;
}

void ImageControl::accessibleTextChanged() {
    // Nothing to do (and nothing to build) while no screen reader listens.
    if (!QAccessible::isActive() || !m_name) return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ImageControl::setPicture(const QPixmap &picture) {
    m_picture = picture;
    if (m_magenta && !m_picture.isNull())
        m_picture.setMask(m_picture.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    // Drops the scaled copy so the next paint rebuilds it from the new picture.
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
    // Runs the held picture through setPicture again, which masks it when the flag is on and drops
    // the scaled copy.
    setPicture(m_picture);
}

void ImageControl::paintEvent(QPaintEvent *) {
    if (m_picture.isNull()) return;
    QSize target = size();
    // For example a 100-by-50 picture in a 60-by-60 control becomes 60 by 30, drawn from the
    // top-left corner.
    if (m_fit == Fit::Proportional) target = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    // A control with no width or height draws nothing.
    if (target.isEmpty()) return;
    // At its own size the picture is used unscaled.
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
    // A click needs a left-button press on this control and a release still inside its rectangle;
    // released is emitted before clicked.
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
    // Accepted, so the event does not travel on to the parent.
    event->accept();
}

} // namespace omens
