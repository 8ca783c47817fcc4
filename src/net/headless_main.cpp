// omens-headless: one client of the game without a window. It joins a room of a relay, keeps
// the room's board and cards as every window does, and deals when told to.
#include "net/headlessclient.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

const char *const kUsage =
    "Usage: omens-headless [options]\n"
    "A client of Omens & Graces without a window: it joins a room of a relay and keeps the\n"
    "room's board and cards.\n"
    "\n"
    "  --relay HOST[:PORT]  the relay to play through (default 127.0.0.1:5500)\n"
    "  --room 50|51         the room to join (default 50)\n"
    "  --seat N             0 Yellow, 1 Blue, 2 Red, 3 Green, 5 spectator (default 5)\n"
    "  --name NAME          the name shown for the seat\n"
    "  --dealer             deal: answer requests for cards, harvests and the board\n"
    "  --new-game           at seat 0 as the dealer: start a game once joined\n"
    "  --verbose            print what is spoken and whose turn it is\n"
    "  --help               print this and exit\n"
    "  --version            print the version and exit\n";

struct Options {
    omens::HeadlessOptions client;
    bool newGame = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    QString error;
};

Options parse(const QStringList &arguments) {
    Options o;
    o.client.relay = omens::RelayAddress{};
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        QString value;
        bool hasValue = false;
        if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
            value = arg.mid(arg.indexOf(u'=') + 1);
            arg = arg.left(arg.indexOf(u'='));
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= arguments.size()) {
                o.error = arg + QStringLiteral(" needs a value");
                return false;
            }
            value = arguments[++i];
            return true;
        };
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            o.help = true;
        } else if (arg == QStringLiteral("--version")) {
            o.version = true;
        } else if (arg == QStringLiteral("--dealer")) {
            o.client.dealer = true;
        } else if (arg == QStringLiteral("--new-game")) {
            o.newGame = true;
        } else if (arg == QStringLiteral("--verbose")) {
            o.verbose = true;
        } else if (arg == QStringLiteral("--relay")) {
            if (!takeValue()) return o;
            const omens::RelayAddressParse parsed = omens::parseRelayAddress(value);
            if (!parsed.address) {
                o.error = QStringLiteral("--relay %1 is refused: %2").arg(value, parsed.error);
                return o;
            }
            o.client.relay = *parsed.address;
        } else if (arg == QStringLiteral("--room")) {
            if (!takeValue()) return o;
            bool ok = false;
            const int room = value.toInt(&ok);
            if (!ok || (room != 50 && room != 51)) {
                o.error = QStringLiteral("--room must be 50 or 51, not %1").arg(value);
                return o;
            }
            o.client.room = room;
        } else if (arg == QStringLiteral("--seat")) {
            if (!takeValue()) return o;
            bool ok = false;
            const int seat = value.toInt(&ok);
            if (!ok || seat < 0 || seat > 5 || seat == omens::kHarvestSeat) {
                o.error = QStringLiteral("--seat must be 0, 1, 2, 3 or 5, not %1").arg(value);
                return o;
            }
            o.client.seat = seat;
        } else if (arg == QStringLiteral("--name")) {
            if (!takeValue()) return o;
            o.client.name = value;
        } else {
            o.error = QStringLiteral("unknown option %1").arg(arg);
            return o;
        }
    }
    if (o.newGame && (o.client.seat != 0 || !o.client.dealer))
        o.error = QStringLiteral("--new-game needs --seat 0 and --dealer");
    return o;
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parse(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "omens-headless: %s\n\n%s", qPrintable(options.error), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("omens-headless (Omens & Graces) %s\n", OMENS_VERSION);
        return 0;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("omens-headless"));
    omens::HeadlessClient client(options.client);

    // SIGINT and SIGTERM: leave the room, so the relay and the others hear it, then end.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&client] {
            char c;
            [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
            client.leave();
            QCoreApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    QObject::connect(&client, &omens::HeadlessClient::problem, &app, [](const QString &message) {
        std::fprintf(stderr, "omens-headless: %s\n", qPrintable(message));
    });
    if (options.verbose)
        QObject::connect(&client, &omens::HeadlessClient::applied, &app,
                         [](const omens::ApplyOutcome &outcome) {
                             for (const QString &sentence : outcome.spoken)
                                 std::printf("said: %s\n", qPrintable(sentence));
                             std::fflush(stdout);
                         });
    if (options.newGame) {
        // Once the relay has taken the announcement: the game's lines follow it in the room.
        auto *wait = new QTimer(&app);
        wait->setInterval(100);
        QObject::connect(wait, &QTimer::timeout, &app, [&client, wait] {
            if (client.link.marker() == QStringLiteral("10") || !client.link.queued().isEmpty())
                return;
            wait->stop();
            client.newGame();
        });
        wait->start();
    }
    client.start();
    return app.exec();
}
