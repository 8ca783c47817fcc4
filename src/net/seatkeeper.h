#pragma once

#include "bot/autoplayer.h"
#include "game/presence.h"
#include "net/relayaddress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

// Keeps the seats of a running game played while people come and go. Every seated client runs
// one: it tells the room now and then that this client is still there, listens for the others
// doing so, and when a seat whose client left is to act, and this client is the one the rule
// picks (see SeatWatch), a computer player takes that seat here until its person is back. When
// the dealer left, this client takes the deal over in the same way.
//
// The computer player is a client of its own inside this process (its own relay link and socket,
// its own copy of the game), not a second program: it lives and dies with the client that runs
// it, needs no program to be found on disk, and plays through the relay exactly as the person's
// client did, so the others cannot tell the two apart but by the presence lines.
namespace omens {

class GameModel;
class HeadlessClient;
class RelayLink;

class SeatKeeper : public QObject {
    Q_OBJECT
public:
    // A live relay answers an idle client about every 1.5 s: silent longer, it may be away, and
    // the room's silence tells nothing about who left.
    static constexpr qint64 kDeafMs = 3000;

    struct Hooks {
        // Sends what an outcome of the model submits (the window's model submits by itself:
        // there, nothing).
        std::function<void(const ApplyOutcome &outcome)> publish;
        // The relay answers now.
        std::function<bool()> relayHeard;
        // Where a computer player that stands in plays through.
        std::function<RelayAddress()> relay;
    };

    // standIn: this client is itself a computer standing in for the seat it sits at; it only
    // says so.
    SeatKeeper(GameModel &model, RelayLink &link, Hooks hooks, bool standIn = false,
               QObject *parent = nullptr);
    ~SeatKeeper() override;

    // How long a seat may be silent before it counts as left (60 s unless set).
    void setGoneMs(qint64 goneMs) { m_watch.setGoneMs(goneMs); }
    qint64 goneMs() const { return m_watch.goneMs(); }
    // The pause before each action of a computer player that stands in.
    void setPaceMs(int paceMs) { m_paceMs = paceMs; }

    // Every message line the room passes on, before it is applied.
    void heard(const QString &line);
    // The relay forgot this client, or it changed rooms: what the room said meanwhile is
    // unknown, so nobody is judged by it.
    void rejoined();
    // Starts the keeper's timer (the client's relay timer has started).
    void start() { m_timer.start(); }
    // Stops the timer and every computer player that stands in here (the client is leaving).
    void stop();

    // The seats a computer plays here for a person who left.
    std::array<bool, 4> standingIn() const;
    bool tookDeal() const { return m_tookDeal; }
    // Another client said lately that it took the deal over.
    bool dealsElsewhere() const { return m_watch.dealTakenOver(m_clock.elapsed()); }
    const SeatWatch &watch() const { return m_watch; }
    // One round of the keeper's timer (tests may drive it).
    void tick();

signals:
    void standInChanged(int seat, bool playing);
    void dealTaken();

private:
    int mySeat() const;
    bool gameOn() const;
    void sendPresence();
    void startStandIn(int seat);
    void stopStandIn(int seat);
    void takeDeal();
    void giveUpDeal();
    void announce(const QString &sentence);
    void reset();

    GameModel &m_model;
    RelayLink &m_link;
    Hooks m_hooks;
    bool m_standInMode;
    SeatWatch m_watch;
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_paceMs = 1200;
    std::array<std::unique_ptr<class StandIn>, 4> m_standIns;
    qint64 m_lastPulse = -1;
    qint64 m_lastNewsAnswer = -1;
    bool m_wasOn = false;
    bool m_deaf = false;
    bool m_tookDeal = false;
};

// A computer player that plays one seat for a person who left: a headless client of its own
// with the game copied from the client that runs it, played by an AutoPlayer.
class StandIn : public QObject {
    Q_OBJECT
public:
    StandIn(const GameModel &table, int seat, const RelayAddress &relay, int room,
            const QString &tableCode, int paceMs, qint64 goneMs, QObject *parent = nullptr);
    ~StandIn() override;

    HeadlessClient &client() { return *m_client; }

private:
    void beat();

    std::unique_ptr<HeadlessClient> m_client;
    std::unique_ptr<AutoPlayer> m_player;
    QTimer m_pace;
};

} // namespace omens
