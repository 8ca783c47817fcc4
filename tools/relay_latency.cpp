// Measures how long a game command takes from Submit at one client to the moment the other
// client parses its line, through the real relay program on 127.0.0.1. The clients tick like
// the window (one datagram read per tick, then the poll); the second client's ticks are shifted
// by a random amount before every sample so the two clocks meet at every phase.
//
//   relay_latency [--samples N] [--tick MS] [--hold MS] [--relay PATH]
#include "relay/link.h"
#include "relay/tagged.h"
#include "socketclient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace omens;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

using Client = SocketClient;

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void sleepWithEvents(int ms) {
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 1000);
}

double percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const double at = p * double(sorted.size() - 1);
    const size_t lo = size_t(at);
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - double(lo));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    args.addOptions({
        {"samples", "Commands to time.", "N", "200"},
        {"tick", "The clients' tick in ms.", "MS", "250"},
        {"hold", "The relay's --hold in ms.", "MS", "200"},
        {"relay", "The relay program.", "PATH", QStringLiteral(OMENS_RELAY_EXE)},
    });
    args.process(app);
    const int samples = std::max(1, args.value("samples").toInt());
    const int tickMs = std::max(10, args.value("tick").toInt());

    QProcess relay;
    relay.start(args.value("relay"), {"--port", "0", "--bind", "127.0.0.1", "--hold",
                                      args.value("hold"), "--status-interval", "0"});
    if (!relay.waitForStarted(10000)) {
        std::fprintf(stderr, "relay_latency: cannot start %s\n", qPrintable(args.value("relay")));
        return 1;
    }
    static const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1:(\\d+)"));
    QByteArray log;
    quint16 port = 0;
    for (int i = 0; i < 100 && port == 0; ++i) {
        relay.waitForReadyRead(100);
        log += relay.readAllStandardError();
        if (const auto m = listening.match(QString::fromUtf8(log)); m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    if (port == 0) {
        std::fprintf(stderr, "relay_latency: the relay did not start:\n%s\n", log.constData());
        return 1;
    }

    Client a(port, 50, tickMs), b(port, 50, tickMs);
    if (!waitFor([&] { return a.announced() && b.announced(); }, 20 * tickMs + 5000)) {
        std::fprintf(stderr, "relay_latency: the clients could not announce themselves\n");
        return 1;
    }

    std::mt19937 random(2024);
    QElapsedTimer clock;
    clock.start();
    std::vector<double> latencies;
    QString expected;
    qint64 arrivedNs = -1;
    b.onMessage = [&](const QString &m) {
        if (m == expected) arrivedNs = clock.nsecsElapsed();
    };
    int lost = 0;
    for (int i = 0; i < samples; ++i) {
        // A new phase between the clients' ticks, then a random moment to submit.
        b.timer.stop();
        sleepWithEvents(std::uniform_int_distribution<>(0, tickMs - 1)(random));
        b.timer.start();
        sleepWithEvents(std::uniform_int_distribution<>(tickMs, 3 * tickMs)(random));
        expected = QStringLiteral("[speak=sample %1]").arg(i);
        arrivedNs = -1;
        const qint64 submittedNs = clock.nsecsElapsed();
        a.submit(expected);
        if (!waitFor([&] { return arrivedNs >= 0; }, 20 * tickMs)) {
            ++lost;
            continue;
        }
        latencies.push_back(double(arrivedNs - submittedNs) / 1e6);
    }
    relay.terminate();
    relay.waitForFinished(5000);

    if (latencies.empty()) {
        std::fprintf(stderr, "relay_latency: no sample arrived\n");
        return 1;
    }
    const auto [min, max] = std::minmax_element(latencies.begin(), latencies.end());
    double mean = 0;
    for (double l : latencies)
        mean += l / double(latencies.size());
    std::printf("samples %zu (lost %d), tick %d ms, hold %s ms\n", latencies.size(), lost, tickMs,
                qPrintable(args.value("hold")));
    std::printf("p50 %.0f ms, p95 %.0f ms, mean %.0f ms, min %.0f ms, max %.0f ms\n",
                percentile(latencies, 0.5), percentile(latencies, 0.95), mean, *min, *max);
    return lost == 0 ? 0 : 1;
}
