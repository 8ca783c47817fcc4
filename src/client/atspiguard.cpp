// The guard in front of Qt's accessibility bridge on the AT-SPI bus.
#include "client/atspiguard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcClient)

namespace omens {

namespace {

// Where the bridge puts itself: its own connection to the accessibility bus, and the tree of
// accessible objects under one path.
const char *const kBridgeConnection = "a11y";
const char *const kAccessiblePath = "/org/a11y/atspi/accessible";

class PropertiesGuard : public QDBusVirtualObject {
public:
    explicit PropertiesGuard(QDBusVirtualObject *bridge)
        : QDBusVirtualObject(QCoreApplication::instance()), m_bridge(bridge) {}

    QString introspect(const QString &path) const override {
        return m_bridge ? m_bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        // Get and Set name an interface and a property; GetAll only an interface.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.arguments().size() < 2) {
            connection.send(message.createErrorReply(
                QDBusError::NotSupported, QStringLiteral("Ask for each property with Get.")));
            return true;
        }
        return m_bridge && m_bridge->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> m_bridge;
};

void putGuardInFront() {
    QDBusConnection bus{QString::fromLatin1(kBridgeConnection)};
    if (!bus.isConnected()) return;
    const QString path = QLatin1String(kAccessiblePath);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(path));
    if (!bridge || dynamic_cast<PropertiesGuard *>(bridge)) return;
    auto *guard = new PropertiesGuard(bridge);
    bus.unregisterObject(path);
    if (bus.registerVirtualObject(path, guard, QDBusConnection::SubPath)) {
        qCInfo(lcClient) << "accessibility bridge guarded against Properties.GetAll";
        return;
    }
    bus.registerVirtualObject(path, bridge, QDBusConnection::SubPath);
    delete guard;
}

// The bridge turns accessibility on and then registers its objects, in one go: the guard goes in
// front right after.
class BridgeWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) QTimer::singleShot(0, QCoreApplication::instance(), putGuardInFront);
    }
};

} // namespace

void guardAccessibilityBridge() {
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    QTimer::singleShot(0, QCoreApplication::instance(), putGuardInFront);
}

} // namespace omens
