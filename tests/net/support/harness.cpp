/*
 * Runs the relay as a child process and several TfrmChat clients inside the test process, and
 * waits on them. RelayProcess starts the relay, reads its error output until the "listening on"
 * line yields the port, and stops it with SIGTERM or SIGKILL. Harness::addClient writes each
 * client's Inifile.ini with the relay's port, or with the port of a LossyProxy in front of it, and
 * records the commands each window submits and receives. The waits keep the event loop running
 * until a condition holds, and tablesDiff compares each client with client 0. startRelay must come
 * before addClient, since the settings take the relay's port.
 */
#include "harness.h"

#include <random>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace omens::test {

RelayProcess::~RelayProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RelayProcess::start(int holdMs, quint16 onPort) {
    // Cleared first so that a start that never prints its port returns false.
    port = 0;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(OMENS_RELAY_EXE),
                    {"--port", QString::number(onPort), "--bind", "127.0.0.1", "--hold",
                     QString::number(holdMs), "--status-interval", "0"});
    if (!m_process.waitForStarted(10000)) return false;
    static const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1:(\\d+)"));
    // Up to 200 reads of at most 100 ms each, about 20 s in all; the whole log is matched each
    // time, so a line split across two reads is still found.
    for (int i = 0; i < 200 && port == 0; ++i) {
        m_process.waitForReadyRead(100);
        log += m_process.readAllStandardError();
        if (const auto m = listening.match(QString::fromUtf8(log)); m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    return port != 0;
}

void RelayProcess::kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(10000);
    log += m_process.readAllStandardError();
}

const QByteArray &RelayProcess::readLog() {
    log += m_process.readAllStandardError();
    return log;
}

int RelayProcess::stop() {
    const qint64 pid = m_process.processId();
    if (m_process.state() != QProcess::Running || pid <= 0) return -1;
    ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(20000)) return -1;
    log += m_process.readAllStandardError();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

Harness::~Harness() {
    // Windows close first, so their goodbyes reach a relay that still runs.
    for (auto &entry : m_clients)
        entry->window->close();
    m_clients.clear();
    m_crashed.clear();
}

QString Harness::crashClient(int i) {
    // The entry is kept in m_crashed rather than destroyed, so its window and its QTemporaryDir
    // (which removes its folder when destroyed) survive for a client started again in that folder.
    std::unique_ptr<Entry> entry = std::move(m_clients.at(size_t(i)));
    m_clients.erase(m_clients.begin() + i);
    TfrmChat &window = *entry->window;
    window.session.forgetKeeper(); // what it kept on disk stays as it was
    window.tmrChat->stop();
    if (window.seatKeeper) window.seatKeeper->stop(); // a dead process says nothing more
    // Whatever the window still tries to send is dropped, as nothing leaves a killed process.
    window.link.transmit = [](const QByteArray &) {};
    window.hide();
    const QString path = entry->path + u'/';
    m_crashed.push_back(std::move(entry));
    return path;
}

bool Harness::startRelay(int holdMs) {
    return m_relay.start(holdMs);
}

bool Harness::restartRelay(int holdMs) {
    const quint16 port = m_relay.port;
    // Only a clean exit with code 0 counts; the same port is reused because the clients' settings
    // name it.
    if (m_relay.stop() != 0) return false;
    return m_relay.start(holdMs, port);
}

TfrmChat &Harness::addClient(const ClientOptions &options) {
    auto entry = std::make_unique<Entry>();
    // With baseDir set, entry->dir is still created but the given folder is used instead.
    entry->path = options.baseDir.isEmpty() ? entry->dir.path() : QDir(options.baseDir).path();
    const QDir base(entry->path);
    QFile settings(base.filePath(QStringLiteral("Inifile.ini")));
    if (settings.open(QIODevice::WriteOnly)) {
        QByteArray text = "[Omens]\n";
        const char *const nickKeys[4] = {"Nick", "Nick1", "Nick2", "Nick3"};
        for (int i = 0; i < 4; ++i)
            text += QByteArray(nickKeys[i]) + '=' + options.names[i].toUtf8() + '\n';
        text += "Icon=" + QByteArray::number(options.seat) + '\n';
        text += "Room=" + QByteArray::number(options.room) + '\n';
        quint16 port = options.relayPort ? options.relayPort : m_relay.port;
        // Any line option puts a proxy in the way; cuttable alone gives a proxy that loses nothing
        // until its cut flag is set.
        if (options.loss > 0 || options.delayMs > 0 || options.jitterMs > 0 ||
            options.doubled > 0 || options.cuttable) {
            entry->proxy = std::make_unique<LossyProxy>(m_relay.port, options.loss, options.seed);
            entry->proxy->delayMs = options.delayMs;
            entry->proxy->jitterMs = options.jitterMs;
            entry->proxy->doubled = options.doubled;
            port = entry->proxy->port();
        }
        text += "Relay=127.0.0.1:" + QByteArray::number(port) + '\n';
        settings.write(text);
        settings.close();
    }
    if (!options.assetDir.isEmpty())
        for (const char *folder : {"Cards", "Rules", "Wav"})
            QFile::link(options.assetDir + u'/' + QLatin1String(folder),
                        base.filePath(QLatin1String(folder)));
    ClientServices services;
    services.goneMs = options.goneMs;
    services.speech = std::make_unique<RecordingSpeech>(entry->speech);
    services.sound = std::make_unique<RecordingSoundPlayer>(std::make_shared<RecordLog>());
    if (options.deckSeed != 0) {
        // The generator is shared by every call, so each draw continues the same sequence; for n =
        // 6 a draw is 0..5.
        auto generator = std::make_shared<std::mt19937>(options.deckSeed);
        services.random = [generator](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(*generator);
        };
    }
    entry->window = std::make_unique<TfrmChat>(entry->path, std::move(services));
    TfrmChat *window = entry->window.get();
    // The lambdas take the Entry by raw pointer; the window is their context object, so they are
    // disconnected when the window, declared last in Entry and so destroyed first, goes.
    Entry *raw = entry.get();
    QObject::connect(window, &TfrmChat::submitted, window,
                     [raw](const QString &command) { raw->submitted << command; });
    QObject::connect(window, &TfrmChat::commandReceived, window,
                     [raw](const QString &command) { raw->received << command; });
    window->setTimeScale(0.1);
    window->tmrChat->setInterval(options.tickMs);
    // Each new client sits 30 pixels further down and right than the one before.
    window->move(20 + 30 * count(), 20 + 30 * count());
    window->show();
    m_clients.push_back(std::move(entry));
    return *window;
}

bool Harness::waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tried before the deadline, so a condition already true returns true even
    // with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    return true;
}

bool Harness::waitJoined(int timeoutMs) {
    return waitUntil(
        [this] {
            for (const auto &entry : m_clients) {
                const RelayLink &link = entry->window->link;
                // A client whose link marker is still "10", or that has lines queued, counts as
                // not joined yet.
                if (link.marker() == QStringLiteral("10") || !link.queued().isEmpty()) return false;
            }
            return true;
        },
        timeoutMs);
}

bool Harness::waitQuiet(int timeoutMs) {
    // The last line taken by the relay may still be on its way to the others (or wait for a
    // poll of theirs): quiet is every queue empty for longer than a tick.
    QElapsedTimer emptyFor;
    return waitUntil(
        [&] {
            for (const auto &entry : m_clients) {
                if (!entry->window->link.queued().isEmpty()) {
                    // Any queue that is not empty restarts the quiet clock.
                    emptyFor.invalidate();
                    return false;
                }
            }
            if (!emptyFor.isValid()) emptyFor.start();
            // kQuietMs is 400 ms, longer than the default 250 ms tick.
            return emptyFor.elapsed() >= kQuietMs;
        },
        timeoutMs);
}

QString Harness::tablesDiff() const {
    QStringList diff;
    // Every client is compared with client 0 only; with one client the diff is empty and the
    // tables count as equal.
    for (int i = 1; i < count(); ++i) {
        const TfrmChat &a = *m_clients[0]->window, &b = *m_clients[size_t(i)]->window;
        // Balls 1..16 and card slots 1..43 are compared.
        for (int k = 1; k <= 16; ++k)
            if (a.balls[k] != b.balls[k])
                diff << QStringLiteral("client %1 ball %2: %3 vs %4")
                            .arg(i)
                            .arg(k)
                            .arg(a.balls[k])
                            .arg(b.balls[k]);
        for (int s = 1; s <= 43; ++s)
            if (a.hands[s] != b.hands[s])
                diff << QStringLiteral("client %1 slot %2: %3 vs %4")
                            .arg(i)
                            .arg(s)
                            .arg(a.hands[s])
                            .arg(b.hands[s]);
    }
    return diff.join(u'\n');
}

bool startFourPlayerGame(Harness &net, double loss) {
    ClientOptions line;
    line.loss = loss;
    return startFourPlayerGame(net, line);
}

bool startFourPlayerGame(Harness &net, const ClientOptions &line) {
    if (!net.startRelay()) return false;
    for (int seat = 0; seat < 4; ++seat) {
        ClientOptions options = line;
        options.seat = seat;
        // Seeds 11..14 give each client's line its own loss pattern, the same at every run.
        options.seed = quint32(11 + seat);
        net.addClient(options);
    }
    if (!net.waitJoined(20000)) return false;
    // Client 0, the dealer, starts the game from its own window.
    net.client(0).btnNewGame->click();
    return net.waitUntil(
        [&] {
            for (int i = 0; i < net.count(); ++i)
                if (net.client(i).hands[39] != 1) return false;
            return net.tablesEqual();
        },
        30000);
}

} // namespace omens::test
