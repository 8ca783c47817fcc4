// One run, one table: what the real client costs and how fast the game travels.
//
// - Start-up: the real client is started several times, each time in a base folder of its own,
//   and reports when it first paints its window (OMENS_REPORT_FIRST_PAINT).
// - Idle CPU: a client connected to a relay, polling with nothing to do, over a measured span,
//   from utime + stime in /proc/<pid>/stat, scaled to one minute.
// - Memory: VmRSS and VmHWM from /proc/<pid>/status, idle and then in a running game. Four
//   computer players on headless clients play that game (Yellow deals), one action per 250 ms;
//   the measured client watches from the spectator's seat and applies all of it like any
//   player's client.
// - Propagation: the time from Submit at one protocol client to the parsed line at another,
//   through the real relay, with ticks like the window's; once on a clean path and once with a
//   share of the datagrams lost each way between each client and the relay.
//
//   omens_bench [--samples N] [--tick MS] [--hold MS] [--loss P] [--idle-seconds S]
//               [--starts N] [--turns N] [--platform NAME] [--client PATH] [--relay PATH]
#include "bot/autoplayer.h"
#include "game/commands.h"
#include "lossyproxy.h"
#include "net/headlessclient.h"
#include "socketclient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>

using namespace omens;
using omens::test::LossyProxy;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// Runs the event loop until the condition holds or the time is up, asleep between events (the
// bench must not take a core from the client it measures).
bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done() && t.elapsed() < ms) {
        wake.start(int(std::max<qint64>(1, ms - t.elapsed())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

void sleepWithEvents(int ms) {
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms);
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const double at = p * double(values.size() - 1);
    const size_t lo = size_t(at);
    const size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - double(lo));
}

// --- /proc

// CPU seconds the process has used so far, all its threads together.
std::optional<double> cpuSeconds(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    // After the command name: state is field 3, utime field 14, stime field 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return std::nullopt;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

struct Memory {
    qint64 rssKb = 0;
    qint64 hwmKb = 0;
};

std::optional<Memory> memoryOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Memory m;
    // Read whole: a file of /proc shows a size of 0, so atEnd() holds before the first line.
    for (const QByteArray &line : file.readAll().split('\n')) {
        // "VmRSS:     12345 kB"
        if (line.startsWith("VmRSS:"))
            m.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (line.startsWith("VmHWM:"))
            m.hwmKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    if (m.rssKb <= 0) return std::nullopt;
    return m;
}

// --- The relay

class Relay {
public:
    ~Relay() { stop(); }
    bool start(const QString &program, const QString &holdMs) {
        m_process.start(program, {"--port", "0", "--bind", "127.0.0.1", "--hold", holdMs,
                                  "--status-interval", "0"});
        if (!m_process.waitForStarted(10000)) {
            log = "cannot start " + program.toUtf8();
            return false;
        }
        static const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1:(\\d+)"));
        for (int i = 0; i < 100 && port == 0; ++i) {
            m_process.waitForReadyRead(100);
            log += m_process.readAllStandardError();
            if (const auto m = listening.match(QString::fromUtf8(log)); m.hasMatch())
                port = quint16(m.captured(1).toUInt());
        }
        return port != 0;
    }
    // Everything it has logged so far (the event loop must have run for new lines).
    const QByteArray &readLog() {
        log += m_process.readAllStandardError();
        return log;
    }
    // Stops it as a user would, so it logs its closing status line.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        log += m_process.readAllStandardError();
    }
    // A counter of the closing status line ("lines forwarded 12"), or -1.
    qint64 statusCount(const QString &name) const {
        const QRegularExpression pattern(QRegularExpression::escape(name) +
                                         QStringLiteral(" (\\d+)"));
        const auto m = pattern.match(QString::fromUtf8(log.mid(log.lastIndexOf("status:"))));
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

    quint16 port = 0;
    QByteArray log;

private:
    QProcess m_process;
};

// --- The real client as a child process

class ClientProcess {
public:
    ~ClientProcess() { stop(); }

    // A base folder of its own: a copy of the executable (the client takes its base folder from
    // where it runs), the picture, rule and sound folders linked from beside the original, and
    // settings that seat it and point it at the relay.
    bool prepare(const QString &executable, quint16 relayPort, int seat, QString &error) {
        if (!m_dir.isValid()) {
            error = QStringLiteral("cannot create a temporary folder");
            return false;
        }
        m_program = m_dir.filePath(QStringLiteral("omens"));
        if (!QFile::copy(executable, m_program)) {
            error = QStringLiteral("cannot copy %1").arg(executable);
            return false;
        }
        QFile(m_program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QDir bin = QFileInfo(executable).absoluteDir();
        for (const char *folder : {"Cards", "Rules", "Wav"}) {
            const QString from = bin.filePath(QString::fromLatin1(folder));
            if (!QFileInfo::exists(from)) {
                error = QStringLiteral("%1 is missing (build omens_art)").arg(from);
                return false;
            }
            QFile::link(from, m_dir.filePath(QString::fromLatin1(folder)));
        }
        QFile settings(m_dir.filePath(QStringLiteral("Inifile.ini")));
        if (!settings.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot write %1").arg(settings.fileName());
            return false;
        }
        settings.write("[Omens]\nIcon=" + QByteArray::number(seat) +
                       "\nRoom=50\nRelay=127.0.0.1:" + QByteArray::number(relayPort) + '\n');
        return true;
    }

    // Starts the client on the given Qt platform (empty: the environment's).
    bool start(const QString &platform) {
        m_stderr.clear();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OMENS_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir.path());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_stderr += m_process.readAllStandardError(); });
        m_process.start(m_program, {});
        return m_process.waitForStarted(10000);
    }

    // The client's own figure for its first paint, once it has printed it; -1 when it did not
    // within the time.
    qint64 waitFirstPaint(int timeoutMs) {
        static const QRegularExpression line(QStringLiteral("first-paint-ms (\\d+)"));
        QRegularExpressionMatch m;
        waitFor(
            [&] {
                m = line.match(QString::fromUtf8(m_stderr));
                return m.hasMatch() || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

    // Closes it as a user would (SIGTERM closes the window), killing it if it does not end.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    const QByteArray &output() const { return m_stderr; }

    // What the client wrote to its exception log.
    QByteArray exceptions() const {
        QByteArray all;
        const QDir folder(m_dir.filePath(QStringLiteral("Exceptions")));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly)) all += file.readAll();
        }
        return all;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    QProcess m_process;
    QByteArray m_stderr;
};

// --- The table

// Four computer players on headless clients, Yellow the dealer: the game the measured client
// watches. Each takes one action per beat, as a person at a window would.
class BotTable {
public:
    explicit BotTable(quint16 relayPort) {
        for (int seat = 0; seat < 4; ++seat) {
            HeadlessOptions options;
            options.relay = RelayAddress{QStringLiteral("127.0.0.1"), relayPort};
            options.seat = seat;
            options.name = QStringLiteral("Player %1").arg(seat + 1);
            options.dealer = seat == 0;
            if (seat == 0) {
                auto generator = std::make_shared<std::mt19937>(7);
                options.random = [generator](int n) {
                    return n > 0 ? std::uniform_int_distribution<>(0, n - 1)(*generator) : 0;
                };
            }
            auto client = std::make_unique<HeadlessClient>(options);
            auto player = std::make_unique<AutoPlayer>(client->model,
                                                       StrategyOptions{Level::Scored}, 7 + seat);
            AutoPlayer *observer = player.get();
            QObject::connect(client.get(), &HeadlessClient::applied,
                             [this, observer](const ApplyOutcome &outcome) {
                                 observer->observe(outcome);
                                 commands += int(outcome.submissions.size());
                             });
            client->start();
            m_clients.push_back(std::move(client));
            m_players.push_back(std::move(player));
        }
        QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
    }

    // Every player is in the room and has nothing waiting for the relay.
    bool settled() const {
        for (const auto &client : m_clients)
            if (client->link.marker() == QStringLiteral("10") || !client->link.queued().isEmpty())
                return false;
        return true;
    }
    // Yellow deals a four-player rivalry game; then one action per beat, for `turns` turns.
    void play(int turns, int beatMs) {
        m_turnsLeft = turns;
        m_clients.front()->newGame();
        m_beat.start(beatMs);
    }
    bool playing() const { return m_beat.isActive(); }

    int commands = 0; // game commands submitted by all players
    int turns = 0;

    int cardsPlayed() const {
        int n = 0;
        for (const auto &player : m_players)
            n += player->cardsPlayed();
        return n;
    }
    int actions() const {
        int n = 0;
        for (const auto &player : m_players)
            n += player->actions();
        return n;
    }
    void leave() {
        m_beat.stop();
        for (const auto &client : m_clients)
            client->leave();
    }

private:
    void beat() {
        for (size_t seat = 0; seat < m_players.size(); ++seat) {
            const std::optional<ApplyOutcome> outcome = m_players[seat]->act();
            if (!outcome) continue;
            m_clients[seat]->submit(*outcome);
            commands += int(outcome->submissions.size());
            if (outcome->turnShown != 0 && ++turns >= m_turnsLeft) m_beat.stop();
            if (m_players[seat]->over()) m_beat.stop();
            return;
        }
    }

    std::vector<std::unique_ptr<HeadlessClient>> m_clients;
    std::vector<std::unique_ptr<AutoPlayer>> m_players;
    QTimer m_beat;
    int m_turnsLeft = 0;
};

// --- Propagation

struct Propagation {
    std::vector<double> ms;
    int lost = 0;
    int datagramsLost = 0;
    int datagramsPassed = 0;
    QString error;
};

// Commands from client A to client B through a fresh relay, each one timed from Submit at A to
// the parsed line at B. B's ticks get a new phase before every sample so the two clocks meet at
// every phase; loss > 0 puts a lossy proxy between each client and the relay. Immediate off
// times the earlier clients, which send and read at their tick only.
Propagation measurePropagation(const QString &relayProgram, const QString &holdMs, int tickMs,
                               int samples, double loss, quint32 seed, bool immediate) {
    Propagation result;
    Relay relay;
    if (!relay.start(relayProgram, holdMs)) {
        result.error = QStringLiteral("the relay did not start: ") + QString::fromUtf8(relay.log);
        return result;
    }
    std::unique_ptr<LossyProxy> proxyA, proxyB;
    quint16 portA = relay.port, portB = relay.port;
    if (loss > 0) {
        proxyA = std::make_unique<LossyProxy>(relay.port, loss, seed);
        proxyB = std::make_unique<LossyProxy>(relay.port, loss, seed + 1);
        portA = proxyA->port();
        portB = proxyB->port();
    }
    SocketClient a(portA, 50, tickMs, immediate), b(portB, 50, tickMs, immediate);
    if (!waitFor([&] { return a.announced() && b.announced(); }, 40 * tickMs + 5000)) {
        result.error = QStringLiteral("the clients could not announce themselves");
        return result;
    }

    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();
    QString expected;
    qint64 arrivedNs = -1;
    b.onMessage = [&](const QString &m) {
        if (m == expected) arrivedNs = clock.nsecsElapsed();
    };
    for (int i = 0; i < samples; ++i) {
        // A client that reads at its tick gets a new phase; one that reads on arrival keeps
        // reading meanwhile (stopped, it would read late, and the relay would take that for its
        // round trip).
        if (!immediate) b.timer.stop();
        sleepWithEvents(std::uniform_int_distribution<>(0, tickMs - 1)(random));
        if (!immediate) b.timer.start();
        sleepWithEvents(std::uniform_int_distribution<>(tickMs, 3 * tickMs)(random));
        expected = encode(GameCommand::speak(QStringLiteral("sample %1").arg(i)));
        arrivedNs = -1;
        const qint64 submittedNs = clock.nsecsElapsed();
        a.submit(expected);
        if (!waitFor([&] { return arrivedNs >= 0; }, 40 * tickMs)) {
            ++result.lost;
            continue;
        }
        result.ms.push_back(double(arrivedNs - submittedNs) / 1e6);
    }
    if (proxyA) {
        result.datagramsLost = proxyA->lost + proxyB->lost;
        result.datagramsPassed = proxyA->passed + proxyB->passed;
    }
    return result;
}

QString megabytes(qint64 kb) {
    return QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MiB");
}

void row(const QString &figure, const QString &value, const QString &conditions) {
    std::printf("%-26s %-36s %s\n", qPrintable(figure), qPrintable(value), qPrintable(conditions));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Start-up time, idle CPU and memory of the client, and the propagation "
                       "of game commands through the relay."));
    args.addHelpOption();
    args.addOptions({
        {"samples", "Commands to time per propagation run.", "N", "200"},
        {"tick", "The protocol clients' tick in ms (the window's is 250).", "MS", "250"},
        {"hold", "The relay's --hold in ms.", "MS", "200"},
        {"loss", "Share of datagrams lost each way in the lossy run.", "P", "0.1"},
        {"idle-seconds", "Seconds of idle CPU measured (scaled to a minute).", "S", "60"},
        {"starts", "Client starts timed to the first paint.", "N", "5"},
        {"turns", "Turns played in the game before its memory is read.", "N", "24"},
        {"platform", "Qt platform of the client; empty for the environment's.", "NAME",
         "offscreen"},
        {"client", "The client program.", "PATH", QStringLiteral(OMENS_CLIENT_EXE)},
        {"relay", "The relay program.", "PATH", QStringLiteral(OMENS_RELAY_EXE)},
    });
    args.process(app);
    const int samples = std::max(1, args.value("samples").toInt());
    const int tickMs = std::max(10, args.value("tick").toInt());
    const double loss = std::clamp(args.value("loss").toDouble(), 0.0, 0.9);
    const int idleSeconds = std::max(1, args.value("idle-seconds").toInt());
    const int starts = std::max(1, args.value("starts").toInt());
    const int turns = std::max(0, args.value("turns").toInt());
    const QString platform = args.value("platform");
    const QString clientProgram = args.value("client");
    const QString relayProgram = args.value("relay");
    const QString hold = args.value("hold");
    bool failed = false;
    auto fail = [&failed](const QString &what) {
        std::fprintf(stderr, "omens_bench: %s\n", qPrintable(what));
        failed = true;
    };
    auto progress = [](const char *what) { std::fprintf(stderr, "omens_bench: %s\n", what); };

    // The client's relay, with the four players already in the room.
    Relay relay;
    if (!relay.start(relayProgram, hold)) {
        fail(QStringLiteral("the relay did not start: ") + QString::fromUtf8(relay.log));
        return 1;
    }
    BotTable table(relay.port);
    if (!waitFor([&] { return table.settled(); }, 10000)) {
        fail(QStringLiteral("the players could not announce themselves"));
        return 1;
    }
    auto joined = [&] { return relay.readLog().count("joined room 50"); };

    // Start-up to the first paint.
    progress("timing start-ups");
    std::vector<double> firstPaint, seenByBench;
    for (int i = 0; i < starts; ++i) {
        ClientProcess client;
        QString error;
        if (!client.prepare(clientProgram, relay.port, kSpectatorSeat, error)) {
            fail(error);
            break;
        }
        QElapsedTimer launched;
        launched.start();
        if (!client.start(platform)) {
            fail(QStringLiteral("cannot start ") + clientProgram);
            break;
        }
        const qint64 ms = client.waitFirstPaint(30000);
        if (ms < 0) {
            fail(QStringLiteral("no first paint reported:\n") + QString::fromUtf8(client.output()));
            break;
        }
        seenByBench.push_back(double(launched.elapsed()));
        firstPaint.push_back(double(ms));
        sleepWithEvents(500);
        client.stop();
    }

    // Idle CPU, then memory idle and in a running game, all of one client watching.
    progress("measuring an idle client");
    std::optional<double> idleCpuPerMinute;
    std::optional<Memory> idleMemory, gameMemory;
    QString gameNote;
    {
        ClientProcess client;
        QString error;
        const qsizetype joinedBefore = joined();
        if (!client.prepare(clientProgram, relay.port, kSpectatorSeat, error)) {
            fail(error);
        } else if (!client.start(platform) || client.waitFirstPaint(30000) < 0) {
            fail(QStringLiteral("the client did not start:\n") +
                 QString::fromUtf8(client.output()));
        } else if (!waitFor([&] { return joined() > joinedBefore; }, 20000)) {
            fail(QStringLiteral("the client did not join the relay"));
        } else {
            sleepWithEvents(3000); // start-up work done
            const std::optional<double> before = cpuSeconds(client.pid());
            sleepWithEvents(idleSeconds * 1000);
            const std::optional<double> after = cpuSeconds(client.pid());
            if (before && after) idleCpuPerMinute = (*after - *before) * 60.0 / idleSeconds;
            idleMemory = memoryOf(client.pid());

            progress("playing a game");
            table.play(turns, 250);
            waitFor([&] { return !table.playing(); }, 60000 + turns * 5000);
            waitFor([&] { return table.settled(); }, 20000);
            sleepWithEvents(3000); // the last lines read and the glides over
            gameMemory = memoryOf(client.pid());
            if (!client.running())
                fail(QStringLiteral("the client ended during the game:\n") +
                     QString::fromUtf8(client.output()));
            if (!table.settled())
                fail(QStringLiteral("the relay did not take all of the players' commands"));
            if (const QByteArray log = client.exceptions(); !log.isEmpty())
                fail(QStringLiteral("the client logged exceptions:\n") + QString::fromUtf8(log));
        }
        client.stop();
    }
    table.leave();
    relay.stop();
    const qint64 forwarded = relay.statusCount(QStringLiteral("lines forwarded"));
    const qint64 dropped = relay.statusCount(QStringLiteral("dropped"));
    gameNote = QStringLiteral("after New Game and %1 turns of four computer players (%2 cards "
                              "played, %3 actions)")
                   .arg(table.turns)
                   .arg(table.cardsPlayed())
                   .arg(table.actions());
    // Every command goes to the measured client at least.
    if (forwarded >= 0 && forwarded < table.commands)
        fail(QStringLiteral("the relay forwarded %1 lines of %2 commands")
                 .arg(forwarded)
                 .arg(table.commands));
    if (dropped > 0)
        fail(QStringLiteral("the relay dropped lines (%1):\n").arg(dropped) +
             QString::fromUtf8(relay.log.right(600)));

    // Each path beside the other, the earlier one first, so their ratio holds on a busy machine.
    progress("timing propagation without loss");
    const Propagation cleanTick =
        measurePropagation(relayProgram, hold, tickMs, samples, 0, 2024, false);
    if (!cleanTick.error.isEmpty()) fail(cleanTick.error);
    const Propagation clean =
        measurePropagation(relayProgram, hold, tickMs, samples, 0, 2024, true);
    if (!clean.error.isEmpty()) fail(clean.error);
    progress("timing propagation with loss");
    const Propagation lossyTick =
        measurePropagation(relayProgram, hold, tickMs, samples, loss, 2025, false);
    if (!lossyTick.error.isEmpty()) fail(lossyTick.error);
    const Propagation lossy =
        measurePropagation(relayProgram, hold, tickMs, samples, loss, 2025, true);
    if (!lossy.error.isEmpty()) fail(lossy.error);

    // The table.
    std::printf("\nomens_bench: %s build, client on platform %s, window tick 250 ms, relay hold "
                "%s ms\n\n",
                OMENS_BUILD_TYPE, platform.isEmpty() ? "(environment)" : qPrintable(platform),
                qPrintable(hold));
    row(QStringLiteral("figure"), QStringLiteral("value"), QStringLiteral("conditions"));
    if (!firstPaint.empty()) {
        row(QStringLiteral("start to first paint"),
            QStringLiteral("p50 %1 ms (seen by bench %2 ms)")
                .arg(percentile(firstPaint, 0.5), 0, 'f', 0)
                .arg(percentile(seenByBench, 0.5), 0, 'f', 0),
            QStringLiteral("%1 starts, min %2 ms, max %3 ms; from process creation")
                .arg(firstPaint.size())
                .arg(*std::min_element(firstPaint.begin(), firstPaint.end()), 0, 'f', 0)
                .arg(*std::max_element(firstPaint.begin(), firstPaint.end()), 0, 'f', 0));
    }
    if (idleCpuPerMinute)
        row(QStringLiteral("idle client CPU"),
            QStringLiteral("%1 s per minute (%2 % of a core)")
                .arg(*idleCpuPerMinute, 0, 'f', 2)
                .arg(*idleCpuPerMinute / 60.0 * 100.0, 0, 'f', 2),
            QStringLiteral("measured over %1 s, connected and polling, no game").arg(idleSeconds));
    if (idleMemory)
        row(QStringLiteral("client memory, idle"),
            QStringLiteral("RSS %1, HWM %2")
                .arg(megabytes(idleMemory->rssKb), megabytes(idleMemory->hwmKb)),
            QStringLiteral("after the idle span"));
    if (gameMemory)
        row(QStringLiteral("client memory, in game"),
            QStringLiteral("RSS %1, HWM %2")
                .arg(megabytes(gameMemory->rssKb), megabytes(gameMemory->hwmKb)),
            gameNote + QStringLiteral("; %1 commands, relay forwarded %2 lines")
                           .arg(table.commands)
                           .arg(forwarded));
    const auto lossNote = [](const Propagation &run) {
        return QStringLiteral("%1 of %2 datagrams lost")
            .arg(run.datagramsLost)
            .arg(run.datagramsLost + run.datagramsPassed);
    };
    const QString lossName = QStringLiteral("%1 % loss").arg(loss * 100, 0, 'f', 0);
    for (const auto &[name, run, conditions] :
         {std::tuple{QStringLiteral("propagation, clean"), &clean,
                     QStringLiteral("no loss; sent at once, read on arrival")},
          std::tuple{QStringLiteral("  at the tick only"), &cleanTick,
                     QStringLiteral("no loss; earlier clients: sent and read at the tick")},
          std::tuple{QStringLiteral("propagation, ") + lossName, &lossy,
                     lossNote(lossy) + QStringLiteral("; sent at once, read on arrival")},
          std::tuple{QStringLiteral("  at the tick only"), &lossyTick,
                     lossNote(lossyTick) + QStringLiteral("; earlier clients")}}) {
        if (run->ms.empty()) continue;
        row(name,
            QStringLiteral("p50 %1 ms, p95 %2 ms")
                .arg(percentile(run->ms, 0.5), 0, 'f', 0)
                .arg(percentile(run->ms, 0.95), 0, 'f', 0),
            QStringLiteral("%1 samples (%2 lost), tick %3 ms; %4")
                .arg(run->ms.size())
                .arg(run->lost)
                .arg(tickMs)
                .arg(conditions));
        if (run->lost > 0) failed = true;
    }
    return failed ? 1 : 0;
}
