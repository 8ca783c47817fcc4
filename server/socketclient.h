#pragma once

// A relay client as the game window runs it, without the window: one UDP socket connected to
// the relay, and a tick that stops its timer, reads at most one datagram, runs the protocol unit
// and starts the timer again. The relay's tests and its benchmark drive real traffic with it.
#include "game/link.h"
#include "game/tagged.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace omens {

class SocketClient : public QObject {
public:
    SocketClient(quint16 relayPort, int room, int tickMs) : link(room) {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), relayPort);
        link.client = [] {
            return RelayLink::Client{QStringLiteral("Omens0"), QStringLiteral("Player 1"), 0, 1400,
                                     true};
        };
        link.transmit = [this](const QByteArray &d) { socket.write(d); };
        link.dispatchMessage = [this](const QString &line) {
            if (onMessage) onMessage(GetS(line, u'M'));
        };
        timer.setInterval(tickMs);
        // Precise, so the timers of several clients in one process are not merged into one wakeup.
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] {
            timer.stop();
            std::optional<QByteArray> datagram;
            if (socket.hasPendingDatagrams()) {
                QByteArray data(8192, Qt::Uninitialized);
                const qint64 n = socket.readDatagram(data.data(), data.size());
                if (n >= 0) datagram = data.left(n);
            }
            link.tick(datagram);
            timer.start();
        });
        timer.start();
    }
    // Queues a game command as a message line of the client's room.
    void submit(const QString &command) {
        link.Send(1, link.identTag() + link.roomTag() + AddI(0, u'F') + AddS(command, u'M'));
    }
    // Known to the relay, with nothing waiting for it.
    bool announced() const { return !link.identTag().isEmpty() && link.queued().isEmpty(); }

    QUdpSocket socket;
    QTimer timer;
    RelayLink link;
    std::function<void(const QString &command)> onMessage;
};

} // namespace omens
