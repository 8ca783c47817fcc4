#include "net/relaysession.h"

#include "game/tables.h"
#include "game/tagged.h"

#include <QUdpSocket>

namespace omens {

namespace {
// Datagrams read in one go; more wait for the next pass of the event loop, so a burst never
// keeps the window from painting.
constexpr int kReadsPerPass = 64;
// The first wait for an acknowledgement: twice the round trip and this much, within these.
constexpr qint64 kAckSlackMs = 20;
constexpr qint64 kFirstAckWaitMs = 40;
} // namespace

// Counts the tick or read under way; the last one to end picks up what waited for it.
class RelaySession::Busy {
public:
    explicit Busy(RelaySession &session) : m_session(session) { ++m_session.m_busy; }
    ~Busy() {
        if (--m_session.m_busy == 0) m_session.afterBusy();
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    RelaySession &m_session;
};

RelaySession::RelaySession(RelayLink &link, HostResolver resolver, int tickMs, QObject *parent)
    : QObject(parent), m_link(link), m_connection(new RelayConnection(std::move(resolver), this)) {
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &RelaySession::tick);
    m_soon.setSingleShot(true);
    connect(&m_soon, &QTimer::timeout, this, &RelaySession::sendNow);
    connect(m_connection->socket(), &QUdpSocket::readyRead, this, &RelaySession::readArrived);
    m_link.lineQueued = [this] { sendSoon(); };
    m_link.tableNews = [this](const QString &line) { tableNews(line); };
    m_link.setReadsOnArrival(m_immediate);
    m_sinceTick.start();
}

void RelaySession::setImmediate(bool on) {
    m_immediate = on;
    m_link.setReadsOnArrival(on);
    if (!on) m_soon.stop();
}

void RelaySession::start() {
    m_stopped = false;
    m_connection->service();
    m_timer.start();
}

void RelaySession::stop() {
    m_stopped = true;
    m_timer.stop();
    m_soon.stop();
}

void RelaySession::tick() {
    if (m_busy) {
        // The timer fired in an event loop run while a line was applied.
        m_tickDue = true;
        return;
    }
    // The timer is off while the tick runs, so a long tick never overlaps the next one.
    m_timer.stop();
    m_soon.stop();
    {
        Busy busy(*this);
        m_connection->service();
        QString error;
        std::optional<QByteArray> datagram;
        if (m_immediate) {
            readWaiting();
            noteAcknowledged();
        } else
            datagram = m_connection->read(error);
        m_link.tick(datagram, error);
        // After the link has read the reply: a relay that is back has asked it to announce
        // itself, and that goes before whatever the news of its return starts.
        m_connection->tickDone(datagram.has_value() || m_heardSinceTick);
        m_heardSinceTick = false;
        m_pollAgain = false;
        m_ticked = true;
        m_sinceTick.restart();
        noteSent();
        emit ticked();
    }
    if (!m_stopped) m_timer.start();
}

void RelaySession::readArrived() {
    if (!m_immediate) return;
    if (m_busy) {
        m_readPending = true;
        return;
    }
    // A stopped session reads what waits at its next tick.
    if (!running()) return;
    Busy busy(*this);
    readWaiting();
}

void RelaySession::readWaiting() {
    m_readPending = false;
    for (int i = 0; i < kReadsPerPass; ++i) {
        QString error;
        const std::optional<QByteArray> datagram = m_connection->read(error);
        if (!error.isEmpty()) m_link.udpChatReceive(std::nullopt, error);
        if (!datagram) return;
        m_heardSinceTick = true;
        // Lines came (more than the reply line): they answered the poll the relay held for us.
        if (datagram->indexOf('\n') + 1 < datagram->size()) m_pollAgain = true;
        m_link.udpChatReceive(datagram);
    }
    m_readPending = true;
}

// After a tick: a new batch starts its wait for the acknowledgement, one sent again waits twice
// as long.
void RelaySession::noteSent() {
    if (m_link.sentLength() == 0) {
        m_batchOut = false;
        return;
    }
    if (!m_batchOut || m_link.kCount() != m_batchK) {
        m_batchOut = true;
        m_batchK = m_link.kCount();
        m_batchResent = false;
        m_ackWaitMs = m_roundTripMs < 0
                          ? qint64(m_timer.interval())
                          : std::max(kFirstAckWaitMs, qint64(2 * m_roundTripMs) + kAckSlackMs);
    } else {
        m_batchResent = true;
        m_ackWaitMs = std::min<qint64>(2 * m_ackWaitMs, 3600000);
    }
    m_sinceSent.restart();
}

// After a read: the batch on its way was acknowledged. Only a batch sent once says how long
// the round trip is.
void RelaySession::noteAcknowledged() {
    if (!m_batchOut || m_link.sentLength() != 0) return;
    m_batchOut = false;
    if (m_batchResent) return;
    const double sample = double(m_sinceSent.elapsed());
    m_roundTripMs = m_roundTripMs < 0 ? sample : m_roundTripMs * 0.875 + sample * 0.125;
}

bool RelaySession::ackOverdue() const {
    return m_batchOut && m_link.sentLength() > 0 && m_ackWaitMs < m_timer.interval() &&
           m_sinceSent.elapsed() >= m_ackWaitMs;
}

bool RelaySession::wantsToSend() const {
    return m_immediate && m_ticked && !m_stopped &&
           (m_link.batchDue() || m_pollAgain || ackOverdue());
}

void RelaySession::sendSoon() {
    if (!m_immediate || !m_ticked || m_stopped) return;
    qint64 wait = 0; // lines due: the rest of the action's lines come in this pass of the loop
    if (m_link.batchDue() || m_pollAgain)
        wait = 0;
    else if (m_batchOut && m_link.sentLength() > 0 && m_ackWaitMs < m_timer.interval())
        wait = std::max<qint64>(0, m_ackWaitMs - m_sinceSent.elapsed());
    else
        return;
    wait = std::max(wait, kMinGapMs - m_sinceTick.elapsed());
    if (m_soon.isActive() && m_soon.remainingTime() <= wait) return;
    m_soon.start(int(wait));
}

void RelaySession::sendNow() {
    // Inside a tick or a read, its end sends; a stopped timer sends nothing.
    if (m_busy || !running()) return;
    if (!wantsToSend()) {
        sendSoon(); // an acknowledgement may still be awaited
        return;
    }
    if (const qint64 left = kMinGapMs - m_sinceTick.elapsed(); left > 0) {
        m_soon.start(int(left));
        return;
    }
    tick();
}

void RelaySession::afterBusy() {
    if (m_tickDue) {
        m_tickDue = false;
        QMetaObject::invokeMethod(this, &RelaySession::tick, Qt::QueuedConnection);
        return;
    }
    if (m_readPending)
        QMetaObject::invokeMethod(this, &RelaySession::readArrived, Qt::QueuedConnection);
    noteAcknowledged();
    sendSoon();
}

void RelaySession::openTable(const QString &name, const QString &game) {
    m_link.Send(tables::kOpen, AddS(name, u'P') + AddS(game, u'G'));
}

void RelaySession::joinTable(const QString &code) {
    m_link.Send(tables::kAsk, AddS(code, u'C'));
}

void RelaySession::listTables() {
    m_listing.clear();
    m_link.Send(tables::kList);
}

void RelaySession::tellTable(const QString &game, bool running) {
    m_link.Send(tables::kNews, AddS(game, u'G') + AddI(running ? 1 : 0, u'Z'));
}

void RelaySession::tableNews(const QString &line) {
    switch (GetI(line, u'R')) {
    case tables::kFound: {
        const QString code = GetS(line, u'C');
        const int room = GetI(line, u'#');
        if (code.isEmpty() || !tables::isTableRoom(room)) return;
        m_link.enterTable(code, room);
        emit tableEntered(code, room, GetS(line, u'P'));
        break;
    }
    case tables::kRefused:
        emit tableRefused(GetS(line, u'X'), GetS(line, u'I').isEmpty() ? -1 : GetI(line, u'I'));
        break;
    case tables::kListed:
        m_listing.append(TableEntry{GetS(line, u'C'), GetI(line, u'#'), GetS(line, u'P'),
                                    GetS(line, u'G'), GetI(line, u'U'), GetI(line, u'F'),
                                    GetI(line, u'Z') == 1});
        break;
    case tables::kListEnd:
        emit tablesListed(m_listing);
        m_listing.clear();
        break;
    default:
        break;
    }
}

} // namespace omens
