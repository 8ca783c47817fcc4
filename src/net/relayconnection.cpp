#include "net/relayconnection.h"

#include <QHostInfo>
#include <QUdpSocket>
#include <algorithm>

Q_LOGGING_CATEGORY(lcNet, "omens.net")

namespace omens {

namespace {
constexpr qint64 kReceiveBuffer = 8192;
} // namespace

RelayConnection::RelayConnection(HostResolver resolver, QObject *parent)
    : QObject(parent), m_resolver(resolver ? std::move(resolver) : systemResolver()),
      m_socket(new QUdpSocket(this)) {
    m_socket->setObjectName(QStringLiteral("udpChat"));
    connect(m_socket, &QUdpSocket::errorOccurred, this,
            [this] { m_socketError = m_socket->errorString(); });
    m_sinceHeard.start();
}

RelayConnection::~RelayConnection() = default;

HostResolver RelayConnection::systemResolver() {
    return [](const QString &host, QObject *context, HostLookupDone done) {
        QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo &info) {
            if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty())
                done(info.addresses(), {});
            else
                done({}, info.errorString());
        });
    };
}

void RelayConnection::setAddress(const RelayAddress &address) {
    m_address = address;
    ++m_generation; // a lookup still under way is for the old name
    m_lookupPending = false;
    m_lookupError.clear();
    m_connectError.clear();
    m_addresses.clear();
    m_nextAddress = 0;
    m_socket->abort();
    m_socketError.clear();
    m_lastSocketError.clear();
    m_nextAttempt = QDeadlineTimer(0);
    m_retryMs = kFirstRetryMs;
    m_silentTicks = 0;
    m_heard = false;
    m_sinceHeard.restart();
}

bool RelayConnection::connected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void RelayConnection::service() {
    if (m_lookupPending) return;
    if (connected() && m_reach != Reach::Unreachable) return;
    if (!m_nextAttempt.hasExpired()) return;
    m_nextAttempt = QDeadlineTimer(m_retryMs);
    m_retryMs = std::min(2 * m_retryMs, kLastRetryMs);
    if (m_address.isLiteral()) {
        m_addresses = {QHostAddress(m_address.host)};
        connectSocket();
    } else {
        // Looked up again at every attempt: the relay may have moved.
        startLookup();
    }
}

void RelayConnection::startLookup() {
    m_lookupPending = true;
    ++m_lookups;
    const quint64 generation = m_generation;
    m_resolver(m_address.host, this,
               [this, generation](const QList<QHostAddress> &addresses, const QString &error) {
                   if (generation == m_generation) lookedUp(addresses, error);
               });
}

void RelayConnection::lookedUp(const QList<QHostAddress> &addresses, const QString &error) {
    m_lookupPending = false;
    if (addresses.isEmpty()) {
        const QString why = error.isEmpty() ? QStringLiteral("no address found") : error;
        if (why != m_lookupError)
            qCWarning(lcNet).noquote()
                << "cannot look up the relay" << m_address.display() << "-" << why;
        m_lookupError = why;
        // A socket still connected to the old address keeps polling it.
        return;
    }
    m_lookupError.clear();
    QList<QHostAddress> sorted = addresses;
    // The relay listens on IPv4 unless told otherwise.
    std::stable_partition(sorted.begin(), sorted.end(), [](const QHostAddress &a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    if (sorted != m_addresses) m_nextAddress = 0;
    m_addresses = sorted;
    connectSocket();
}

void RelayConnection::connectSocket() {
    // A new socket on the old local port where it can: the relay knows its clients by address
    // and port, and a client it still knows gets what the relay kept for it, once. On another
    // port the relay takes it for a new client and asks it to announce itself, which the link
    // does; what the relay kept for the old port is then lost, and the link catches up.
    const quint16 localPort = m_socket->localPort() ? m_socket->localPort() : m_localPort;
    m_socket->abort();
    m_connectError.clear();
    if (m_addresses.isEmpty()) return;
    const QHostAddress target = m_addresses.at(m_nextAddress % m_addresses.size());
    m_nextAddress = (m_nextAddress + 1) % m_addresses.size();
    if (localPort != 0) {
        const QHostAddress any(target.protocol() == QAbstractSocket::IPv6Protocol
                                   ? QHostAddress::AnyIPv6
                                   : QHostAddress::AnyIPv4);
        if (!m_socket->bind(any, localPort)) m_socket->abort();
    }
    m_socket->connectToHost(target, m_address.port);
    if (connected()) m_localPort = m_socket->localPort();
    if (!connected()) {
        m_connectError = m_socket->errorString();
        qCWarning(lcNet).noquote()
            << "cannot open a socket to the relay" << m_address.display() << "-" << m_connectError;
    }
    m_socketError.clear();
}

std::optional<QByteArray> RelayConnection::read(QString &error) {
    std::optional<QByteArray> datagram;
    if (connected() && m_socket->hasPendingDatagrams()) {
        QByteArray data(kReceiveBuffer, Qt::Uninitialized);
        const qint64 n = m_socket->readDatagram(data.data(), kReceiveBuffer);
        if (n >= 0) {
            data.truncate(n);
            datagram = data;
        }
    }
    // A relay that is down makes every poll fail the same way: that is handed on once, until
    // something else happens.
    if (datagram) {
        m_lastSocketError.clear();
    } else if (!m_socketError.isEmpty() && m_socketError != m_lastSocketError) {
        error = m_lastSocketError = m_socketError;
    }
    m_socketError.clear();
    return datagram;
}

void RelayConnection::send(const QByteArray &datagram) {
    if (connected()) m_socket->write(datagram);
}

void RelayConnection::tickDone(bool received) {
    if (received) {
        m_heard = true;
        m_silentTicks = 0;
        m_sinceHeard.restart();
        setReach(Reach::Reachable);
        return;
    }
    ++m_silentTicks;
    if (!connected() && !m_lookupPending)
        setReach(Reach::Unreachable); // the lookup failed or the socket could not be opened
    else if (m_silentTicks >= kSilentTicks && m_sinceHeard.elapsed() >= kSilentMs)
        setReach(Reach::Unreachable);
}

QString RelayConnection::problem() const {
    if (!connected() && !m_lookupError.isEmpty()) return m_lookupError;
    if (!connected() && !m_connectError.isEmpty()) return m_connectError;
    if (!m_heard) return QStringLiteral("no answer yet");
    return QStringLiteral("no answer for %1 s").arg(m_sinceHeard.elapsed() / 1000);
}

void RelayConnection::setReach(Reach reach) {
    if (reach == m_reach) return;
    const Reach before = m_reach;
    m_reach = reach;
    if (reach == Reach::Reachable) {
        m_retryMs = kFirstRetryMs;
        m_nextAttempt = QDeadlineTimer(0);
    }
    emit reachChanged(reach, before);
}

} // namespace omens
