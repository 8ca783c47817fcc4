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

// A connected pair of sockets: the signal handler writes one byte into end 1, and the notifier in
// main reads it from end 0 inside the event loop. Both stay -1 until catchSignals succeeds, so it
// must run before the notifier is made.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop sees the byte and acts on it.
void onSignal(int signal) {
    // 'h' asks for a status line; any other byte, here 's' for SIGINT and SIGTERM, makes the
    // notifier in main stop the relay.
    const char byte = signal == SIGHUP ? 'h' : 's';
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Returns false if the socket pair or any of the three sigaction calls fails; main then prints the
// error and exits with code 1.
bool catchSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 &&
           ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGHUP, &action, nullptr) == 0;
}

// A whole number in [min, max], or the message that names the option.
std::optional<int> number(const QCommandLineParser &args, const QString &name, int min, int max,
                          QString &error) {
    // toInt fails on empty or non-numeric text, and the range check is inclusive. For example,
    // "--port 70000" parses, but 70000 > 65535, so the result is nullopt with the message "--port
    // must be a whole number from 0 to 65535, not "70000"".
    bool ok = false;
    const QString text = args.value(name);
    const int value = text.toInt(&ok);
    if (ok && value >= min && value <= max) return value;
    // Only the first mistake is kept. Later calls still return nullopt but leave the message
    // alone, so the user sees one error per run.
    if (error.isEmpty())
        error = QStringLiteral("--%1 must be a whole number from %2 to %3, not \"%4\"")
                    .arg(name)
                    .arg(min)
                    .arg(max)
                    .arg(text);
    return std::nullopt;
}

// Under systemd (its journal on our standard streams) the journal stamps the time itself and
// reads a priority from "<N>" at the start of a line; elsewhere each line carries its own time.
void chooseLogFormat() {
    // A pattern set in the environment wins over both formats below.
    if (!qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN")) return;
    // The prefixes map Qt's levels to syslog priorities: debug 7, info 6, warning 4, critical 3,
    // fatal 2.
    if (!qEnvironmentVariableIsEmpty("JOURNAL_STREAM") ||
        !qEnvironmentVariableIsEmpty("INVOCATION_ID"))
        qSetMessagePattern(QStringLiteral(
            "%{if-debug}<7>%{endif}%{if-info}<6>%{endif}%{if-warning}<4>%{endif}"
            "%{if-critical}<3>%{endif}%{if-fatal}<2>%{endif}%{category}: %{message}"));
    else
        qSetMessagePattern(
            QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{category}: %{message}"));
}

// What the command line asks for; on a mistake, one line on the error output and nothing.
struct Settings {
    // Fallback values; readCommandLine overwrites port and status from the options, whose own
    // defaults are the same numbers.
    int port = 5500;
    int status = 60;
    QHostAddress bind;
    RelayLimits limits;
};

// On any mistake, one line goes to stderr and the result is nullopt, which main turns into exit
// code 2.
std::optional<Settings> readCommandLine(const QCoreApplication &app) {
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Passes the lines of Omens & Graces clients "
                                                  "between the players of a room."));
    args.addHelpOption();
    args.addVersionOption();
    // A default RelayLimits supplies both the defaults shown in the help and the option values, so
    // they follow whatever RelayLimits starts with.
    const RelayLimits defaults;
    args.addOptions({
        {QStringLiteral("port"),
         QStringLiteral("UDP port to listen on, 0 for any free port (default: 5500)."),
         QStringLiteral("N"), QStringLiteral("5500")},
        {QStringLiteral("bind"),
         QStringLiteral("Address to listen on (default: ::, every IPv6 and IPv4 address; "
                        "0.0.0.0 for IPv4 only)."),
         QStringLiteral("ADDR"), QStringLiteral("::")},
        {QStringLiteral("hold"),
         QStringLiteral("How long in ms an empty poll is held for lines; keep it below the "
                        "clients' tick (default: %1).")
             .arg(defaults.holdMs),
         QStringLiteral("MS"), QString::number(defaults.holdMs)},
        {QStringLiteral("status-interval"),
         QStringLiteral("Seconds between checks for a status line, logged when something "
                        "changed; 0: only at the end and on SIGHUP (default: 60)."),
         QStringLiteral("S"), QStringLiteral("60")},
        {QStringLiteral("max-clients"),
         QStringLiteral("Clients known at once, over all tables (default: %1).")
             .arg(defaults.maxClients),
         QStringLiteral("N"), QString::number(defaults.maxClients)},
        {QStringLiteral("max-per-address"),
         QStringLiteral("Clients from one IP address; 0: no bound (default: %1).")
             .arg(defaults.maxClientsPerAddress),
         QStringLiteral("N"), QString::number(defaults.maxClientsPerAddress)},
        {QStringLiteral("max-spectators"),
         QStringLiteral("Spectators at one table, and clients beside the four players in each "
                        "of the rooms 50 and 51 (default: %1).")
             .arg(defaults.maxSpectators),
         QStringLiteral("N"), QString::number(defaults.maxSpectators)},
        {QStringLiteral("max-tables"),
         QStringLiteral("Tables at once, beside the rooms 50 and 51 (default: %1).")
             .arg(defaults.maxTables),
         QStringLiteral("N"), QString::number(defaults.maxTables)},
        {QStringLiteral("tables-per-address"),
         QStringLiteral("Tables opened from one IP address that still exist; 0: no bound "
                        "(default: %1).")
             .arg(defaults.maxTablesPerAddress),
         QStringLiteral("N"), QString::number(defaults.maxTablesPerAddress)},
        {QStringLiteral("wrong-codes"),
         QStringLiteral("Wrong table codes one IP address may send per minute (as many at "
                        "once); beyond that, asks are turned away unread; 0: no bound "
                        "(default: %1).")
             .arg(defaults.wrongCodesPerMinute),
         QStringLiteral("N"), QString::number(defaults.wrongCodesPerMinute)},
        {QStringLiteral("table-idle"),
         QStringLiteral("Seconds after which an empty table is forgotten (default: %1).")
             .arg(defaults.tableIdleMs / 1000),
         QStringLiteral("S"), QString::number(defaults.tableIdleMs / 1000)},
        {QStringLiteral("expiry"),
         QStringLiteral("Seconds of silence after which a client is forgotten and its seat is "
                        "free (default: %1).")
             .arg(defaults.expiryMs / 1000),
         QStringLiteral("S"), QString::number(defaults.expiryMs / 1000)},
    });
    // Fails on an unknown option or an option that is missing its value.
    if (!args.parse(app.arguments())) {
        std::fprintf(stderr, "omens-relay: %s (see --help)\n", qPrintable(args.errorText()));
        return std::nullopt;
    }
    // showHelp and showVersion end the process themselves, so neither returns here.
    if (args.isSet(QStringLiteral("help"))) args.showHelp(0);
    if (args.isSet(QStringLiteral("version"))) args.showVersion();

    QString error;
    // Set before the option checks so that this message takes precedence: number fills the error
    // only while it is empty.
    if (!args.positionalArguments().isEmpty())
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(args.positionalArguments().first());
    const auto port = number(args, QStringLiteral("port"), 0, 65535, error);
    const auto hold = number(args, QStringLiteral("hold"), 0, 10000, error);
    const auto status = number(args, QStringLiteral("status-interval"), 0, 86400, error);
    const auto maxClients = number(args, QStringLiteral("max-clients"), 1, 1000000, error);
    const auto perAddress = number(args, QStringLiteral("max-per-address"), 0, 1000000, error);
    const auto spectators = number(args, QStringLiteral("max-spectators"), 0, 1000, error);
    const auto maxTables = number(args, QStringLiteral("max-tables"), 0, 500000, error);
    const auto tablesPerAddress =
        number(args, QStringLiteral("tables-per-address"), 0, 500000, error);
    const auto wrongCodes = number(args, QStringLiteral("wrong-codes"), 0, 10000, error);
    // Table idle time has a floor of 1 s and expiry a floor of 5 s.
    const auto tableIdle = number(args, QStringLiteral("table-idle"), 1, 7 * 86400, error);
    const auto expiry = number(args, QStringLiteral("expiry"), 5, 86400, error);
    const QString bindText = args.value(QStringLiteral("bind"));
    const QHostAddress bindAddress =
        bindText == QStringLiteral("::") ? QHostAddress(QHostAddress::Any) : QHostAddress(bindText);
    // Checked only when no earlier error exists, keeping a single message.
    if (error.isEmpty() && bindAddress.isNull())
        error = QStringLiteral("--bind must be an IPv4 or IPv6 address, not \"%1\"").arg(bindText);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "omens-relay: %s (see --help)\n", qPrintable(error));
        return std::nullopt;
    }
    // Limits start from RelayLimits defaults, and the options below overwrite the fields they
    // cover; the rest, such as the seed, keep their defaults.
    Settings settings{*port, *status, bindAddress, {}};
    RelayLimits &l = settings.limits;
    l.holdMs = *hold;
    l.maxClients = *maxClients;
    l.maxClientsPerAddress = *perAddress;
    l.maxSpectators = *spectators;
    l.maxTables = *maxTables;
    l.maxTablesPerAddress = *tablesPerAddress;
    l.wrongCodesPerMinute = *wrongCodes;
    // Seconds become milliseconds in 64 bits. For example, the largest table-idle, 7 * 86400 =
    // 604800 s, becomes 604800000 ms.
    l.tableIdleMs = qint64(*tableIdle) * 1000;
    l.expiryMs = qint64(*expiry) * 1000;
    return settings;
}

} // namespace

// Exit codes: 2 for a command-line mistake, 1 if the signal handlers or the listening socket
// cannot be set up, otherwise the event loop's own code.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("omens-relay"));
    QCoreApplication::setApplicationVersion(QStringLiteral(OMENS_VERSION));
    // Runs before anything is logged, so every line uses the chosen pattern.
    chooseLogFormat();

    const std::optional<Settings> settings = readCommandLine(app);
    if (!settings) return 2;

    if (!catchSignals()) {
        std::perror("omens-relay: signal handlers");
        return 1;
    }

    const RelayLimits &limits = settings->limits;
    RelayServer server(limits);
    // Seconds to milliseconds; 0 is passed on as 0.
    server.setStatusInterval(settings->status * 1000);
    // SIGINT and SIGTERM stop the relay; SIGHUP asks for the status line.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        if (byte == 'h') {
            // SIGHUP only logs; the relay keeps running.
            server.logStatus();
            return;
        }
        qCInfo(lcRelayServer) << "stopping";
        // Makes exec return, after which the final status line is logged.
        QCoreApplication::quit();
    });
    // Port 0 leaves the choice of port to the system; the port actually bound is read back with
    // server.port() for the log line.
    if (!server.listen(settings->bind, quint16(settings->port))) {
        qCCritical(lcRelayServer).noquote()
            << "cannot listen on"
            << settings->bind.toString() + u':' + QString::number(settings->port) << "-"
            << server.errorString();
        return 1;
    }
    // Any is printed as "[::]", and other IPv6 addresses get brackets so the port's colon stays
    // unambiguous: ::1 on port 5500 reads "[::1]:5500".
    const QString listening = settings->bind == QHostAddress(QHostAddress::Any)
                                  ? QStringLiteral("[::]")
                              : server.address().protocol() == QAbstractSocket::IPv6Protocol
                                  ? u'[' + server.address().toString() + u']'
                                  : server.address().toString();
    qCInfo(lcRelayServer).noquote()
        << QStringLiteral("listening on %1:%2 (hold %3 ms; at most %4 clients, %5 per address, "
                          "%6 tables, %7 spectators a table)")
               .arg(listening)
               .arg(server.port())
               .arg(limits.holdMs)
               .arg(limits.maxClients)
               .arg(limits.maxClientsPerAddress)
               .arg(limits.maxTables)
               .arg(limits.maxSpectators);
    const int code = QCoreApplication::exec();
    // One last status line on every clean stop, whether by signal or quit.
    server.logStatus();
    return code;
}
