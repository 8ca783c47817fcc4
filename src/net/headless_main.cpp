// omens-headless: one client of the game without a window. It joins a room of a relay, keeps
// the room's board and cards as every window does, and deals when told to.
#include "net/commandline.h"
#include "net/headlessclient.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Printed to stdout on --help and after the error message to stderr on bad arguments.
const char *const kUsage =
    "Usage: omens-headless [options]\n"
    "A client of Omens & Graces without a window: it joins a room of a relay and keeps the\n"
    "room's board and cards.\n"
    "\n"
    "  --relay HOST[:PORT]  the relay to play through (default 127.0.0.1:5500)\n"
    "  --room 50|51         the room to join (default 50)\n"
    "  --table CODE         the table to join instead, by its code\n"
    "  --new-table          open a new private table and join it; its code is printed as\n"
    "                       \"table CODE\" (a seat or table the relay turns down ends the\n"
    "                       program with code 3)\n"
    "  --table-name NAME    with --new-table: list the table among the open ones as NAME\n"
    "  --seat N             0 Yellow, 1 Blue, 2 Red, 3 Green, 5 spectator (default 5)\n"
    "  --name NAME          the name shown for the seat\n"
    "  --gone-after S       a seat silent this long has left: the computer plays it when it is\n"
    "                       to act, and the deal passes on (default 60)\n"
    "  --state-dir DIR      where the running game is kept, to be taken up after a restart\n"
    "                       (default: beside the program in a build, else\n"
    "                       $XDG_STATE_HOME/omens-and-graces)\n"
    "  --dealer             deal: answer requests for cards, harvests and the board\n"
    "  --new-game           at seat 0 as the dealer: start a game once joined\n"
    "  --verbose            print what is spoken and whose turn it is\n"
    "  --help               print this and exit\n"
    "  --version            print the version and exit\n";

// Collects the parse: client options, program-only flags, and the first error from the walk or the
// later check.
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
    // The relay starts as a default RelayAddress and only --relay replaces it.
    o.client.relay = omens::RelayAddress{};
    omens::ArgumentWalk::walk(
        arguments,
        [&o](const QString &arg, const omens::ArgumentWalk::Take &take) {
            // Program-only flags are checked first, "-h" among them; anything else goes to
            // takeClientOption, whose false makes walk report an unknown option.
            if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h"))
                o.help = true;
            else if (arg == QStringLiteral("--version"))
                o.version = true;
            else if (arg == QStringLiteral("--dealer"))
                o.client.dealer = true;
            else if (arg == QStringLiteral("--new-game"))
                o.newGame = true;
            else if (arg == QStringLiteral("--verbose"))
                o.verbose = true;
            else
                return omens::takeClientOption(arg, take, o.client, o.error, {0, 1, 2, 3, 5});
            return true;
        },
        o.error);
    // Checked only after a clean walk: --new-game needs seat 0 and --dealer, since
    // HeadlessClient::newGame refuses any other seat.
    if (o.error.isEmpty() && o.newGame && (o.client.seat != 0 || !o.client.dealer))
        o.error = QStringLiteral("--new-game needs --seat 0 and --dealer");
    return o;
}

} // namespace

// Exits 2 on bad arguments, 0 after help or version, otherwise with the event loop's code (3 from
// reportTables).
int main(int argc, char *argv[]) {
    QStringList arguments;
    // argv[0] is skipped; arguments are decoded in the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parse(arguments);
    // The error is checked before help, so "--help --bogus" still fails with code 2.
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

    // The Qt application exists only after parsing, so help, version and errors return without
    // one.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("omens-headless"));
    omens::HeadlessOptions clientOptions = options.client;
    // takeClientOption refuses an empty --state-dir, so empty here means none was given and the
    // default is used.
    if (clientOptions.stateDir.isEmpty()) clientOptions.stateDir = omens::defaultStateDir();
    omens::HeadlessClient client(clientOptions);

    // SIGINT and SIGTERM: leave the room, so the relay and the others hear it, then end.
    omens::leaveOnSignals(app, [&client] { client.leave(); });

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
    // Connected before start so no table signal is missed.
    omens::reportTables(client, "omens-headless");
    // Deferred until the relay has the announcement and the client is at its table.
    if (options.newGame) omens::whenAnnounced(client, [&client] { client.newGame(); });
    client.start();
    // Returns 0 after a signal's quit, or 3 when a table was refused or never answered.
    return app.exec();
}
