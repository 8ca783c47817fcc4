#pragma once

#include "net/gamesession.h"
#include "net/relayaddress.h"

#include <QObject>
#include <QTimer>

// A client without a window: its game session keeps one client's game from what its room says
// and answers as the dealer when it is one, as the window's does.
namespace omens {

struct HeadlessOptions {
    RelayAddress relay;
    int room = 50;
    // 0..3 a seat, 5 a spectator (it sends no game command then).
    int seat = kSpectatorSeat;
    // The name shown for the seat; empty: the seat's own ("Yellow" .. "Green", "a Spectator").
    QString name;
    // Deals: answers requests for cards, harvests and the current board and cards.
    bool dealer = false;
    int tickMs = 250;
    // Lines leave at once and datagrams are read as they come (off: at the tick only, as the
    // earlier version did).
    bool immediate = true;
    // The deck's random source; empty: seeded from the clock at every shuffle.
    Deck::Random random;
    // Looks up the relay's name; empty: the system's resolver.
    HostResolver resolveHost;
    // How long a seat may be silent before a computer player takes it over (see SeatKeeper),
    // and the pause before each action of that player.
    qint64 goneMs = 60000;
    int standInPaceMs = 1200;
    // This client is itself a computer player standing in for a person who left.
    bool standIn = false;
    // Where the running game is kept on disk (empty: it is not kept).
    QString stateDir;
    // A table instead of the room: its code as typed (its room number is asked for, unless room
    // is already that table's), or a new table opened at the start (newTable; tableName lists
    // it among the open tables).
    QString table;
    bool newTable = false;
    QString tableName;
};

// The state folder of a program without a window: beside the executable in a build (a folder
// it may write), otherwise the user's ($XDG_STATE_HOME/omens-and-graces/). Ends with a separator.
QString defaultStateDir();

class HeadlessClient : public QObject {
    Q_OBJECT
public:
    explicit HeadlessClient(HeadlessOptions options, QObject *parent = nullptr);
    ~HeadlessClient() override;

    GameSession session;
    GameModel &model = session.model;
    RelayLink &link = session.link;
    RelayConnection *connection() const { return session.connection(); }
    SeatKeeper *seatKeeper() const { return session.seatKeeper(); }

    // Starts ticking: the first tick joins the room and announces this client (or asks for its
    // table first).
    void start();
    // Wants a table and is not at it yet: what it sends would reach nobody.
    bool awaitingTable() const {
        return (m_options.newTable || !m_options.table.isEmpty()) && link.tableCode().isEmpty();
    }
    // Announces leaving and polls once more; the ticks stop.
    void leave() { session.leave(); }
    bool running() const { return session.running(); }

    // The dealer starts a game as New Game does at the Yellow seat; false elsewhere.
    bool newGame();

    // Sends what a player's action on the model (a card played, a piece moved, ...) submits.
    void submit(const ApplyOutcome &outcome) { session.submit(outcome); }
    // Ends the game from this client, as End Game does.
    void endGame() { submit(model.endGame()); }

    // What the link logged (exceptions, dropped lines), newest last.
    const QStringList &problems() const { return m_problems; }

signals:
    // A received line was applied (or a game was started here) with this outcome.
    void applied(const omens::ApplyOutcome &outcome);
    // Something went wrong that the window would log.
    void problem(const QString &message);
    // This client took up the deal of the game under way (kept: with the deck it kept on disk).
    void dealTaken(bool kept);
    // At the table of this code now; or the relay turned the table or the seat down.
    void tableEntered(const QString &code);
    void tableRefused(const QString &sentence, int seat);

private:
    HeadlessOptions m_options;
    QStringList m_problems;
};

} // namespace omens
