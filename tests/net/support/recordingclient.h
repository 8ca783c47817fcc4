#pragma once

// A protocol client on its own socket that keeps the commands it receives, in order.
#include "socketclient.h"

#include <QStringList>

namespace omens::test {

class RecordingClient : public SocketClient {
public:
    RecordingClient(quint16 relayPort, int room, int tickMs, bool immediate = true)
        : SocketClient(relayPort, room, tickMs, immediate) {
        onMessage = [this](const QString &command) { received << command; };
    }
    QStringList received;
};

} // namespace omens::test
