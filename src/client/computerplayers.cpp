// The computer players' processes: omens-bot for each marked seat, and a relay of our own when
// the client plays through 127.0.0.1 and nothing answers there.
#include "client/computerplayers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUdpSocket>

#include <csignal>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

Q_DECLARE_LOGGING_CATEGORY(lcClient)

namespace omens {

namespace {

// How long a process has to go after SIGTERM before it is killed.
constexpr int kEndGraceMs = 1000;
// How long the relay is given to answer the question whether it is there.
constexpr int kProbeMs = 1000;

bool isThisMachine(const QString &host) {
    return host == QStringLiteral("127.0.0.1") ||
           host.compare(u"localhost", Qt::CaseInsensitive) == 0;
}

} // namespace

ComputerPlayers::ComputerPlayers(QObject *parent) : QObject(parent) {}

ComputerPlayers::~ComputerPlayers() {
    shutdown();
}

QString ComputerPlayers::program(const QString &name) const {
    const QString folder = m_folder.isEmpty() ? QCoreApplication::applicationDirPath() : m_folder;
    const QFileInfo beside(QDir(folder).filePath(name));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    // An installed client lives apart from the programs in bin/.
    return QStandardPaths::findExecutable(name);
}

QProcess *ComputerPlayers::newProcess(const QString &what, bool chatty) {
    auto *process = new QProcess(this);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Its complaints go to our log, read as they come so nothing piles up.
    // (The relay logs every client that comes and goes: that is detail.)
    connect(process, &QProcess::readyReadStandardError, process, [process, what, chatty] {
        for (const QByteArray &line : process->readAllStandardError().split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            if (chatty)
                qCDebug(lcClient).noquote() << what + QStringLiteral(":") << line.trimmed();
            else
                qCInfo(lcClient).noquote() << what + QStringLiteral(":") << line.trimmed();
        }
    });
#ifdef Q_OS_LINUX
    // Should this client die without closing (a crash, SIGKILL), its children go with it.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(0); // the client died before the line above
    });
#endif
    return process;
}

void ComputerPlayers::update(const Wanted &wanted, bool relayHeard) {
    // Players no longer wanted, or wanted otherwise, go at once.
    for (int seat = 0; seat < 4; ++seat) {
        Running &r = m_players[size_t(seat)];
        if (r.process && (!wanted[size_t(seat)] || !(*wanted[size_t(seat)] == r.player))) {
            end(r.process);
            r.process = nullptr;
        }
    }
    bool missing = false;
    RelayAddress relay;
    for (int seat = 0; seat < 4; ++seat)
        if (wanted[size_t(seat)] && !m_players[size_t(seat)].process) {
            missing = true;
            relay = wanted[size_t(seat)]->relay;
        }
    if (!missing) {
        m_pending.reset();
        return;
    }
    if (relayHeard || (m_relay && m_relayPort == relay.port) || !isThisMachine(relay.host)) {
        // A relay elsewhere that is away now may come back: the players keep trying, as the
        // window does.
        m_pending.reset();
        apply(wanted);
        return;
    }
    m_pending = wanted;
    if (!m_probe) probeRelay(relay);
}

void ComputerPlayers::ensureRelay(const RelayAddress &relay) {
    if (!isThisMachine(relay.host) || (m_relay && m_relayPort == relay.port)) return;
    m_relayWanted = true;
    if (!m_probe) probeRelay(relay);
}

void ComputerPlayers::apply(const Wanted &wanted) {
    for (int seat = 0; seat < 4; ++seat)
        if (wanted[size_t(seat)] && !m_players[size_t(seat)].process)
            startPlayer(seat, *wanted[size_t(seat)]);
}

void ComputerPlayers::probeRelay(const RelayAddress &relay) {
    // A poll line: a relay answers anybody's, if only to say it does not know them. On the
    // loopback a port nobody listens on is reported at once.
    m_probe = new QUdpSocket(this);
    m_probeTimer = new QTimer(this);
    m_probeTimer->setSingleShot(true);
    connect(m_probeTimer, &QTimer::timeout, this, [this] { probeDone(false); });
    // A refusal also wakes the reader: only a datagram with something in it is an answer.
    connect(m_probe, &QUdpSocket::readyRead, this, [this] {
        while (m_probe && m_probe->hasPendingDatagrams())
            if (!m_probe->receiveDatagram().data().isEmpty()) probeDone(true);
    });
    connect(m_probe, &QUdpSocket::errorOccurred, this, [this] { probeDone(false); });
    m_probePort = relay.port;
    m_probe->connectToHost(QHostAddress(QHostAddress::LocalHost), relay.port);
    m_probe->write("<R>0</R><K>0</K><L>10</L>\r\n");
    m_probeTimer->start(kProbeMs);
}

void ComputerPlayers::probeDone(bool answered) {
    if (!m_probe) return;
    m_probe->disconnect(this);
    m_probe->deleteLater();
    m_probe = nullptr;
    m_probeTimer->deleteLater();
    m_probeTimer = nullptr;
    const bool relayWanted = m_relayWanted;
    m_relayWanted = false;
    if (!m_pending && !relayWanted) return;
    if (!answered && !(m_relay && m_relayPort == m_probePort))
        startRelay(RelayAddress{QStringLiteral("127.0.0.1"), m_probePort});
    if (!m_pending) return;
    const Wanted wanted = *m_pending;
    m_pending.reset();
    apply(wanted);
}

void ComputerPlayers::startRelay(const RelayAddress &relay) {
    const QString exe = program(QStringLiteral("omens-relay"));
    if (exe.isEmpty()) {
        qCWarning(lcClient) << "no omens-relay beside the client or on the PATH";
        return;
    }
    QProcess *process = newProcess(QStringLiteral("omens-relay"), true);
    process->setProgram(exe);
    process->setArguments({QStringLiteral("--port"), QString::number(relay.port),
                           QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    connect(process, &QProcess::finished, process, [process](int code) {
        qCInfo(lcClient) << "the local relay ended with" << code;
        process->deleteLater();
    });
    qCInfo(lcClient).noquote() << "starting a relay on 127.0.0.1:" + QString::number(relay.port);
    process->start();
    m_relay = process;
    m_relayPort = relay.port;
}

void ComputerPlayers::startPlayer(int seat, const Player &player) {
    Running &r = m_players[size_t(seat)];
    r.player = player;
    const QString exe = program(QStringLiteral("omens-bot"));
    if (exe.isEmpty()) {
        // Told as any other player that could not go on.
        QTimer::singleShot(0, this, [this, seat] {
            emit lost(seat, QStringLiteral("no omens-bot beside the client or on the PATH"));
        });
        return;
    }
    QProcess *process = newProcess(QStringLiteral("omens-bot seat %1").arg(seat), false);
    process->setProgram(exe);
    QStringList arguments{QStringLiteral("--seat"),
                          QString::number(seat),
                          QStringLiteral("--relay=") + player.relay.display(),
                          QStringLiteral("--room"),
                          QString::number(player.room),
                          QStringLiteral("--pace"),
                          QString::number(player.pace),
                          QStringLiteral("--level"),
                          player.level.isEmpty() ? QStringLiteral("normal") : player.level};
    // In the "=" form a name may begin with a dash; an empty one leaves the seat's own.
    if (!player.name.isEmpty()) arguments << QStringLiteral("--name=") + player.name;
    if (!player.stateDir.isEmpty()) arguments << QStringLiteral("--state-dir=") + player.stateDir;
    process->setArguments(arguments);
    connect(process, &QProcess::finished, this,
            [this, process, seat](int code, QProcess::ExitStatus status) {
                const bool current = m_players[size_t(seat)].process == process;
                const bool asked = process->property("ending").toBool();
                process->deleteLater();
                if (!current) return;
                m_players[size_t(seat)].process = nullptr;
                if (!asked)
                    emit lost(seat, status == QProcess::CrashExit
                                        ? QStringLiteral("it crashed")
                                        : QStringLiteral("it ended with %1").arg(code));
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, seat](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart) return;
                const bool current = m_players[size_t(seat)].process == process;
                const QString why = process->errorString();
                process->deleteLater();
                if (!current) return;
                m_players[size_t(seat)].process = nullptr;
                emit lost(seat, why);
            });
    qCInfo(lcClient).noquote() << "starting" << exe << arguments.join(u' ');
    r.process = process;
    process->start();
}

void ComputerPlayers::end(QProcess *process) {
    if (!process) return;
    process->setProperty("ending", true);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater, Qt::UniqueConnection);
    process->terminate();
    QTimer::singleShot(kEndGraceMs, process, [process] {
        if (process->state() != QProcess::NotRunning) process->kill();
    });
}

void ComputerPlayers::stopAll() {
    m_pending.reset();
    for (Running &r : m_players) {
        end(r.process);
        r.process = nullptr;
    }
}

void ComputerPlayers::shutdown() {
    m_pending.reset();
    m_relayWanted = false;
    // Every process is asked at once, so the seconds of grace run side by side.
    QList<QProcess *> ending;
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        process->setProperty("ending", true);
        if (process->state() == QProcess::NotRunning) continue;
        process->disconnect(this);
        process->terminate();
        ending << process;
    }
    for (Running &r : m_players)
        r.process = nullptr;
    QDeadlineTimer grace(kEndGraceMs);
    for (QProcess *process : ending)
        if (!process->waitForFinished(int(qMax<qint64>(1, grace.remainingTime())))) {
            process->kill();
            process->waitForFinished(kEndGraceMs);
        }
    qDeleteAll(findChildren<QProcess *>(Qt::FindDirectChildrenOnly));
}

bool ComputerPlayers::running(int seat) const {
    return seat >= 0 && seat < 4 && m_players[size_t(seat)].process;
}

int ComputerPlayers::runningCount() const {
    int n = 0;
    for (int seat = 0; seat < 4; ++seat)
        n += running(seat);
    return n;
}

qint64 ComputerPlayers::processId(int seat) const {
    return running(seat) ? m_players[size_t(seat)].process->processId() : 0;
}

qint64 ComputerPlayers::relayProcessId() const {
    return m_relay ? m_relay->processId() : 0;
}

bool ComputerPlayers::stopping() const {
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
        if (process->property("ending").toBool() && process->state() != QProcess::NotRunning)
            return true;
    return false;
}

} // namespace omens
