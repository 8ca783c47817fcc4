#pragma once

#include <QByteArray>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "game/tables.h"
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

// The relay's whole protocol, without a socket: datagrams go in with the sender's address and
// the time, and the datagrams to send come out. The socket server only moves bytes and keeps
// the clock; tests drive this class with a clock of their own.
namespace omens {

struct RelayLimits {
    // How long an empty poll is held for lines for its client. Held replies must be read before
    // the client's next tick (250 ms), or they are read a tick late; a client whose held replies
    // come late, or that polls faster, is held for less.
    int holdMs = 200;
    // Clients known at once, over all tables; from one address (0: no bound).
    int maxClients = 10000;
    int maxClientsPerAddress = 32;
    // Spectators at one table (a table may ask for fewer), and clients in each of the rooms 50
    // and 51 beside their four players (the relay cannot tell their seats: the previous version
    // never tells it when a player changes seats).
    int maxSpectators = 16;
    // Tables open at once, and those opened from one address that still exist.
    int maxTables = 5000;
    int maxTablesPerAddress = 8;
    // Wrong table codes from one address: this many at once, then one more per
    // 60 / wrongCodesPerMinute seconds; asks beyond that are turned away unread.
    int wrongCodesPerMinute = 6;
    // An empty table is forgotten after this long.
    qint64 tableIdleMs = 600000;
    // Entries of one list of open tables.
    int listMax = 100;
    int maxPendingLines = 4096;
    qsizetype maxPendingBytes = 1 << 20;
    int maxDatagram = 8192;
    qint64 expiryMs = 30000;
    // Polls from one client: a burst of this many, then one more every pollGapMs.
    int pollBurst = 10;
    int pollGapMs = 20;
    // Replies to addresses that have not announced themselves, over all of them, per second.
    int unknownRepliesPerSecond = 1000;
    // Seeds the markers' starting points; 0 takes a random seed.
    quint32 seed = 0;
    // For this long after its first datagram the relay keeps what it passes on, for clients
    // that announce themselves in that room a little later: after a restart every client
    // announces itself again, in no fixed order, and a line one of them still had queued must
    // reach the others that had not yet come back. Clients come back within a second or two,
    // but a busy machine can take several.
    qint64 rejoinWindowMs = 10000;
    // Bounds of the time after which a reply that has not been read is taken for lost. Between
    // them it follows the client's round trip, as measured (see Client).
    int minResendMs = 50;
    int maxResendMs = 4000;
};

struct RelayStats {
    quint64 datagramsIn = 0;
    quint64 datagramsOut = 0;
    quint64 bytesIn = 0;
    quint64 bytesOut = 0;
    quint64 malformed = 0;      // datagrams dropped whole: not a poll, empty, bad K
    quint64 badLines = 0;       // lines skipped inside a good datagram
    quint64 oversize = 0;       // datagrams above the size cap
    quint64 flood = 0;          // polls above a client's rate
    quint64 unknown = 0;        // datagrams from addresses that have not announced themselves
    quint64 unknownDropped = 0; // of those, left unanswered (too small or over the rate)
    quint64 refused = 0;        // announcements turned away at the client cap
    quint64 linesForwarded = 0;
    quint64 linesDropped = 0; // the oldest lines of a full client queue
    quint64 linesResent = 0;  // lines of a lost reply, sent again
    quint64 lateReplies = 0;  // replies read a tick late (the client caught up)
    quint64 stalePolls = 0;   // batches that came again after a later one was taken, or
                              // from before the client was known
    quint64 expired = 0;
    quint64 tablesOpened = 0;
    quint64 tablesForgotten = 0;
    quint64 wrongCodes = 0;   // asks for a table that does not exist
    quint64 codesSlowed = 0;  // asks turned away unread: too many wrong codes from the address
    quint64 seatsRefused = 0; // seats asked for that another client holds
    quint64 tablesFull = 0;   // clients turned away from a full table, and tables not opened
    quint64 crossLines = 0;   // message lines naming another table than their sender's
};

struct RelayDatagram {
    QString peer; // "address:port", as handed in
    QByteArray data;
};

// How each line is passed on exactly once, both ways, to clients that resend their whole
// unacknowledged queue under the same K at every poll, on paths that lose, double, delay and
// reorder datagrams:
// - A reply that carries lines has a fresh marker in L (four characters of 0-9 and a-z, never
//   "10"; Q is always 0). The client keeps it and echoes it in every poll, so the echo names the
//   last such reply it has read.
// - To the client: a reply's lines stay in flight until a poll echoes its marker. A poll that
//   echoes an older one is left unanswered: the reply may still be on its way, and the client
//   reads it at its next tick instead of falling a datagram behind. Only once the reply has been
//   away longer than the client's round trip allows (a retransmission timer kept per client from
//   the time its replies take to be echoed, as TCP keeps one) is it taken for lost, and its lines
//   go first into the answer to the next poll; resends wait longer and longer while nothing
//   comes back, up to a bound, and a client left waiting is sent an empty line now and then.
// - Lines are numbered per client in the order they are first sent, and the reply says in S how
//   many came before its first line. A client that reads S says in its polls (A) up to which
//   line it has read, and skips lines it has read already: a reply that comes twice, or late
//   after the resend of its lines, changes nothing. For such a client A, not the marker, tells
//   what was read. Clients that do not send A are served by the marker alone, as before.
// - From the client: a poll whose K differs from the last batch taken brings a new batch. A
//   client that has not read any reply sent after the last batch was taken still holds that
//   batch, and the new one begins with it: only what follows is passed on. A repeated K is
//   acknowledged again and passed on never; a batch taken earlier that comes again (a doubled or
//   delayed poll) after a later one is passed on never either. A reply that acknowledges a batch
//   and carries lines passed on after that batch was taken (sent again after a loss, or after a
//   wait) says in B how many of its lines came before the batch; the client applies the rest as
//   later than its own. Polls that carry lines are answered at once, so an acknowledgement does not
//   arrive after the client has moved on to its next K.
// - Speed: an empty poll is held until lines for its client come or holdMs has passed. It is then
//   left unanswered (the client would take a reply line for an acknowledgement and hold back a
//   freshly queued line for a tick), but lines that come before the next poll still answer it at
//   once. One datagram per poll at most, within 8192 bytes.
// - A client that reads every datagram as it comes (H in its polls) sends its lines at once, in a
//   poll of their own between its ticks, and polls again after reading lines. For it, a poll
//   that carries lines is answered at once and leaves the poll held before it in place (lines
//   for it still go out as they come); an empty poll takes the held one's place without
//   shortening the wait; and a reply is taken for lost once its round trip allows, without
//   waiting for the gap between polls, since nothing waits for a tick to read it.
//
// Tables (the lines are listed in game/tables.h): every client is at one table at most. The rooms
// 50 and 51 are tables that always exist, without a code, and keep their earlier rules (no seats
// claimed: their clients never say when they change seats). Other tables have a code and a room
// number; a user line enters one only when it names both. A message line goes to the other
// clients of its sender's table, and only when it names that table's room. Seats at a table are
// claimed by user lines (I); the relay's answers to tables' lines go into the asking client's
// queue like any line passed on, and so reach it exactly once.
class RelayCore {
public:
    explicit RelayCore(const RelayLimits &limits = {});
    ~RelayCore();
    RelayCore(const RelayCore &) = delete;
    RelayCore &operator=(const RelayCore &) = delete;

    // One received datagram. Returns what to send: the reply to this poll, if it is answered
    // now, and held replies of other clients that this datagram's lines released.
    std::vector<RelayDatagram> handle(const QByteArray &datagram, const QString &peer,
                                      qint64 nowMs);
    // Answers held polls whose wait is over and forgets silent clients.
    std::vector<RelayDatagram> service(qint64 nowMs);
    // When service() has something to do next (a held poll's deadline), or nothing if no poll is
    // held. Silent clients are looked for at every call, so call it once a second at least.
    std::optional<qint64> nextDeadline() const;

    // A join, a leave, an expiry or a room change, as one line of text for the log.
    std::function<void(const QString &event)> onEvent;

    const RelayStats &stats() const { return m_stats; }
    const RelayLimits &limits() const { return m_limits; }
    int clientCount() const { return int(m_clients.size()); }
    int roomCount(int room) const;
    int tableCount() const { return int(m_tables.size()); }

    // What tests, the status line and the load tool may know about one table.
    struct TableInfo {
        int room = 0;
        QString code; // empty for the rooms 50 and 51
        QString name; // the name it is listed under, when open
        bool open = false;
        QString game;
        bool running = false;
        int players = 0; // seats held
        int spectators = 0;
        int clients = 0;
    };
    std::optional<TableInfo> table(int room) const;
    // The room number of the table of this code.
    std::optional<int> roomOfCode(const QString &code) const;
    // The status line; resends per minute are counted up to the last datagram or service call.
    QString statusLine() const;
    // Lines resent in the minute up to the last datagram or service call.
    quint64 resentLastMinute() const;

    // What tests and the status line may know about one client.
    struct ClientInfo {
        int room = 0;
        QString ident;
        QString name;
        int pendingLines = 0;
        int inFlightLines = 0;
        bool holding = false;
        int holdMs = 0;
        int resendMs = 0;         // the wait after which a reply not read is taken for lost
        bool reportsRead = false; // its polls say up to which line it has read
        int seat = -1;            // the seat it holds at its table: 0..3, or -1 for none
    };
    std::optional<ClientInfo> client(const QString &peer) const;

    // The reply line sent to an address the relay does not know: K 10 asks it to announce itself.
    static const QByteArray kUnknownReply;
    // What an empty poll that found nothing for its client gets now and then: one empty line. It
    // tells the client the relay is there and changes nothing else. A reply line would
    // acknowledge, and a client that read an acknowledgement while it had a new line queued skips
    // its next poll: that line would leave a whole tick later.
    static const QByteArray kKeepAlive;

private:
    struct Client;
    struct Table;
    struct Address;
    struct Poll {
        int k = 0;
        QString echo;                // the marker the client returns, at most 4 characters
        QByteArray queue;            // the lines before the poll line, each with its line feed
        std::optional<quint64> read; // A: the last line read, from a client that numbers them
        bool onArrival = false;      // H: the client reads each datagram as it comes
    };
    static std::optional<Poll> parsePoll(const QByteArray &datagram);

    Client *registerClient(const QString &peer, qint64 nowMs);
    void removeClient(const QString &peer, const QString &why);
    bool takePollToken(Client &c, qint64 nowMs);
    std::optional<QByteArray> unknownReply(qsizetype requestSize, qint64 nowMs);
    QByteArray newPartOfBatch(Client &c, const Poll &poll, std::optional<quint64> echoSeq);
    void applyLines(Client &c, const QByteArray &lines, std::vector<Client *> &released,
                    bool &left);
    void forward(const Client &from, int room, const QByteArray &line,
                 std::vector<Client *> &released);
    void enqueue(Client &c, const QByteArray &line);
    RelayDatagram reply(Client &c, qint64 nowMs);
    void confirmRead(Client &c, quint64 read, qint64 nowMs);
    void resendInFlight(Client &c, qint64 nowMs);
    void sampleRoundTrip(Client &c, qint64 nowMs);
    qint64 resendAfter(const Client &c) const;
    void answerEmpty(Client &c, std::vector<RelayDatagram> &out);
    void send(std::vector<RelayDatagram> &out, RelayDatagram &&d);
    QString token(const Client &c, quint64 seq) const;
    std::optional<quint64> echoedSeq(const Client &c, const QString &echo) const;
    void setRoom(Client &c, Table &t);
    bool announces(const QByteArray &queue) const;
    Table *fixedRoom(int room) const;
    Table *openTable(const QString &code, int room, const QString &creator);
    void leaveTable(Client &c);
    void enterTable(Client &c, int room, const QString &typedCode, int seat, bool standIn);
    void claimSeat(Client &c, Table &t, int seat, bool standIn);
    bool codeAllowed(Client &c);
    void wrongCode(Client &c, const QString &typed);
    void tell(Client &c, const QString &line);
    void refuse(Client &c, const QString &sentence, const QString &fields = {});
    void openRequest(Client &c, const QString &line);
    void askRequest(Client &c, const QString &line);
    void newsRequest(Client &c, const QString &line);
    void listRequest(Client &c);
    QString tableFound(const Table &t) const;
    Address &address(const QString &peer);
    void forgetIdle(qint64 nowMs);
    void hold(Client &c, qint64 until);
    TableInfo info(const Table &t) const;

    RelayLimits m_limits;
    RelayStats m_stats;
    QHash<QString, std::shared_ptr<Client>> m_clients;
    // Every table by its room number (the rooms 50 and 51 among them), and by its code.
    std::unordered_map<int, std::unique_ptr<Table>> m_tables;
    QHash<QString, Table *> m_codes;
    QHash<QString, Address> m_addresses; // by the address without its port
    int m_nextRoom = tables::kFirstTableRoom;
    // Held polls by their deadline, looked at lazily: an entry whose client no longer holds a
    // poll until then is passed over.
    using Deadline = std::pair<qint64, std::weak_ptr<Client>>;
    struct Later {
        bool operator()(const Deadline &a, const Deadline &b) const { return a.first > b.first; }
    };
    mutable std::priority_queue<Deadline, std::vector<Deadline>, Later> m_deadlines;
    // No client can have been silent for the expiry, or a table empty for its time, before these.
    qint64 m_expiryDue = 0;
    qint64 m_idleDue = std::numeric_limits<qint64>::max();
    qint64 m_addressesDue = 0;
    QRandomGenerator m_random;
    // Lines passed on in the rejoin window, with the clients that have had them.
    struct EarlyLine {
        int room = 0;
        QByteArray line;
        QStringList had; // the sender and every client it was given to
    };
    bool inRejoinWindow() const;
    std::vector<EarlyLine> m_earlyLines;
    qint64 m_firstMs = -1;
    qint64 m_nowMs = 0;
    std::deque<std::pair<qint64, quint64>> m_resends; // (time, lines) over the last minute
    qint64 m_unknownWindowStart = 0;
    int m_unknownInWindow = 0;
};

} // namespace omens
