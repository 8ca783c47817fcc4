// omens-relay: the server the clients of a game meet through.
#include "relayserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace omens;

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop sees the byte and stops.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

bool catchStopSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 &&
           ::sigaction(SIGTERM, &action, nullptr) == 0;
}

std::optional<int> number(const QCommandLineParser &args, const QString &name, int min, int max) {
    bool ok = false;
    const int value = args.value(name).toInt(&ok);
    if (!ok || value < min || value > max) return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("omens-relay"));
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(
            QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{category}: %{message}"));

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Passes the lines of Omens & Graces clients "
                                                  "between the players of a room."));
    args.addHelpOption();
    const RelayLimits defaults;
    args.addOptions({
        {QStringLiteral("port"), QStringLiteral("UDP port to listen on (0: any free port)."),
         QStringLiteral("N"), QStringLiteral("5500")},
        {QStringLiteral("bind"), QStringLiteral("Address to listen on."), QStringLiteral("ADDR"),
         QStringLiteral("0.0.0.0")},
        {QStringLiteral("hold"),
         QStringLiteral("How long in ms an empty poll is held for lines; keep it below the "
                        "clients' tick."),
         QStringLiteral("MS"), QString::number(defaults.holdMs)},
        {QStringLiteral("status-interval"),
         QStringLiteral("Seconds between status lines (0: only at the end)."), QStringLiteral("S"),
         QStringLiteral("60")},
    });
    args.process(app);

    const auto port = number(args, QStringLiteral("port"), 0, 65535);
    const auto hold = number(args, QStringLiteral("hold"), 0, 10000);
    const auto status = number(args, QStringLiteral("status-interval"), 0, 86400);
    const QHostAddress bindAddress(args.value(QStringLiteral("bind")));
    if (!port || !hold || !status || bindAddress.isNull()) {
        std::fprintf(stderr, "omens-relay: bad option value; see --help\n");
        return 2;
    }

    if (!catchStopSignals()) {
        std::perror("omens-relay: signal handlers");
        return 1;
    }
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        qCInfo(lcRelayServer) << "stopping";
        QCoreApplication::quit();
    });

    RelayLimits limits;
    limits.holdMs = *hold;
    RelayServer server(limits);
    server.setStatusInterval(*status * 1000);
    if (!server.listen(bindAddress, quint16(*port))) {
        qCCritical(lcRelayServer).noquote()
            << "cannot listen on" << bindAddress.toString() + u':' + QString::number(*port) << "-"
            << server.errorString();
        return 1;
    }
    qCInfo(lcRelayServer).noquote() << QStringLiteral("listening on %1:%2 (hold %3 ms)")
                                           .arg(server.address().toString())
                                           .arg(server.port())
                                           .arg(limits.holdMs);
    const int code = QCoreApplication::exec();
    server.logStatus();
    return code;
}
