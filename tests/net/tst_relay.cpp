// The real relay program and real client protocol units on real UDP sockets, on 127.0.0.1 only.
#include "harness.h"
#include "relay/link.h"
#include "relay/tagged.h"
#include "socketclient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <csignal>
#include <memory>
#include <random>

using namespace omens;
using omens::test::RelayProcess;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// A socket client that keeps the commands it receives.
class Client : public SocketClient {
public:
    Client(quint16 relayPort, int room, int tickMs) : SocketClient(relayPort, room, tickMs) {
        onMessage = [this](const QString &command) { received << command; };
    }
    QStringList received;
};

// Stands between one client and the relay and loses a share of the datagrams each way, chosen
// by a seeded generator so a run can be repeated.
class LossyProxy : public QObject {
public:
    LossyProxy(quint16 relayPort, double loss, quint32 seed)
        : relayPort(relayPort), loss(loss), random(seed) {
        front.bind(kLoopback, 0);
        back.bind(kLoopback, 0);
        connect(&front, &QUdpSocket::readyRead, this, [this] { pump(front, true); });
        connect(&back, &QUdpSocket::readyRead, this, [this] { pump(back, false); });
    }
    quint16 port() const { return front.localPort(); }

private:
    bool lose() { return std::uniform_real_distribution<>(0, 1)(random) < loss; }
    void pump(QUdpSocket &from, bool up) {
        // A few at a time; a pending socket error also shows as a pending datagram.
        for (int i = 0; i < 64 && from.hasPendingDatagrams(); ++i) {
            QByteArray data(65536, Qt::Uninitialized);
            QHostAddress sender;
            quint16 senderPort = 0;
            const qint64 n = from.readDatagram(data.data(), data.size(), &sender, &senderPort);
            if (n < 0) continue;
            if (up) {
                clientAddress = sender;
                clientPort = senderPort;
            }
            if (lose()) continue;
            if (up)
                back.writeDatagram(data.left(n), kLoopback, relayPort);
            else if (clientPort != 0)
                front.writeDatagram(data.left(n), clientAddress, clientPort);
        }
        if (from.hasPendingDatagrams())
            QTimer::singleShot(0, this, [this, &from, up] { pump(from, up); });
    }
    QUdpSocket front;
    QUdpSocket back;
    quint16 relayPort;
    QHostAddress clientAddress;
    quint16 clientPort = 0;
    double loss;
    std::mt19937 random;
};

} // namespace

class RelayNetTest : public QObject {
    Q_OBJECT
private slots:
    void commandReachesItsRoomOnly();
    void exactlyOnceThroughLoss();
};

void RelayNetTest::commandReachesItsRoomOnly() {
    RelayProcess relay;
    QVERIFY2(relay.start(60), relay.log.constData());
    Client a(relay.port, 50, 100), b(relay.port, 50, 100), c(relay.port, 51, 100);
    QTRY_VERIFY_WITH_TIMEOUT(a.announced() && b.announced() && c.announced(), 15000);

    a.submit(QStringLiteral("[speak=Hello from A.]"));
    QTRY_COMPARE_WITH_TIMEOUT(b.received, QStringList({"[speak=Hello from A.]"}), 10000);
    b.submit(QStringLiteral("[speak=Hello from B.]"));
    QTRY_COMPARE_WITH_TIMEOUT(a.received, QStringList({"[speak=Hello from B.]"}), 10000);
    QTest::qWait(500);
    QCOMPARE(c.received, QStringList());
    QCOMPARE(b.received.size(), 1);

    // A leaves; the relay logs the joins, the leave and its status when stopped.
    a.timer.stop();
    a.link.leave();
    QTRY_VERIFY_WITH_TIMEOUT(relay.readLog().contains(" left "), 10000);
    QCOMPARE(relay.stop(), 0);
    QCOMPARE(relay.log.count("joined room 50"), 2);
    QCOMPARE(relay.log.count("joined room 51"), 1);
    QVERIFY(relay.log.contains("stopping"));
    QVERIFY(relay.log.contains("status: 2 clients (room 50: 1, room 51: 1)"));
}

void RelayNetTest::exactlyOnceThroughLoss() {
    // Faster ticks than the window's 250 ms, with the relay's wait scaled to match.
    constexpr int tickMs = 60;
    RelayProcess relay;
    QVERIFY2(relay.start(40), relay.log.constData());
    LossyProxy proxyA(relay.port, 0.2, 11), proxyB(relay.port, 0.2, 12);
    Client a(proxyA.port(), 50, tickMs), b(proxyB.port(), 50, tickMs), c(relay.port, 51, tickMs);
    QTRY_VERIFY_WITH_TIMEOUT(a.announced() && b.announced() && c.announced(), 20000);

    // 300 numbered commands each, in bursts of 1 to 12, a burst every one to four ticks.
    std::mt19937 gen(5);
    QStringList sentA, sentB;
    while (sentA.size() < 300 || sentB.size() < 300) {
        for (auto [client, sent] : {std::pair{&a, &sentA}, std::pair{&b, &sentB}}) {
            const int burst = std::uniform_int_distribution<>(1, 12)(gen);
            for (int i = 0; i < burst && sent->size() < 300; ++i) {
                *sent << QStringLiteral("[balls=%1=%2,]")
                             .arg(client == &a ? "a" : "b")
                             .arg(sent->size());
                client->submit(sent->last());
            }
        }
        QTest::qWait(std::uniform_int_distribution<>(1, 4)(gen) * tickMs);
    }
    const bool arrived = QTest::qWaitFor(
        [&] { return a.received.size() >= 300 && b.received.size() >= 300; }, 40000);
    if (!arrived) {
        relay.stop();
        qWarning().noquote() << "A got" << a.received.size() << "B got" << b.received.size()
                             << "A queue" << a.link.sOUT.size() << "B queue" << b.link.sOUT.size()
                             << "\n"
                             << relay.log.right(2000);
    }
    QVERIFY(arrived);
    QTest::qWait(20 * tickMs); // anything sent twice would arrive by now
    QCOMPARE(b.received, sentA);
    QCOMPARE(a.received, sentB);
    QCOMPARE(c.received, QStringList());
    QCOMPARE(relay.stop(), 0);
}

QTEST_GUILESS_MAIN(RelayNetTest)
#include "tst_relay.moc"
