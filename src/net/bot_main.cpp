// omens-bot: a computer player. It joins a room of a relay as any client does, takes a seat and
// plays it whenever that seat is to act: the cards, the pieces, what others ask of it, and the
// turn passed on. At Yellow with --new-game it deals and starts a game of a preset.
#include "game/autoplayer.h"
#include "game/cells.h"
#include "game/modes.h"
#include "net/commandline.h"
#include "net/headlessclient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const char *const kUsage =
    "Usage: omens-bot --seat N [options]\n"
    "A computer player of Omens & Graces: it joins a room of a relay and plays one seat.\n"
    "\n"
    "  --seat N             0 Yellow, 1 Blue, 2 Red, 3 Green (required)\n"
    "  --relay HOST[:PORT]  the relay to play through (default 127.0.0.1:5500)\n"
    "  --room 50|51         the room to join (default 50)\n"
    "  --name NAME          the name shown for the seat\n"
    "  --pace MS            the pause before each action (default 1200)\n"
    "  --level LEVEL        easy, normal or hard (default hard)\n"
    "  --seed N             the seed of its choices and of the deck it deals (default: the clock)\n"
    "  --new-game MODE      at seat 0: deal and start a game of MODE, one of rivalry4,\n"
    "                       rivalry3, rivalry2, coop2, solitaire\n"
    "  --verbose            print what is spoken\n"
    "  --help               print this and exit\n"
    "  --version            print the version and exit\n";

const QStringList kModeNames = {QStringLiteral("rivalry4"), QStringLiteral("rivalry3"),
                                QStringLiteral("rivalry2"), QStringLiteral("coop2"),
                                QStringLiteral("solitaire")};

struct Options {
    omens::HeadlessOptions client;
    int pace = 1200;
    omens::Level level = omens::Level::Hard;
    quint64 seed = 0;
    bool seeded = false;
    int newGame = -1; // the preset, -1 for none
    bool seatGiven = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    QString error;
};

Options parse(const QStringList &arguments) {
    Options o;
    o.client.relay = omens::RelayAddress{};
    omens::ArgumentWalk::walk(
        arguments,
        [&o](const QString &arg, const omens::ArgumentWalk::Take &take) {
            QString value;
            if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
                o.help = true;
            } else if (arg == QStringLiteral("--version")) {
                o.version = true;
            } else if (arg == QStringLiteral("--verbose")) {
                o.verbose = true;
            } else if (arg == QStringLiteral("--pace")) {
                if (!take(value)) return true;
                bool ok = false;
                o.pace = value.toInt(&ok);
                if (!ok || o.pace < 0 || o.pace > 60000)
                    o.error = QStringLiteral("--pace must be 0 to 60000 ms, not %1").arg(value);
            } else if (arg == QStringLiteral("--level")) {
                if (!take(value)) return true;
                if (value == QStringLiteral("easy"))
                    o.level = omens::Level::Easy;
                else if (value == QStringLiteral("normal"))
                    o.level = omens::Level::Normal;
                else if (value == QStringLiteral("hard"))
                    o.level = omens::Level::Hard;
                else
                    o.error =
                        QStringLiteral("--level must be easy, normal or hard, not %1").arg(value);
            } else if (arg == QStringLiteral("--seed")) {
                if (!take(value)) return true;
                bool ok = false;
                o.seed = value.toULongLong(&ok);
                o.seeded = ok;
                if (!ok) o.error = QStringLiteral("--seed must be a number, not %1").arg(value);
            } else if (arg == QStringLiteral("--new-game")) {
                if (!take(value)) return true;
                o.newGame = int(kModeNames.indexOf(value));
                if (o.newGame < 0)
                    o.error = QStringLiteral("--new-game must be one of %1, not %2")
                                  .arg(kModeNames.join(QStringLiteral(", ")), value);
            } else {
                if (arg == QStringLiteral("--seat")) o.seatGiven = true;
                return omens::takeClientOption(arg, take, o.client, o.error, {0, 1, 2, 3});
            }
            return true;
        },
        o.error);
    if (!o.error.isEmpty() || o.help || o.version) return o;
    if (!o.seatGiven)
        o.error = QStringLiteral("--seat is required");
    else if (o.newGame >= 0 && o.client.seat != 0)
        o.error = QStringLiteral("--new-game needs --seat 0");
    return o;
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options = parse(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "omens-bot: %s (see --help)\n", qPrintable(options.error));
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("omens-bot (Omens & Graces) %s\n", OMENS_VERSION);
        return 0;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("omens-bot"));
    const quint64 seed =
        options.seeded ? options.seed : quint64(QDateTime::currentMSecsSinceEpoch());
    options.client.dealer = options.newGame >= 0;
    // The relay link ticks as the window's does, faster for a fast pace.
    options.client.tickMs = std::clamp(options.pace, 50, 250);
    if (options.client.dealer) {
        auto generator = std::make_shared<std::mt19937_64>(seed ^ 0x9e3779b97f4a7c15ULL);
        options.client.random = [generator](int n) {
            return int(std::uniform_int_distribution<int>(0, n - 1)(*generator));
        };
    }
    omens::HeadlessClient client(options.client);
    omens::AutoPlayer player(client.model, omens::StrategyOptions{options.level}, seed);
    // The dealer's answer to a harvest is awaited for about five seconds, as the window does.
    const int tickMs = std::max(options.pace, 20);
    player.setHarvestWaits(std::max(1, 5000 / tickMs));

    // With --verbose, the tables this player ends with, to compare with the others'.
    auto printTables = [&client, &options] {
        if (!options.verbose) return;
        std::printf("cards: %s\nballs: %s\n",
                    qPrintable(client.model.cardPayload(omens::kFirstSlot, omens::kLastSlot)),
                    qPrintable(client.model.ballPayload(1, omens::kBallCount)));
        std::fflush(stdout);
    };
    omens::leaveOnSignals(app, [&client, printTables] {
        printTables();
        client.leave();
    });
    QObject::connect(&client, &omens::HeadlessClient::problem, &app, [](const QString &message) {
        std::fprintf(stderr, "omens-bot: %s\n", qPrintable(message));
    });

    bool gameSeen = false; // the game slot showed a running game at the last line
    bool leaving = false;  // the game ended: this player is on its way out
    bool won = false;
    QObject::connect(&client, &omens::HeadlessClient::applied, &app,
                     [&](const omens::ApplyOutcome &outcome) {
                         player.observe(outcome);
                         if (options.verbose) {
                             for (const QString &sentence : outcome.spoken)
                                 std::printf("said: %s\n", qPrintable(sentence));
                             std::fflush(stdout);
                         }
                         if (outcome.victory) won = true;
                         // The dealer ended the game (its slot went from 1 to 0; a new game's
                         // whole table carries a 0 too, but only before any game ran here):
                         // this player's work is done.
                         const bool gameOn = client.model.hands[omens::GameOn] == 1;
                         const bool ended = gameSeen && !gameOn;
                         gameSeen = gameOn;
                         if (ended && !leaving) {
                             leaving = true;
                             // Out of the link's own reading first.
                             QTimer::singleShot(0, &app, [&] {
                                 printTables();
                                 client.leave();
                                 QTimer::singleShot(200, &app, &QCoreApplication::quit);
                             });
                         }
                     });

    if (options.newGame >= 0) {
        const omens::GameMode &mode = omens::kPresets[size_t(options.newGame)];
        omens::AppState &state = client.model.state;
        state.iPlayers = mode.players;
        state.iOmens = mode.omens;
        state.iGraces = mode.graces;
        state.bHeroes = mode.heroes;
        state.bRivalry = mode.rivalry;
        omens::whenAnnounced(client, [&] {
            client.newGame(); // observed through the applied signal: Yellow begins
        });
    }

    // One action per tick, after the pause; the game's own lines are read by the client's
    // ticks in between.
    QTimer pace;
    pace.setInterval(tickMs);
    int afterVictory = 0;
    QObject::connect(&pace, &QTimer::timeout, &app, [&] {
        if (leaving || !client.running()) return;
        if (won && options.newGame >= 0) {
            // The dealer ends the game a little after the victory was announced, and leaves
            // once the relay has taken that (or after a few seconds).
            if (++afterVictory * tickMs >= 3000) {
                client.endGame();
                pace.stop();
                auto *leaving = new QTimer(&app);
                leaving->setInterval(50);
                QObject::connect(leaving, &QTimer::timeout, &app,
                                 [&, leaving, ticks = 0]() mutable {
                                     if (!client.link.queued().isEmpty() && ++ticks < 100) return;
                                     leaving->stop();
                                     printTables();
                                     client.leave();
                                     QTimer::singleShot(200, &app, &QCoreApplication::quit);
                                 });
                leaving->start();
            }
            return;
        }
        if (std::optional<omens::ApplyOutcome> outcome = player.act()) {
            client.submit(*outcome);
            if (options.verbose) {
                for (const QString &sentence : outcome->spoken)
                    std::printf("said: %s\n", qPrintable(sentence));
                std::fflush(stdout);
            }
            if (outcome->victory) won = true;
        }
    });
    pace.start();
    client.start();
    return app.exec();
}
