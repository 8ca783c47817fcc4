#pragma once

// A relay client as the game window runs it, without the window: the relay session (its socket
// connected to the relay, the poll tick, reading on arrival and sending at once) and the
// protocol unit. The relay's tests and its benchmark drive real traffic with it; immediate off
// makes it the earlier client, which reads and polls at its tick only.
#include "game/link.h"
#include "game/tagged.h"
#include "net/relaysession.h"

#include <QHostAddress>
#include <QTimer>
#include <functional>

namespace omens {

class SocketClient : public QObject {
public:
    SocketClient(quint16 relayPort, int room, int tickMs, bool immediate = true)
        : link(room), session(link, {}, tickMs) {
        link.client = [] {
            return RelayLink::Client{QStringLiteral("Omens0"), QStringLiteral("Player 1"), 0, 1400,
                                     true};
        };
        link.transmit = [this](const QByteArray &d) { session.connection()->send(d); };
        link.dispatchMessage = [this](const QString &line) {
            if (onMessage) onMessage(GetS(line, u'M'));
        };
        session.setImmediate(immediate);
        // Precise, so the timers of several clients in one process are not merged into one wakeup.
        timer.setTimerType(Qt::PreciseTimer);
        session.connection()->setAddress(
            RelayAddress{QHostAddress(QHostAddress::LocalHost).toString(), relayPort});
        session.start();
    }
    // Queues a game command as a message line of the client's room.
    void submit(const QString &command) {
        link.Send(1, link.identTag() + link.roomTag() + AddI(0, u'F') + AddS(command, u'M'));
    }
    // Known to the relay, with nothing waiting for it.
    bool announced() const { return !link.identTag().isEmpty() && link.queued().isEmpty(); }

    RelayLink link;
    RelaySession session;
    QTimer &timer = *session.timer();
    std::function<void(const QString &command)> onMessage;
};

} // namespace omens
