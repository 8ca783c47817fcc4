// omens-bot: a computer player. It joins a room of a relay as any client does, takes a seat and
// plays it whenever that seat is to act: the cards, the pieces, what others ask of it, and the
// turn passed on. At Yellow with --new-game it deals and starts a game of a preset.
#include "bot/autoplayer.h"
#include "game/cells.h"
#include "game/modes.h"
#include "net/commandline.h"
#include "net/headlessclient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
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
    "  --table CODE         the table to join instead, by its code\n"
    "  --new-table          open a new private table and join it; its code is printed as\n"
    "                       \"table CODE\" (a seat or table the relay turns down ends the\n"
    "                       program with code 3)\n"
    "  --table-name NAME    with --new-table: list the table among the open ones as NAME\n"
    "  --name NAME          the name shown for the seat\n"
    "  --state-dir DIR      where the running game is kept, to be taken up after a restart\n"
    "                       (default: beside the program in a build, else\n"
    "                       $XDG_STATE_HOME/omens-and-graces)\n"
    "  --pace MS            the pause before each action (default 1200)\n"
    "  --level LEVEL        easy, normal or hard (default hard; hard thinks about 100 ms a\n"
    "                       move), or scored: the scored choice alone, at once\n"
    "  --seed N             the seed of its choices and of the deck it deals (default: the clock)\n"
    "  --gone-after S       a seat silent this long has left: the computer plays it when it is\n"
    "                       to act, until its person is back (default 60)\n"
    "  --new-game MODE      at seat 0: deal and start a game of MODE, one of rivalry4,\n"
    "                       rivalry3, rivalry2, coop2, solitaire\n"
    "  --graces N           with --new-game: the Grace sets in the deck, 0 to 4\n"
    "                       (default: the mode's)\n"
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
    int graces = -1;  // the Grace sets of a new game, -1 for the preset's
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
                else if (value == QStringLiteral("scored"))
                    o.level = omens::Level::Scored;
                else
                    o.error = QStringLiteral("--level must be easy, normal, hard or scored, not %1")
                                  .arg(value);
            } else if (arg == QStringLiteral("--seed")) {
                if (!take(value)) return true;
                bool ok = false;
                o.seed = value.toULongLong(&ok);
                o.seeded = ok;
                if (!ok) o.error = QStringLiteral("--seed must be a number, not %1").arg(value);
            } else if (arg == QStringLiteral("--graces")) {
                if (!take(value)) return true;
                bool ok = false;
                o.graces = value.toInt(&ok);
                if (!ok || o.graces < 0 || o.graces > 4)
                    o.error = QStringLiteral("--graces must be 0 to 4, not %1").arg(value);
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
    else if (o.graces >= 0 && o.newGame < 0)
        o.error = QStringLiteral("--graces needs --new-game");
    return o;
}

// One computer player on its headless client, paced by a timer.
class Bot : public QObject {
public:
    Bot(const Options &options, quint64 seed)
        : m_options(options), m_client(clientOptions(options, seed)),
          m_player(m_client.model, omens::StrategyOptions{options.level}, seed),
          m_tickMs(std::max(options.pace, 20)) {
        // The dealer's answer to a harvest is awaited for about five seconds, as the window
        // waits.
        m_player.setHarvestWaits(std::max(1, 5000 / m_tickMs));
        connect(&m_client, &omens::HeadlessClient::problem, this, [](const QString &message) {
            std::fprintf(stderr, "omens-bot: %s\n", qPrintable(message));
        });
        connect(&m_client, &omens::HeadlessClient::applied, this, &Bot::applied);
        omens::reportTables(m_client, "omens-bot");
        connect(&m_client, &omens::HeadlessClient::dealTaken, this, [this](bool kept) {
            if (!m_options.verbose) return;
            std::printf("dealing again: the deck %s\n", kept ? "kept" : "rebuilt");
            std::fflush(stdout);
        });
        if (options.newGame >= 0) {
            const omens::GameMode &mode = omens::kPresets[size_t(options.newGame)];
            omens::AppState &state = m_client.model.state;
            state.iPlayers = mode.players;
            state.iOmens = mode.omens;
            state.iGraces = mode.graces;
            state.bHeroes = mode.heroes;
            state.bRivalry = mode.rivalry;
            if (options.graces >= 0) state.iGraces = options.graces;
            // Observed through the applied signal: Yellow begins.
            omens::whenAnnounced(m_client, [this] { m_client.newGame(); });
        }
        m_pace.setInterval(m_tickMs);
        connect(&m_pace, &QTimer::timeout, this, &Bot::beat);
    }

    void start() {
        m_pace.start();
        m_client.start();
    }

    // Leaves the room, after printing the tables it ends with (with --verbose).
    void leave() {
        if (m_left) return;
        m_left = true;
        if (m_options.verbose) {
            std::printf("cards: %s\nballs: %s\n",
                        qPrintable(m_client.model.cardPayload(omens::kFirstSlot, omens::kLastSlot)),
                        qPrintable(m_client.model.ballPayload(1, omens::kBallCount)));
            std::fflush(stdout);
        }
        m_client.leave();
    }

private:
    static omens::HeadlessOptions clientOptions(const Options &options, quint64 seed) {
        omens::HeadlessOptions client = options.client;
        client.dealer = options.newGame >= 0;
        if (client.stateDir.isEmpty()) client.stateDir = omens::defaultStateDir();
        // The relay link ticks as the window's does, faster for a fast pace.
        client.tickMs = std::clamp(options.pace, 50, 250);
        // A seat it stands in for is played at its own pace.
        client.standInPaceMs = options.pace;
        if (client.dealer || client.seat == 0) {
            auto generator = std::make_shared<std::mt19937_64>(seed ^ 0x9e3779b97f4a7c15ULL);
            client.random = [generator](int n) {
                return int(std::uniform_int_distribution<int>(0, n - 1)(*generator));
            };
        }
        return client;
    }

    void say(const omens::ApplyOutcome &outcome) const {
        if (!m_options.verbose) return;
        for (const QString &sentence : outcome.spoken)
            std::printf("said: %s\n", qPrintable(sentence));
        std::fflush(stdout);
    }

    void applied(const omens::ApplyOutcome &outcome) {
        m_lastLine.start();
        m_player.observe(outcome);
        say(outcome);
        if (outcome.victory) m_won = true;
        // The dealer ended the game: this player's work is done. Only the end itself counts; a
        // whole table without a game running (a new game's first, or an old one read again)
        // does not.
        if (outcome.gameEnded && !m_leaving) leaveWhenQuiet();
    }

    // Leaves once what this player sent has been taken and the room has been quiet for a
    // second (the last lines of the game read), or after ten seconds.
    void leaveWhenQuiet() {
        m_leaving = true;
        m_pace.stop();
        auto *waiting = new QTimer(this);
        waiting->setInterval(50);
        connect(waiting, &QTimer::timeout, this, [this, waiting, ticks = 0]() mutable {
            const bool quiet = m_client.link.queued().isEmpty() &&
                               (!m_lastLine.isValid() || m_lastLine.elapsed() >= 1000);
            if (!quiet && ++ticks < 200) return;
            waiting->stop();
            leave();
            QTimer::singleShot(200, qApp, &QCoreApplication::quit);
        });
        waiting->start();
    }

    // One action per beat, after the pause; the client's ticks read the game's lines between.
    void beat() {
        if (m_leaving || !m_client.running()) return;
        // The dealer, or the client that took the deal over, ends the game after its victory.
        const bool dealer = m_client.model.state.bDealer;
        if (m_won && dealer) {
            // The dealer ends the game a little after the victory.
            if (++m_afterVictory * m_tickMs >= 3000) endGame();
            return;
        }
        // A room where nothing has happened for a long while during a game has lost a line
        // (a relay that went away can take some with it): the dealer sends the board and cards
        // again, and with them whose turn it is.
        if (dealer && m_client.model.state.bGameOn && m_lastLine.isValid() &&
            m_lastLine.elapsed() > std::max(10000, 10 * m_tickMs) && !m_player.busy()) {
            m_client.submit(m_client.model.answerCatchUp());
            m_lastLine.start();
        }
        if (std::optional<omens::ApplyOutcome> outcome = m_player.act()) {
            m_client.submit(*outcome);
            say(*outcome);
            if (outcome->victory) m_won = true;
        }
    }

    // The final board and cards go out whole, so that every table shows the same end (a line
    // that crossed another on the way may have left one table apart), then End Game; the
    // dealer leaves once the room is quiet.
    void endGame() {
        m_client.submit(m_client.model.answerCatchUp());
        m_client.endGame();
        leaveWhenQuiet();
    }

    const Options &m_options;
    omens::HeadlessClient m_client;
    omens::AutoPlayer m_player;
    int m_tickMs;
    QTimer m_pace;
    bool m_leaving = false; // the game ended: this player is on its way out
    bool m_won = false;
    bool m_left = false;
    int m_afterVictory = 0;
    QElapsedTimer m_lastLine; // since the last line was read
};

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parse(arguments);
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
    Bot bot(options, seed);
    omens::leaveOnSignals(app, [&bot] { bot.leave(); });
    bot.start();
    return app.exec();
}
