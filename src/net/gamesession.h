#pragma once

#include "game/gamekeeper.h"
#include "game/link.h"
#include "game/model.h"
#include "net/relayconnection.h"
#include "net/relaysession.h"
#include "net/seatkeeper.h"

#include <QObject>
#include <functional>
#include <memory>

// One client's game on the relay, as every client runs it: the model, the relay link on its
// socket and tick (RelaySession), the copy of the game on disk (GameKeeper), the watch over
// seats that someone leaves (SeatKeeper), and catching up when the relay forgot this client.
// The window, the headless client and the computer player each run one; they differ only in
// what they show of it.
namespace omens {

struct SessionOptions {
    int room = 50;
    int tickMs = 250;
    // Lines leave at once and datagrams are read as they come (off: at the tick only, as the
    // earlier version did).
    bool immediate = true;
    // This client is itself a computer player standing in for a person who left.
    bool standIn = false;
    // The deck's random source; empty: seeded from the clock at every shuffle.
    Deck::Random random;
    // Looks up the relay's name; empty: the system's resolver.
    HostResolver resolveHost;
};

class GameSession : public QObject {
    Q_OBJECT
public:
    // How long a dealer that comes back waits for the players' own requests before it sends the
    // current board and cards by itself.
    static constexpr int kDealerCatchUpMs = 3000;

    struct Hooks {
        // Something went wrong that the player's log keeps.
        std::function<void(const QString &message)> problem;
        // The queue for the relay refused this line.
        std::function<void(const QString &line)> queueFull;
        // The link chose this entry of the room list.
        std::function<void(int index)> showRoomEntry;
        // What this client applied or answered by itself, after it went out.
        std::function<void(const ApplyOutcome &outcome)> applied;
        // Sends a game command the session makes (a question for the board and cards); empty:
        // the link queues it.
        std::function<void(const QString &command)> send;
        // Whether the client is closing: nothing more is answered then.
        std::function<bool()> closing;
    };

    explicit GameSession(SessionOptions options, QObject *parent = nullptr);
    ~GameSession() override;

    GameModel model;
    RelayLink link;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The window's model sends its commands through its view as it makes them; a client
    // without one sends what an outcome lists (submit()).
    void setModelSubmitsItself(bool on) { m_modelSubmits = on; }

    RelaySession *relay() const { return m_relay; }
    RelayConnection *connection() const { return m_relay->connection(); }
    SeatKeeper *seatKeeper() const { return m_seatKeeper; }
    GameKeeper *keeper() const { return m_keeper.get(); }
    // Keeps nothing more on disk; what was kept stays as it is (a client that crashed).
    void forgetKeeper() { m_keeper.reset(); }

    // The running game is kept in stateDir (empty: not kept); a copy kept there is taken up now.
    std::optional<SavedGame> keepGame(const QString &stateDir, GameKeeper::Hooks hooks = {});

    // Starts ticking: the first tick joins the room and announces this client.
    void start();
    // No more ticks, reads, sends or stand-ins (closing; a goodbye polled by the link still goes).
    void stop();
    // Announces leaving and polls once more; the ticks stop, nothing more is sent.
    void leave();
    bool running() const { return m_relay->running(); }
    // The relay answers now, lately enough to tell who is there.
    bool relayHeard() const;

    // Applies a message line of the room (the link hands each one here).
    void receive(const QString &line);
    // Sends what a player's action on the model submits and keeps the change.
    void submit(const ApplyOutcome &outcome);
    // The same for what this client did by itself (an answer, a stand-in's move, a new game),
    // which is reported as a received line's outcome is.
    void publish(const ApplyOutcome &outcome);
    // The relay forgot this client or it changed rooms: the room's game went on without it.
    // Anyone but the dealer asks the dealer for the current board and cards. A dealer with a
    // game on sends them a while later unless somebody asked meanwhile (a relay that forgot
    // everybody hears each player's moves queued meanwhile first; whole tables sent before them
    // would undo them).
    void catchUp();

private:
    void report(const ApplyOutcome &outcome);
    void tellProblem(const QString &message);

    Hooks m_hooks;
    RelaySession *m_relay = nullptr;
    SeatKeeper *m_seatKeeper = nullptr;
    std::unique_ptr<GameKeeper> m_keeper;
    bool m_modelSubmits = false;
    bool m_leaving = false;
};

} // namespace omens
