#pragma once

#include "net/relayaddress.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

class QUdpSocket;

namespace omens {

// Looks a host name up: calls done once, on the calling thread, with the addresses found or an
// error; not at all once context is gone. It must not block.
using HostLookupDone =
    std::function<void(const QList<QHostAddress> &addresses, const QString &error)>;
using HostResolver =
    std::function<void(const QString &host, QObject *context, HostLookupDone done)>;

// The relay's socket and whether the relay answers: the name is looked up without blocking,
// the socket is connected to what the lookup gave, and while the relay stays away the name is
// looked up again and the socket made anew, less often the longer it lasts. Driven by the
// window's poll tick (service, read, send, tickDone), so it stops when the tick stops. It only
// moves bytes; the protocol's state lives in RelayLink and survives a new socket.
class RelayConnection : public QObject {
    Q_OBJECT
public:
    enum class Reach { Unknown, Reachable, Unreachable };

    // No datagram for this many ticks and this long: the relay counts as away. An idle client
    // hears from a live relay about every 1.5 s.
    static constexpr int kSilentTicks = 20;
    static constexpr int kSilentMs = 5000;
    // Waits between attempts while the relay is away: the first, doubled each time, at most.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 15000;

    explicit RelayConnection(HostResolver resolver = {}, QObject *parent = nullptr);
    ~RelayConnection() override;

    // The system's resolver (QHostInfo, on its own threads).
    static HostResolver systemResolver();

    // Talks to another relay from the next tick on: a new lookup and a new socket.
    void setAddress(const RelayAddress &address);
    const RelayAddress &address() const { return m_address; }

    // One tick: first service (looks up or connects when due), then read (one datagram, only
    // from a connected socket), then tickDone (whether the tick heard the relay).
    void service();
    std::optional<QByteArray> read(QString &error);
    void send(const QByteArray &datagram);
    void tickDone(bool received);

    Reach reach() const { return m_reach; }
    // Something came from this address since it was set.
    bool heard() const { return m_heard; }
    // Since something last came (or since the address was set).
    qint64 silentMs() const { return m_sinceHeard.elapsed(); }
    bool connected() const;
    // Why the relay counts as away: the lookup's or the socket's error, or its silence.
    QString problem() const;
    // How many lookups were started (tests see that literal addresses need none).
    int lookups() const { return m_lookups; }
    QUdpSocket *socket() const { return m_socket; }

signals:
    void reachChanged(omens::RelayConnection::Reach now, omens::RelayConnection::Reach before);

private:
    void startLookup();
    void lookedUp(const QList<QHostAddress> &addresses, const QString &error);
    void connectSocket();
    void setReach(Reach reach);

    HostResolver m_resolver;
    RelayAddress m_address;
    QUdpSocket *m_socket = nullptr;
    QList<QHostAddress> m_addresses; // what the last lookup gave, IPv4 first
    int m_nextAddress = 0;           // tried in turn, one per attempt
    quint64 m_generation = 0;        // a lookup answered after setAddress is stale
    bool m_lookupPending = false;
    QString m_lookupError;
    QString m_socketError;     // the receive error not yet handed to the tick
    QString m_lastSocketError; // the last one handed on, so a lasting error is logged once
    QString m_connectError;
    QDeadlineTimer m_nextAttempt{0};
    int m_retryMs = kFirstRetryMs;
    Reach m_reach = Reach::Unknown;
    int m_silentTicks = 0;
    bool m_heard = false;
    QElapsedTimer m_sinceHeard;
    int m_lookups = 0;
    quint16 m_localPort = 0; // the port the relay knows this client by
};

} // namespace omens
