// The real relay program and real client protocol units on real UDP sockets, on 127.0.0.1 only.
#include "game/link.h"
#include "game/tagged.h"
#include "harness.h"
#include "lossyproxy.h"
#include "recordingclient.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <csignal>
#include <memory>
#include <random>

using namespace omens;
using omens::test::LossyProxy;
using omens::test::RelayProcess;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

using Client = omens::test::RecordingClient;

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
                             << "A queue" << a.link.queued().size() << "B queue"
                             << b.link.queued().size() << "\n"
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
