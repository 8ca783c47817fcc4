// Feeds the client's protocol unit the datagrams a relay (or anyone) might send, one per tick,
// with lines queued in between, and checks that every datagram it sends stays within the relay's
// 8192-byte receive buffer.
#include "game/link.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <stdexcept>

using namespace omens;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    RelayLink link(in.ConsumeBool() ? 50 : 51);
    link.client = [] {
        return RelayLink::Client{QStringLiteral("Omens0"), QStringLiteral("Player 1"), 0, 1400,
                                 true};
    };
    link.transmit = [](const QByteArray &d) {
        if (d.size() > 8192 || !d.endsWith("\r\n")) std::abort();
    };
    int messages = 0;
    link.dispatchMessage = [&](const QString &line) {
        // The window's handler may throw on a malformed command; the link must carry on.
        if (++messages % 7 == 0) throw std::runtime_error(line.left(20).toStdString());
    };
    link.showRoomEntry = [](int) {};
    link.logException = [](const QString &) {};
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            link.tick(std::nullopt);
            break;
        case 1:
            link.Send(1, QString::fromStdString(in.ConsumeRandomLengthString(300)));
            break;
        case 2:
            link.chooseRoomEntry(in.ConsumeIntegralInRange<int>(0, 1));
            break;
        case 3:
            link.tick(std::nullopt, QStringLiteral("socket error"));
            break;
        default: {
            const std::string bytes = in.ConsumeRandomLengthString(8192);
            link.tick(QByteArray(bytes.data(), qsizetype(bytes.size())));
        }
        }
    }
    return 0;
}
