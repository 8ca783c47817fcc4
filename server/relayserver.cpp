#include "relayserver.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcRelayServer, "omens.relayd")

namespace omens {

namespace {
// Datagrams read in one go before timers get their turn; the rest are read right after.
constexpr int kReadsPerTurn = 256;

// An IPv4 client of the dual-stack socket is named by its IPv4 address, as on an IPv4 socket;
// an IPv6 one in brackets.
QString peerKey(const QHostAddress &address, quint16 port) {
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4) return QHostAddress(ipv4).toString() + u':' + QString::number(port);
    return u'[' + address.toString() + QStringLiteral("]:") + QString::number(port);
}

QHostAddress peerAddress(QStringView key) {
    QStringView host = key.left(key.lastIndexOf(u':'));
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    return QHostAddress(host.toString());
}

// The status without what idle clients change by polling, and what changes with time alone.
QString withoutTraffic(QString status) {
    static const QRegularExpression traffic(
        QStringLiteral("datagrams in \\d+, out \\d+|late replies \\d+|resent per minute \\d+"));
    return status.remove(traffic);
}
} // namespace

RelayServer::RelayServer(const RelayLimits &limits, QObject *parent)
    : QObject(parent), m_core(limits), m_buffer(65536, Qt::Uninitialized) {
    m_clock.start();
    m_core.onEvent = [](const QString &event) { qCInfo(lcRelayServer).noquote() << event; };
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_holdTimer, &QTimer::timeout, this, &RelayServer::serviceNow);
    m_expiryTimer.setInterval(1000);
    connect(&m_expiryTimer, &QTimer::timeout, this, &RelayServer::serviceNow);
    connect(&m_statusTimer, &QTimer::timeout, this, &RelayServer::logStatusIfChanged);
    connect(&m_socket, &QUdpSocket::readyRead, this, &RelayServer::readPending);
    setStatusInterval(60000);
    m_lastStatus = withoutTraffic(m_core.statusLine()); // nothing to tell yet
}

bool RelayServer::listen(const QHostAddress &address, quint16 port) {
    if (!m_socket.bind(address, port)) return false;
    // Room for a few milliseconds of datagrams from thousands of clients while the relay is busy
    // (the system may grant less).
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    m_expiryTimer.start();
    return true;
}

void RelayServer::setStatusInterval(int ms) {
    if (ms > 0)
        m_statusTimer.start(ms);
    else
        m_statusTimer.stop();
}

void RelayServer::logStatus() {
    const QString status = m_core.statusLine();
    m_lastStatus = withoutTraffic(status);
    qCInfo(lcRelayServer).noquote() << status;
    if (const QString times = answerTimes(); !times.isEmpty())
        qCInfo(lcRelayServer).noquote() << times;
}

QString RelayServer::answerTimes() const {
    quint64 total = 0;
    for (const quint64 n : m_answerTimes)
        total += n;
    if (total == 0) return {};
    QStringList shown;
    const std::pair<const char *, double> wanted[] = {
        {"p50", 0.5}, {"p95", 0.95}, {"p99", 0.99}, {"p99.9", 0.999}};
    size_t step = 0;
    quint64 seen = m_answerTimes[0];
    for (const auto &[name, share] : wanted) {
        while (step + 1 < m_answerTimes.size() && double(seen) < share * double(total))
            seen += m_answerTimes[++step];
        shown << QStringLiteral("%1 %2 ms").arg(QLatin1String(name)).arg(double(step + 1) / 100.0);
    }
    size_t last = m_answerTimes.size() - 1;
    while (last > 0 && m_answerTimes[last] == 0)
        --last;
    return QStringLiteral("answer times (read to sent) of %1 datagrams: %2, max %3 ms")
        .arg(total)
        .arg(shown.join(QStringLiteral(", ")))
        .arg(double(last + 1) / 100.0);
}

void RelayServer::logStatusIfChanged() {
    if (withoutTraffic(m_core.statusLine()) != m_lastStatus) logStatus();
}

void RelayServer::readPending() {
    // Qt watches the socket again only once readDatagram() has been called after a readyRead, and
    // a readyRead may come for datagrams an earlier turn already took: a turn that read nothing
    // would leave the socket unwatched for good. So every turn reads at least once; on an empty
    // socket that just returns -1. Past the cap the rest is read at the next turn, once the
    // timers have had theirs: the socket is still watched and still readable.
    for (int n = 0; n < kReadsPerTurn; ++n) {
        QHostAddress from;
        quint16 port = 0;
        const qint64 size = m_socket.readDatagram(m_buffer.data(), m_buffer.size(), &from, &port);
        if (size >= 0) {
            const qint64 readAt = m_clock.nsecsElapsed();
            deliver(
                m_core.handle(QByteArray(m_buffer.constData(), size), peerKey(from, port), now()));
            const qint64 step = (m_clock.nsecsElapsed() - readAt) / 10000;
            ++m_answerTimes[size_t(std::clamp<qint64>(step, 0, qint64(m_answerTimes.size()) - 1))];
        } else if (!m_socket.hasPendingDatagrams())
            break;
        // Otherwise it was an error report (such as an unreachable port) in place of a datagram.
    }
    armHoldTimer();
}

void RelayServer::serviceNow() {
    deliver(m_core.service(now()));
    armHoldTimer();
}

void RelayServer::deliver(const std::vector<RelayDatagram> &out) {
    for (const RelayDatagram &d : out) {
        const qsizetype colon = d.peer.lastIndexOf(u':');
        const QHostAddress to = peerAddress(d.peer);
        const quint16 port = d.peer.mid(colon + 1).toUShort();
        if (m_socket.writeDatagram(d.data, to, port) < 0)
            qCDebug(lcRelayServer) << "sending to" << d.peer << "failed:" << m_socket.errorString();
    }
}

void RelayServer::armHoldTimer() {
    if (const std::optional<qint64> next = m_core.nextDeadline())
        m_holdTimer.start(int(std::max<qint64>(0, *next - now())));
    else
        m_holdTimer.stop();
}

} // namespace omens
