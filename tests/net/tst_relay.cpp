// The real relay program and real client protocol units on real UDP sockets, on 127.0.0.1 only.
#include "game/link.h"
#include "game/tagged.h"
#include "harness.h"
#include "lossyproxy.h"
#include "recordingclient.h"

#include <QElapsedTimer>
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
    void exactlyOnceThroughLoss_data();
    void exactlyOnceThroughLoss();
    void commandLeavesAtOnce();
    void lineAppliedWhileMoreArrive();
    void earlierClientPlaysWithThisOne();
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

void RelayNetTest::exactlyOnceThroughLoss_data() {
    QTest::addColumn<bool>("immediate");
    QTest::addColumn<double>("doubled");
    QTest::addColumn<int>("jitterMs");
    QTest::newRow("sent at once, read on arrival") << true << 0.0 << 0;
    QTest::newRow("at the tick only") << false << 0.0 << 0;
    // Doubled datagrams, and delays that reorder them, meet lines sent between the ticks.
    QTest::newRow("at once, doubled and reordered") << true << 0.05 << 150;
}

void RelayNetTest::exactlyOnceThroughLoss() {
    QFETCH(bool, immediate);
    QFETCH(double, doubled);
    QFETCH(int, jitterMs);
    // Faster ticks than the window's 250 ms, with the relay's wait scaled to match.
    constexpr int tickMs = 60;
    RelayProcess relay;
    QVERIFY2(relay.start(40), relay.log.constData());
    LossyProxy proxyA(relay.port, 0.2, 11), proxyB(relay.port, 0.2, 12);
    for (LossyProxy *proxy : {&proxyA, &proxyB}) {
        proxy->doubled = doubled;
        proxy->jitterMs = jitterMs;
    }
    Client a(proxyA.port(), 50, tickMs, immediate), b(proxyB.port(), 50, tickMs, immediate),
        c(relay.port, 51, tickMs, immediate);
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

namespace {

// A relay and two clients that have joined room 50, whose ticks are then made so slow that
// anything that arrives within a second came without waiting for one.
struct SlowTicks {
    static constexpr int kTickMs = 20000;
    RelayProcess relay;
    std::unique_ptr<Client> a, b;
    QList<QByteArray> sentByA; // every datagram A sent, in order

    bool start() {
        if (!relay.start(200)) return false;
        a = std::make_unique<Client>(relay.port, 50, 50);
        b = std::make_unique<Client>(relay.port, 50, 50);
        if (!QTest::qWaitFor([&] { return a->announced() && b->announced(); }, 15000)) return false;
        QTest::qWait(200); // the last acknowledgements read
        a->timer.setInterval(kTickMs);
        b->timer.setInterval(kTickMs);
        const auto send = a->link.transmit;
        a->link.transmit = [this, send](const QByteArray &d) {
            sentByA << d;
            send(d);
        };
        return true;
    }
};

} // namespace

void RelayNetTest::commandLeavesAtOnce() {
    SlowTicks t;
    QVERIFY2(t.start(), t.relay.log.constData());
    Client &a = *t.a, &b = *t.b;

    // One command there and one back, each well inside a second where a tick is 20 s away.
    QElapsedTimer clock;
    clock.start();
    a.submit(QStringLiteral("[speak=There.]"));
    QTRY_COMPARE_WITH_TIMEOUT(b.received, QStringList({"[speak=There.]"}), 3000);
    b.submit(QStringLiteral("[speak=And back.]"));
    QTRY_COMPARE_WITH_TIMEOUT(a.received, QStringList({"[speak=And back.]"}), 3000);
    QVERIFY2(clock.elapsed() < SlowTicks::kTickMs / 2,
             qPrintable(QString::number(clock.elapsed())));

    // The commands of one action leave together, in one datagram.
    t.sentByA.clear();
    const QStringList action{"[cards=1=5,]", "[balls=a=1,]", "[turn=2]"};
    for (const QString &command : action)
        a.submit(command);
    QTRY_COMPARE_WITH_TIMEOUT(b.received.mid(1), action, 3000);
    QVERIFY(!t.sentByA.isEmpty());
    for (const QString &command : action)
        QVERIFY2(t.sentByA.first().contains(command.toUtf8()), t.sentByA.first().constData());

    // Thirty commands one after another: each leaves without waiting for the tick, in order
    // and once, within the relay's poll rate, one datagram per command at most.
    t.sentByA.clear();
    QStringList burst;
    for (int i = 0; i < 30; ++i) {
        burst << QStringLiteral("[speak=%1.]").arg(i);
        a.submit(burst.last());
        QTest::qWait(i % 3 == 0 ? 0 : 5);
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.received.mid(1 + action.size()), burst, 5000);
    QVERIFY2(t.sentByA.size() <= burst.size(), qPrintable(QString::number(t.sentByA.size())));
    QTest::qWait(300);
    QCOMPARE(b.received.size(), 1 + action.size() + burst.size());
    QCOMPARE(t.relay.stop(), 0);
    QVERIFY2(t.relay.log.contains(", flood 0,"), t.relay.log.right(600).constData());
}

void RelayNetTest::lineAppliedWhileMoreArrive() {
    // Applying a line may run the event loop (the window waits out a glide or a spoken phrase);
    // what arrives meanwhile waits for it, and is applied after it, in order.
    SlowTicks t;
    QVERIFY2(t.start(), t.relay.log.constData());
    Client &a = *t.a, &b = *t.b;
    int depth = 0, deepest = 0;
    b.onMessage = [&](const QString &command) {
        ++depth;
        deepest = std::max(deepest, depth);
        b.received << command;
        QTest::qWait(150);
        --depth;
    };
    QStringList sent;
    for (int i = 0; i < 6; ++i) {
        sent << QStringLiteral("[speak=%1.]").arg(i);
        a.submit(sent.last());
        QTest::qWait(40);
    }
    QTRY_COMPARE_WITH_TIMEOUT(b.received, sent, 8000);
    QCOMPARE(deepest, 1);
}

void RelayNetTest::earlierClientPlaysWithThisOne() {
    // A client that sends and reads at its tick only (the earlier version) and one that does so
    // at once, through a line that loses datagrams: each gets the other's lines once and in order.
    constexpr int tickMs = 60;
    RelayProcess relay;
    QVERIFY2(relay.start(40), relay.log.constData());
    LossyProxy proxyA(relay.port, 0.15, 21), proxyB(relay.port, 0.15, 22);
    Client earlier(proxyA.port(), 50, tickMs, false), now(proxyB.port(), 50, tickMs, true);
    QTRY_VERIFY_WITH_TIMEOUT(earlier.announced() && now.announced(), 20000);
    QStringList fromEarlier, fromNow;
    for (int i = 0; i < 60; ++i) {
        fromEarlier << QStringLiteral("[balls=e=%1,]").arg(i);
        earlier.submit(fromEarlier.last());
        fromNow << QStringLiteral("[balls=n=%1,]").arg(i);
        now.submit(fromNow.last());
        QTest::qWait(i % 4 == 0 ? tickMs : 7);
    }
    QTRY_VERIFY_WITH_TIMEOUT(now.received.size() >= 60 && earlier.received.size() >= 60, 40000);
    QTest::qWait(20 * tickMs);
    QCOMPARE(now.received, fromEarlier);
    QCOMPARE(earlier.received, fromNow);
    QCOMPARE(relay.stop(), 0);
}

QTEST_GUILESS_MAIN(RelayNetTest)
#include "tst_relay.moc"
