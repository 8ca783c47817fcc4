#pragma once

#include "game/link.h"
#include "net/relayconnection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The relay link on its socket, driven as every client drives it: the poll tick (250 ms in the
// window), what arrives read as soon as the socket has it, and a line queued sent at once
// instead of at the next tick. The window, the headless client, the computer player and the test
// clients all run one of these.
//
// Sent at once: the tick is run early, so its poll carries the line, and the next tick comes a
// whole interval later. It is run early only when no batch waits for the relay's
// acknowledgement (a batch is never grown on its way), and never within kMinGapMs of the last
// tick, which keeps a client inside the relay's poll rate. Lines queued in one pass of the event
// loop (all the commands of one action) go in one datagram.
//
// Read at once: every waiting datagram is read in order and handed to the link. Reading never
// starts inside another read or a tick (a line being applied may run the event loop); it waits
// for them to end. A datagram that brought lines used up the poll the relay held for us, so the
// tick is run early then too: the relay always has a poll to answer the next lines with. The
// polls say that this client reads on arrival (see RelayCore).
//
// A batch sent and not acknowledged within about twice the round trip the session measured is
// sent again early, under its K, waiting twice as long each time until the tick takes over: a
// lost poll costs a round trip or two, not a tick.
//
// Tick-only (immediate off) is the earlier client's way, kept for comparison: one datagram read
// and one poll per tick.
namespace omens {

// One open table as the relay lists it (see game/tables.h).
struct TableEntry {
    QString code; // empty for the rooms 50 and 51
    int room = 0;
    QString name;
    QString game;
    int players = 0;
    int freeSeats = 0;
    bool running = false;
};

class RelaySession : public QObject {
    Q_OBJECT
public:
    // No early tick closer than this to the last one: 40 polls a second at most, inside the
    // relay's default of a burst of 10 and one per 20 ms.
    static constexpr int kMinGapMs = 25;

    RelaySession(RelayLink &link, HostResolver resolver, int tickMs, QObject *parent = nullptr);

    RelayConnection *connection() const { return m_connection; }
    // The poll timer. Stopped from outside (a test's crashed client), the session goes quiet:
    // nothing is read or sent until it runs again.
    QTimer *timer() { return &m_timer; }
    void setImmediate(bool on);
    bool immediate() const { return m_immediate; }

    // Looks the relay up or connects now, and starts ticking.
    void start();
    // No more ticks, reads or early sends (closing; a goodbye polled by the link still goes).
    void stop();
    bool running() const { return !m_stopped && m_timer.isActive(); }

    // One tick: service the connection, read, run the link's tick (it polls), tell the
    // connection whether the relay was heard. Public so tests may drive it.
    void tick();

    // Tables. Each asks the relay; its answer comes as a signal. A table opened or found is
    // joined at once (a user line and a room line, as a room change).
    // name: open to everyone under this name (empty: private); game: what is played there.
    void openTable(const QString &name = {}, const QString &game = {});
    // The code as the user typed it.
    void joinTable(const QString &code);
    void listTables();
    // Tells the relay what the table plays and whether a game runs (for the lobby).
    void tellTable(const QString &game, bool running);

signals:
    // After every tick.
    void ticked();
    // This client is now at the table of this code (and room number).
    void tableEntered(const QString &code, int room, const QString &name);
    // The relay turned an ask down: no such table, a full one, a seat taken ("Blue is taken by
    // Ann"; seat is then that seat, else -1), too many wrong codes.
    void tableRefused(const QString &sentence, int seat);
    void tablesListed(const QList<omens::TableEntry> &tables);

private:
    class Busy;
    void readArrived();
    void readWaiting();
    void sendSoon();
    void sendNow();
    void afterBusy();
    bool wantsToSend() const;
    bool ackOverdue() const;
    void noteSent();
    void noteAcknowledged();
    void tableNews(const QString &line);

    RelayLink &m_link;
    RelayConnection *m_connection = nullptr;
    QTimer m_timer;
    QTimer m_soon; // the early tick, once per pass of the event loop or after the gap
    QElapsedTimer m_sinceTick;
    bool m_immediate = true;
    bool m_stopped = true;
    bool m_ticked = false; // the first tick (it joins the room) has run
    bool m_heardSinceTick = false;
    int m_busy = 0;             // inside a tick or a read
    bool m_readPending = false; // datagrams came while busy
    bool m_tickDue = false;     // the timer fired while busy
    bool m_pollAgain = false;   // lines came: the relay holds no poll of ours now
    // The batch on its way: its K, when it was last sent, how long to wait for its
    // acknowledgement, whether it was sent more than once; the smoothed round trip.
    bool m_batchOut = false;
    int m_batchK = -1;
    QElapsedTimer m_sinceSent;
    qint64 m_ackWaitMs = 0;
    bool m_batchResent = false;
    double m_roundTripMs = -1;
    QList<TableEntry> m_listing; // a list on its way
};

} // namespace omens
