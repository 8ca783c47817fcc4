// Feeds the relay core a stream of datagrams from a few addresses, with the clock moving on,
// and checks what must hold whatever comes in: no reply above the datagram cap, no reply to an
// unannounced address larger than what it sent, the client cap and the queue caps.
#include "relaycore.h"

#include <QCoreApplication>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

using namespace omens;

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
const QByteArray kJoin = "<R>5</R><E>Omens0</E><N>Player 1</N><I>0|0</I><#>50</#><W>-1</W>"
                         "<T>1400</T>\n<R>25</R><#>50</#>\n<R>0</R><K>1</K><L>10</L>\r\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    RelayLimits limits;
    limits.seed = 1;
    limits.maxClients = 3;
    limits.maxPendingLines = 64;
    RelayCore core(limits);
    const QString peers[] = {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3", "127.0.0.1:4",
                             "127.0.0.1:5"};
    // Two clients in room 50 first, so the fuzzer starts where the lines are passed on.
    qint64 now = 0;
    core.handle(kJoin, peers[0], now);
    core.handle(kJoin, peers[1], now);
    while (in.remaining_bytes() > 0) {
        const QString &peer = peers[in.ConsumeIntegralInRange<int>(0, 4)];
        now += in.ConsumeIntegralInRange<int>(0, 400);
        const bool known = core.client(peer).has_value();
        const std::string bytes = in.ConsumeRandomLengthString(9000);
        const QByteArray datagram(bytes.data(), qsizetype(bytes.size()));
        for (const RelayDatagram &d : core.handle(datagram, peer, now)) {
            check(d.data.size() <= limits.maxDatagram);
            if (!known && d.peer == peer && !core.client(peer))
                check(d.data.size() <= datagram.size());
        }
        if (in.ConsumeBool())
            for (const RelayDatagram &d : core.service(now))
                check(d.data.size() <= limits.maxDatagram && d.data.endsWith('\n'));
        check(core.clientCount() <= limits.maxClients);
        for (const QString &p : peers)
            if (const auto c = core.client(p)) check(c->pendingLines <= limits.maxPendingLines);
        core.statusLine();
    }
    return 0;
}
