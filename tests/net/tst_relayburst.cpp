// The real relay program through bursts of traffic and quiet spells: it must go on reading its
// socket and answering every client, however the datagrams come.
#include "harness.h"
#include "recordingclient.h"

#include <QFile>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <vector>

using namespace omens;
using omens::test::RelayProcess;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

using Client = omens::test::RecordingClient;

// A client of the poll protocol on a bare socket: it announces itself, then sends as fast as
// the machine lets it, reading nothing.
class Burster {
public:
    Burster(quint16 relayPort, int index) : relayPort(relayPort), index(index) {
        socket.bind(kLoopback, 0);
        send(QByteArrayLiteral("<R>5</R><E>Omens1</E><N>Burst ") + QByteArray::number(index) +
             QByteArrayLiteral("</N><I>1|0</I><#>51</#><W>-1</W><T>1400</T>\n") + poll());
    }
    void burst(int count) {
        for (int i = 0; i < count; ++i) {
            // Every third one carries a line, the others are bare polls.
            QByteArray data = poll();
            if (i % 3 == 0)
                data.prepend(QByteArrayLiteral("<R>1</R><E>Omens1</E><#>51</#><F>0</F><M>[speak=") +
                             QByteArray::number(index) + '.' + QByteArray::number(i) +
                             QByteArrayLiteral("]</M>\n"));
            send(data);
        }
    }

private:
    QByteArray poll() {
        k = k % 9 + 1;
        return QByteArrayLiteral("<R>0</R><K>") + QByteArray::number(k) +
               QByteArrayLiteral("</K><L>x</L>\r\n");
    }
    void send(const QByteArray &data) { socket.writeDatagram(data, kLoopback, relayPort); }

    QUdpSocket socket;
    quint16 relayPort;
    int index;
    int k = 0;
};

// Bytes waiting in the receive queue of the UDP socket bound to this loopback port, as the
// kernel reports it (-1: not found).
qint64 receiveQueue(quint16 port) {
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly)) return -1;
    const QByteArray local =
        "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl local rem st tx_queue:rx_queue ...
        if (fields.size() > 4 && fields[1] == local)
            return fields[4].mid(fields[4].indexOf(':') + 1).toLongLong(nullptr, 16);
    }
    return -1;
}

} // namespace

class RelayBurstTest : public QObject {
    Q_OBJECT
private slots:
    void answersThroughBurstsAndQuiet();
};

void RelayBurstTest::answersThroughBurstsAndQuiet() {
    // Two players idle in room 50 the whole time, polling as the product does (faster ticks, the
    // relay's wait scaled to match); beside them, bare sockets in room 51 send bursts of several
    // hundred datagrams each, far more than the relay reads in one go. After every burst and a
    // quiet spell the players must still reach each other.
    constexpr int tickMs = 100;
    constexpr int rounds = 12;
    RelayProcess relay;
    QVERIFY2(relay.start(60), relay.log.constData());
    Client a(relay.port, 50, tickMs), b(relay.port, 50, tickMs);
    QTRY_VERIFY_WITH_TIMEOUT(a.announced() && b.announced(), 15000);
    std::vector<std::unique_ptr<Burster>> bursters;
    for (int i = 0; i < 4; ++i)
        bursters.push_back(std::make_unique<Burster>(relay.port, i));

    for (int round = 0; round < rounds; ++round) {
        for (int wave = 0; wave < 6; ++wave) {
            for (auto &burster : bursters)
                burster->burst(100);
            QTest::qWait(50);
        }
        QTest::qWait(1000); // quiet: only the players' polls

        const QString fromA = QStringLiteral("[speak=A %1]").arg(round);
        const QString fromB = QStringLiteral("[speak=B %1]").arg(round);
        a.submit(fromA);
        b.submit(fromB);
        const bool answered = QTest::qWaitFor(
            [&] { return b.received.contains(fromA) && a.received.contains(fromB); }, 10000);
        if (!answered) {
            const qint64 queued = receiveQueue(relay.port);
            relay.stop();
            qWarning().noquote() << "round" << round << ": the relay's receive queue holds"
                                 << queued << "bytes; A got" << a.received << "B got" << b.received
                                 << "\n"
                                 << relay.log.right(2000);
        }
        QVERIFY2(answered, qPrintable(QStringLiteral("no answer after round %1").arg(round)));
    }
    QCOMPARE(relay.stop(), 0);
}

QTEST_GUILESS_MAIN(RelayBurstTest)
#include "tst_relayburst.moc"
