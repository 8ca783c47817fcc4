#pragma once

#include "relaycore.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcRelayServer)

namespace omens {

// The relay on a UDP socket: received datagrams go to the core, what it answers goes out, and
// timers run the core's held replies, expiry and the status line. One event loop, one thread.
class RelayServer : public QObject {
    Q_OBJECT
public:
    explicit RelayServer(const RelayLimits &limits = {}, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_socket.errorString(); }
    QHostAddress address() const { return m_socket.localAddress(); }
    quint16 port() const { return m_socket.localPort(); }
    // How often the status is looked at; a line is logged only when something changed since the
    // last one (clients, rooms, lines, refusals; not the polls of idle clients). Zero: never.
    void setStatusInterval(int ms);
    // The status line, now (at shutdown, on request).
    void logStatus();
    const RelayCore &core() const { return m_core; }
    // How long datagrams took from being read to their answers being sent, as percentiles of
    // those read so far: "answer times: p50 ... p99 ..." (empty before the first datagram).
    QString answerTimes() const;

private:
    void readPending();
    void serviceNow();
    void deliver(const std::vector<RelayDatagram> &out);
    void armHoldTimer();
    void logStatusIfChanged();
    qint64 now() const { return m_clock.elapsed(); }

    RelayCore m_core;
    QUdpSocket m_socket;
    QElapsedTimer m_clock;
    QTimer m_holdTimer;
    QTimer m_expiryTimer;
    QTimer m_statusTimer;
    QByteArray m_buffer;
    QString m_lastStatus; // the last status logged, without the datagram counts
    // Answer times in steps of 10 us, the last step holding all from 100 ms on.
    std::vector<quint64> m_answerTimes = std::vector<quint64>(10001, 0);
};

} // namespace omens
