#include "relaycore.h"

#include "game/tagged.h"
#include "game/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace omens {

namespace {

// Markers are four characters of 0-9 and a-z: never "10", which a client that has forgotten
// the relay sends, and all of them survive the client's cut to four characters.
constexpr quint32 kTokenSpace = 36u * 36u * 36u * 36u;
constexpr char kTokenDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// An empty poll that finds nothing for its client is left unanswered, except every this many
// in a row: the client forgets the relay after 61 ticks without a line.
constexpr int kKeepAliveEvery = 6;
// The longest reply line: "<R>0</R><K>9</K><Q>0</Q><L>abcd</L><S>12345678901</S><B>8191</B>"
// and its line feed.
constexpr int kReplyLineMax = 64;
constexpr int kCountTagMax = 11; // "<B>8191</B>"
constexpr int kSeqTagMax = 18;   // "<S>12345678901</S>"
// Line numbers start anywhere below this, so that a client can tell a relay that has forgotten
// it (and numbers afresh) from the one it knew.
constexpr quint32 kLineBaseSpace = 1u << 30;
// How many batches before the last one taken are kept, to know them when they come again.
constexpr size_t kEarlierBatches = 4;
// The first resends wait twice the round trip's allowance; after a few more the wait doubles
// at each, up to the limit.
constexpr int kFirstResends = 3;
constexpr int kMaxBackoff = 8;
// A client whose polls go unanswered while its lines are on their way is sent an empty line
// this often: it must not take the relay for gone (the client does after five quiet seconds).
constexpr qint64 kQuietMaxMs = 2000;
// A client that has not polled for this long is taken for gone when its player comes back from
// its address under its name (a live one polls every tick).
constexpr qint64 kGoneQuietMs = 3000;

std::optional<int> field(const QString &line, QChar tag) {
    const QString value = GetS(line, tag);
    if (value.isEmpty()) return std::nullopt;
    return toIntStrict(value);
}

bool isRoom(std::optional<int> room) {
    return room && (*room == 50 || *room == 51);
}

bool isAnyRoom(std::optional<int> room) {
    return room && (tables::isFixedRoom(*room) || tables::isTableRoom(*room));
}

// The address of "address:port" (an IPv6 one keeps its brackets).
QString addressOf(const QString &peer) {
    const qsizetype colon = peer.lastIndexOf(u':');
    return colon < 0 ? peer : peer.left(colon);
}

// The seat of a user line's I field, "seat|0".
int seatOf(const QString &line) {
    const QString i = GetS(line, u'I');
    const std::optional<int> seat = toIntStrict(i.left(i.indexOf(u'|')));
    return seat && *seat >= 0 && *seat < 4 ? *seat : -1;
}

// A text field of a table (a name, a game), kept short and on one line.
QString tableText(const QString &line, QChar tag) {
    return cutChars(GetS(line, tag).simplified(), 40);
}

} // namespace

// The datagram a client sends at a tick: its queued lines, each ended by a line feed, then the
// poll line (code 0, K 0-9, the marker in L), ended by a line feed as well.
std::optional<RelayCore::Poll> RelayCore::parsePoll(const QByteArray &datagram) {
    if (!datagram.endsWith('\n')) return std::nullopt;
    const qsizetype end = datagram.size() - 1;
    const qsizetype start = end == 0 ? 0 : datagram.lastIndexOf('\n', end - 1) + 1;
    const QString line = QString::fromLatin1(datagram.mid(start, end - start));
    if (!GetS(line, u'R').isEmpty() && field(line, u'R') != 0) return std::nullopt;
    const std::optional<int> k = field(line, u'K');
    if (!k || *k < 0 || *k > 9) return std::nullopt;
    Poll poll;
    poll.k = *k;
    poll.echo = cutChars(GetS(line, u'L'), 4);
    if (const QString read = GetS(line, u'A'); !read.isEmpty()) {
        bool ok = false;
        const quint64 n = read.toULongLong(&ok);
        if (!ok) return std::nullopt;
        poll.read = n;
    }
    poll.onArrival = field(line, u'H') == 1;
    poll.queue = datagram.left(start);
    return poll;
}

namespace {

// Whether a line of the queue is a user line, and (inRoom) one that puts its sender into a room
// rather than saying it leaves.
bool carriesUserLine(const QByteArray &queue, bool inRoom) {
    for (qsizetype at = 0; at < queue.size();) {
        qsizetype lf = queue.indexOf('\n', at);
        if (lf < 0) lf = queue.size();
        const QString line = QString::fromLatin1(queue.mid(at, lf - at));
        if (field(line, u'R') == 5 && (!inRoom || isRoom(field(line, u'#')))) return true;
        at = lf + 1;
    }
    return false;
}

QString fromWire(const QString &latin1) {
    return QString::fromUtf8(latin1.toLatin1());
}

} // namespace

const QByteArray RelayCore::kUnknownReply = QByteArrayLiteral("<R>0</R><K>10</K><Q>0</Q>\n");
const QByteArray RelayCore::kKeepAlive = QByteArrayLiteral("\n");

struct RelayCore::Table {
    int room = 0;
    QString code; // empty for the rooms 50 and 51
    QString name;
    bool open = false;
    QString game;
    bool running = false;
    int spectatorCap = 0;
    QString creator; // the address that opened it, empty for the rooms
    std::vector<Client *> members;
    qint64 emptySince = 0;
    bool fixed() const { return code.isEmpty(); }
};

struct RelayCore::Address {
    int clients = 0;
    int tables = 0;         // tables opened from it that still exist
    double codeTokens = -1; // wrong codes it may still send at once; -1 before the first
    qint64 codeTokensAt = 0;
};

struct RelayCore::Client {
    QString peer;
    QString address;
    int room = 0;
    Table *table = nullptr;
    int seat = -1;        // the seat it holds at its table
    bool standIn = false; // a computer standing in, which gives a seat back to its person
    // It has shown that it reads what is sent to its address (it echoed a marker of ours); until
    // then a list it asks for waits, so that a forged sender address never earns a large reply.
    bool proven = false;
    bool listWanted = false;
    QString ident;
    QString name;
    qint64 lastHeard = 0;

    // The batches it sends: the last one taken, and the last reply sent before it was taken.
    int lastK = -1;
    QByteArray lastBatch;
    quint64 batchTakenAfter = 0;

    // The lines it is sent: waiting, and in the last reply until a poll echoes its marker.
    struct Line {
        QByteArray text;
        quint64 number = 0; // in the order they were queued for this client, from 1
        quint64 sent = 0;   // the number it was sent under (S), 0 until it is first sent
    };
    std::deque<Line> pending;
    qsizetype pendingBytes = 0;
    std::vector<Line> inFlight;
    quint64 queuedLines = 0;  // lines ever queued for it
    quint64 beforeBatch = 0;  // of those, how many were queued before its last batch was taken
    quint32 base = 0;         // where this client's markers start
    quint64 lastSeq = 0;      // number of the last reply sent, 0 before the first
    quint64 confirmedSeq = 0; // the last reply a poll has echoed
    qint64 lastReplyWait = 0; // how long that reply's poll was held
    bool awaitingLate = false;

    // Lines sent are numbered from lastSent + 1; a client that reports what it read has read up
    // to readUpTo.
    quint64 lastSent = 0;
    quint64 readUpTo = 0;
    bool reportsRead = false;
    // Batches taken before the last one (K and text), newest last.
    std::deque<std::pair<int, QByteArray>> earlierBatches;
    // The round trip, from a reply sent to the poll that shows it read: smoothed, its mean
    // deviation, and the gap between polls (a reply is read at the client's tick only).
    double roundTrip = -1;
    double roundTripDeviation = 0;
    double pollGap = -1;
    qint64 lastPollAt = -1;
    int backoff = 0;         // resends since the last round trip measured
    qint64 lastSentAt = 0;   // when the last reply went out
    qint64 lastToldAt = 0;   // when it was last sent anything at all
    bool lastResent = false; // it carried lines sent before: its round trip says nothing

    // It reads every datagram as it comes (its last poll said so).
    bool readsOnArrival = false;
    // A poll held back until lines arrive or its wait is over.
    bool holding = false;
    // Its wait is over and nothing came, but the poll is still unanswered: lines that come
    // before the next poll still go out at once.
    bool lingering = false;
    qint64 heldSince = 0;
    qint64 heldUntil = 0;
    int holdMs = 0;
    bool releaseDue = false;
    int quietPolls = 0; // polls left unanswered since the client was last sent anything

    double pollTokens = 0;
    qint64 pollTokensAt = 0;
};

RelayCore::RelayCore(const RelayLimits &limits)
    : m_limits(limits),
      m_random(limits.seed ? limits.seed : QRandomGenerator::global()->generate()) {
    for (const int room : {50, 51}) {
        auto t = std::make_unique<Table>();
        t->room = room;
        t->name = QStringLiteral("Room %1").arg(room);
        t->open = true;
        t->spectatorCap = m_limits.maxSpectators;
        m_tables.emplace(room, std::move(t));
    }
    // Room numbers of tables start anywhere, so that a relay started again does not hand out
    // the numbers of tables that clients may still come back to.
    m_nextRoom = tables::kFirstTableRoom +
                 int(m_random.bounded(quint32(tables::kLastTableRoom - tables::kFirstTableRoom)));
}

RelayCore::~RelayCore() = default;

int RelayCore::roomCount(int room) const {
    const auto it = m_tables.find(room);
    return it == m_tables.end() ? 0 : int(it->second->members.size());
}

QString RelayCore::statusLine() const {
    const RelayStats &s = m_stats;
    return QStringLiteral("status: %1 clients (room 50: %2, room 51: %3); %20 tables (opened %21, "
                          "forgotten %22); wrong codes %23 (slowed %24); seats refused %25; "
                          "full %26; crossing lines %27; datagrams in %4, out %5; "
                          "lines forwarded %6, resent %7, dropped %8; dropped malformed %9 "
                          "(bad lines %10), oversize %11, flood %12, unknown %13 (unanswered %14), "
                          "refused %15; expired %16; late replies %17; stale batches %18; "
                          "resent per minute %19")
        .arg(clientCount())
        .arg(roomCount(50))
        .arg(roomCount(51))
        .arg(s.datagramsIn)
        .arg(s.datagramsOut)
        .arg(s.linesForwarded)
        .arg(s.linesResent)
        .arg(s.linesDropped)
        .arg(s.malformed)
        .arg(s.badLines)
        .arg(s.oversize)
        .arg(s.flood)
        .arg(s.unknown)
        .arg(s.unknownDropped)
        .arg(s.refused)
        .arg(s.expired)
        .arg(s.lateReplies)
        .arg(s.stalePolls)
        .arg(resentLastMinute())
        .arg(tableCount() - 2)
        .arg(s.tablesOpened)
        .arg(s.tablesForgotten)
        .arg(s.wrongCodes)
        .arg(s.codesSlowed)
        .arg(s.seatsRefused)
        .arg(s.tablesFull)
        .arg(s.crossLines);
}

quint64 RelayCore::resentLastMinute() const {
    quint64 n = 0;
    for (const auto &[at, lines] : m_resends)
        if (m_nowMs - at < 60000) n += lines;
    return n;
}

std::optional<RelayCore::ClientInfo> RelayCore::client(const QString &peer) const {
    const auto it = m_clients.constFind(peer);
    if (it == m_clients.cend()) return std::nullopt;
    const Client &c = **it;
    return ClientInfo{c.room,
                      c.ident,
                      c.name,
                      int(c.pending.size()),
                      int(c.inFlight.size()),
                      c.holding,
                      c.holdMs,
                      int(resendAfter(c)),
                      c.reportsRead,
                      c.seat};
}

std::optional<qint64> RelayCore::nextDeadline() const {
    while (!m_deadlines.empty()) {
        const auto &[at, who] = m_deadlines.top();
        const std::shared_ptr<Client> c = who.lock();
        if (c && c->holding && c->heldUntil == at) return at;
        m_deadlines.pop();
    }
    return std::nullopt;
}

void RelayCore::hold(Client &c, qint64 until) {
    c.holding = true;
    c.heldUntil = until;
    if (const auto it = m_clients.constFind(c.peer); it != m_clients.cend())
        m_deadlines.emplace(until, *it);
}

std::vector<RelayDatagram> RelayCore::handle(const QByteArray &datagram, const QString &peer,
                                             qint64 nowMs) {
    std::vector<RelayDatagram> out;
    m_nowMs = nowMs;
    if (m_firstMs < 0) m_firstMs = nowMs;
    ++m_stats.datagramsIn;
    m_stats.bytesIn += quint64(datagram.size());
    if (datagram.size() > m_limits.maxDatagram) {
        ++m_stats.oversize;
        return out;
    }
    const std::optional<Poll> parsed = parsePoll(datagram);
    if (!parsed) {
        ++m_stats.malformed;
        return out;
    }
    const Poll &poll = *parsed;

    Client *c = nullptr;
    if (const auto it = m_clients.find(peer); it != m_clients.end()) {
        c = it->get();
        if (!takePollToken(*c, nowMs)) {
            ++m_stats.flood;
            return out;
        }
    } else {
        // Nothing is kept for an address until it announces itself, and what it is told is
        // never larger than what it sent.
        ++m_stats.unknown;
        const int fromAddress = m_addresses.value(addressOf(peer)).clients;
        const bool full =
            m_clients.size() >= m_limits.maxClients ||
            (m_limits.maxClientsPerAddress > 0 && fromAddress >= m_limits.maxClientsPerAddress);
        if (!announces(poll.queue) || full) {
            if (full && announces(poll.queue)) ++m_stats.refused;
            if (const auto r = unknownReply(datagram.size(), nowMs)) send(out, {peer, *r});
            return out;
        }
        c = registerClient(peer, nowMs);
    }
    c->lastHeard = nowMs;
    if (c->lastPollAt >= 0) {
        const double gap = double(nowMs - c->lastPollAt);
        c->pollGap = c->pollGap < 0 ? gap : c->pollGap * 0.875 + gap * 0.125;
    }
    c->lastPollAt = nowMs;
    c->readsOnArrival = poll.onArrival;

    if (poll.onArrival) {
        // Its lines, sent between its ticks, leave the held poll where it is; an empty poll
        // takes its place, with a whole wait.
        if (poll.queue.isEmpty()) {
            c->holding = false;
            c->lingering = false;
        }
    } else {
        c->lingering = false;
        if (c->holding) {
            // Polls come faster than the wait: the held one goes unanswered and later ones are
            // held for less.
            c->holding = false;
            ++c->quietPolls;
            c->holdMs = int(std::min<qint64>(c->holdMs, (nowMs - c->heldSince) * 3 / 4));
        }
    }

    // The marker echoed names the last reply the client has read.
    const std::optional<quint64> echo = echoedSeq(*c, poll.echo);
    if (echo) c->proven = true;
    bool answer = true;
    if (poll.read) {
        // It says which lines it has read, and skips those it reads again: lines not yet read
        // are sent again once they have been away longer than its round trip allows. Until then
        // polls go unanswered, so that lines reach it in the relay's order.
        c->reportsRead = true;
        c->awaitingLate = false;
        confirmRead(*c, *poll.read, nowMs);
        if (!c->inFlight.empty()) {
            if (nowMs - c->lastSentAt >= resendAfter(*c)) {
                resendInFlight(*c, nowMs);
            } else {
                answer = false;
                // A client that reads on arrival would have shown the reply read by now had it
                // come: its empty poll waits for the reply to be due for a resend, and answers
                // with it then (see service), unless the client shows it read first.
                if (poll.onArrival && poll.queue.isEmpty()) {
                    c->heldSince = nowMs;
                    hold(*c, c->lastSentAt + resendAfter(*c));
                }
            }
        }
    } else if (c->lastSeq != 0 && echo != c->lastSeq) {
        if (nowMs - c->lastSentAt < resendAfter(*c)) {
            // The reply is late or lost. Late, it is read at one of the client's next ticks if
            // this poll goes unanswered; answered, the client would fall a datagram behind.
            c->awaitingLate = true;
            answer = false;
        } else {
            // Away longer than the round trip allows: the reply was lost, and its lines go out
            // again, first.
            resendInFlight(*c, nowMs);
            c->awaitingLate = false;
        }
    } else {
        if (c->lastSeq != c->confirmedSeq) {
            c->confirmedSeq = c->lastSeq;
            c->inFlight.clear();
            sampleRoundTrip(*c, nowMs);
            const int step = std::max(1, m_limits.holdMs / 8);
            if (c->awaitingLate) {
                // Read a tick late: if it was held, hold the next ones less.
                ++m_stats.lateReplies;
                if (c->lastReplyWait > 0)
                    c->holdMs = int(
                        std::max<qint64>(0, std::min<qint64>(c->holdMs, c->lastReplyWait) - step));
            } else if (c->holdMs < m_limits.holdMs) {
                c->holdMs =
                    std::min(m_limits.holdMs, c->holdMs + std::max(1, m_limits.holdMs / 100));
            }
        }
        c->awaitingLate = false;
    }

    bool left = false;
    std::vector<Client *> released;
    applyLines(*c, newPartOfBatch(*c, poll, echo), released, left);
    if (c->listWanted && c->proven) {
        c->listWanted = false;
        listRequest(*c);
    }
    for (Client *r : released)
        if (r->holding || r->lingering) send(out, reply(*r, nowMs));
    if (left) {
        removeClient(peer, QStringLiteral("left"));
        return out;
    }
    if (!answer) {
        if (nowMs - c->lastToldAt >= kQuietMaxMs) {
            c->holding = false; // one datagram for the poll
            c->lastToldAt = nowMs;
            send(out, {c->peer, kKeepAlive});
        }
        return out;
    }
    // A poll that carries lines is answered at once: its acknowledgement must be read before the
    // client polls again, maybe with a grown queue under the next K.
    if (!poll.queue.isEmpty() || !c->pending.empty()) {
        const bool keepHeld = poll.onArrival && !poll.queue.isEmpty();
        const bool held = c->holding, lingered = c->lingering;
        send(out, reply(*c, nowMs));
        if (keepHeld) {
            if (held) hold(*c, c->heldUntil);
            // Without a poll held, lines for it would wait for its next tick; it reads them
            // whenever they come, so they go out at once.
            c->lingering = lingered || !held;
        }
    } else if (c->holdMs <= 0) {
        answerEmpty(*c, out);
    } else if (poll.onArrival && nowMs - c->lastToldAt >= kQuietMaxMs) {
        // Its polls may come faster than the wait, each taking the last one's place: none would
        // ever be answered, and a client that hears nothing takes the relay for gone.
        c->quietPolls = 0;
        c->lastToldAt = nowMs;
        send(out, {c->peer, kKeepAlive});
    } else {
        c->heldSince = nowMs;
        hold(*c, nowMs + c->holdMs);
    }
    return out;
}

std::vector<RelayDatagram> RelayCore::service(qint64 nowMs) {
    std::vector<RelayDatagram> out;
    m_nowMs = nowMs;
    if (!inRejoinWindow()) m_earlyLines.clear();
    while (!m_deadlines.empty() && m_deadlines.top().first <= nowMs) {
        const auto [at, who] = m_deadlines.top();
        m_deadlines.pop();
        const std::shared_ptr<Client> c = who.lock();
        if (!c || !c->holding || c->heldUntil != at) continue;
        if (!c->inFlight.empty()) {
            // Held for a resend: the reply was lost.
            resendInFlight(*c, nowMs);
            send(out, reply(*c, nowMs));
        } else {
            answerEmpty(*c, out);
        }
    }
    if (nowMs >= m_expiryDue) {
        // Looked for only when one may be due: the oldest hearing tells when the next can be.
        QStringList silent;
        qint64 oldest = nowMs;
        for (const auto &c : m_clients) {
            if (nowMs - c->lastHeard >= m_limits.expiryMs)
                silent << c->peer;
            else
                oldest = std::min(oldest, c->lastHeard);
        }
        m_expiryDue = oldest + m_limits.expiryMs;
        for (const QString &peer : silent) {
            ++m_stats.expired;
            removeClient(
                peer,
                QStringLiteral("expired after %1 s of silence").arg(m_limits.expiryMs / 1000));
        }
    }
    if (nowMs >= m_idleDue) forgetIdle(nowMs);
    if (nowMs >= m_addressesDue) {
        // Addresses with nothing left to remember: no client, no table, no wrong code of late.
        m_addressesDue = nowMs + 60000;
        for (auto a = m_addresses.begin(); a != m_addresses.end();) {
            if (a->clients <= 0 && a->tables <= 0 && nowMs - a->codeTokensAt >= 60000)
                a = m_addresses.erase(a);
            else
                ++a;
        }
    }
    return out;
}

void RelayCore::forgetIdle(qint64 nowMs) {
    m_idleDue = std::numeric_limits<qint64>::max();
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        Table &t = *it->second;
        if (t.fixed() || !t.members.empty()) {
            ++it;
            continue;
        }
        if (nowMs - t.emptySince < m_limits.tableIdleMs) {
            m_idleDue = std::min(m_idleDue, t.emptySince + m_limits.tableIdleMs);
            ++it;
            continue;
        }
        if (onEvent)
            onEvent(QStringLiteral("table %1 (room %2) forgotten").arg(t.code).arg(t.room));
        ++m_stats.tablesForgotten;
        m_codes.remove(t.code);
        if (const auto a = m_addresses.find(t.creator); a != m_addresses.end()) --a->tables;
        it = m_tables.erase(it);
    }
}

RelayCore::Client *RelayCore::registerClient(const QString &peer, qint64 nowMs) {
    auto c = std::make_shared<Client>();
    c->peer = peer;
    c->lastHeard = nowMs;
    c->base = m_random.bounded(kTokenSpace);
    c->lastSent = c->readUpTo = m_random.bounded(kLineBaseSpace);
    c->holdMs = m_limits.holdMs;
    c->pollTokens = m_limits.pollBurst - 1;
    c->pollTokensAt = nowMs;
    c->address = addressOf(peer);
    ++m_addresses[c->address].clients;
    m_expiryDue = std::min(m_expiryDue, nowMs + m_limits.expiryMs);
    Client *raw = c.get();
    m_clients.insert(peer, std::move(c));
    return raw;
}

void RelayCore::removeClient(const QString &peer, const QString &why) {
    const auto it = m_clients.find(peer);
    if (it == m_clients.end()) return;
    const Client &c = **it;
    if (onEvent)
        onEvent(
            QStringLiteral("%1 %2 (%3, %4, room %5)").arg(peer, why, c.ident, c.name).arg(c.room));
    leaveTable(**it);
    if (const auto a = m_addresses.find(c.address); a != m_addresses.end()) {
        --a->clients;
        if (a->clients <= 0 && a->tables <= 0 && a->codeTokens < 0) m_addresses.erase(a);
    }
    m_clients.erase(it);
}

bool RelayCore::takePollToken(Client &c, qint64 nowMs) {
    if (m_limits.pollGapMs > 0) {
        const qint64 elapsed = std::max<qint64>(0, nowMs - c.pollTokensAt);
        c.pollTokens = std::min<double>(m_limits.pollBurst,
                                        c.pollTokens + double(elapsed) / m_limits.pollGapMs);
    } else {
        c.pollTokens = m_limits.pollBurst;
    }
    c.pollTokensAt = nowMs;
    if (c.pollTokens < 1) return false;
    c.pollTokens -= 1;
    return true;
}

std::optional<QByteArray> RelayCore::unknownReply(qsizetype requestSize, qint64 nowMs) {
    if (nowMs - m_unknownWindowStart >= 1000 || nowMs < m_unknownWindowStart) {
        m_unknownWindowStart = nowMs;
        m_unknownInWindow = 0;
    }
    if (requestSize < kUnknownReply.size() ||
        m_unknownInWindow >= m_limits.unknownRepliesPerSecond) {
        ++m_stats.unknownDropped;
        return std::nullopt;
    }
    ++m_unknownInWindow;
    return kUnknownReply;
}

QByteArray RelayCore::newPartOfBatch(Client &c, const Poll &poll, std::optional<quint64> echoSeq) {
    // The same K again: the client has not read an acknowledgement yet. Acknowledged again by
    // the reply, passed on never.
    if (poll.k == c.lastK) return {};
    // A new batch is never empty; an empty poll under another K is an old one, doubled or
    // delayed on its way.
    if (poll.queue.isEmpty()) return {};
    // Once the client has been answered, a new batch names a reply of ours: one that names none
    // was sent before we knew the client (to a relay that ran here before, and late on its
    // way). Taken, its lines would go out twice and its K would swallow the client's next batch.
    // A client that announces itself or leaves before it read our first reply is the exception.
    if (c.lastSeq != 0 && !echoSeq && !carriesUserLine(poll.queue, false)) {
        ++m_stats.stalePolls;
        return {};
    }
    // A batch taken before the last one, come again late: not a new one.
    for (const auto &[k, text] : c.earlierBatches) {
        if (k == poll.k && text == poll.queue) {
            ++m_stats.stalePolls;
            return {};
        }
    }
    if (c.lastK >= 0) {
        c.earlierBatches.emplace_back(c.lastK, c.lastBatch);
        if (c.earlierBatches.size() > kEarlierBatches) c.earlierBatches.pop_front();
    }
    QByteArray fresh = poll.queue;
    // A client that has not read a reply sent after the last batch was taken still holds that
    // batch, and its new batch begins with it.
    const bool readAck = echoSeq && *echoSeq > c.batchTakenAfter;
    if (c.lastK >= 0 && !readAck && !c.lastBatch.isEmpty() && poll.queue.startsWith(c.lastBatch))
        fresh = poll.queue.mid(c.lastBatch.size());
    c.lastK = poll.k;
    c.lastBatch = poll.queue;
    c.batchTakenAfter = c.lastSeq;
    c.beforeBatch = c.queuedLines;
    return fresh;
}

void RelayCore::applyLines(Client &c, const QByteArray &lines, std::vector<Client *> &released,
                           bool &left) {
    // Message lines of a client that is at no table yet, kept until the rest of its batch may
    // have seated it (after a restart its announcement comes after the lines it had queued).
    std::vector<std::pair<int, QByteArray>> early;
    // Passed on as soon as the batch seats the client, before the lines that follow in it.
    const auto passEarly = [&] {
        for (const auto &[room, raw] : early) {
            if (c.table && c.table->room == room)
                forward(c, room, raw, released);
            else
                ++m_stats.crossLines;
        }
        early.clear();
    };
    for (qsizetype at = 0; at < lines.size();) {
        const qsizetype lf = lines.indexOf('\n', at);
        if (lf < 0) break; // a batch is whole lines; nothing follows the last line feed
        const QByteArray raw = lines.mid(at, lf + 1 - at);
        at = lf + 1;
        const QString line = QString::fromLatin1(raw.left(raw.size() - 1));
        const std::optional<int> code = field(line, u'R');
        const std::optional<int> room = field(line, u'#');
        if (code == 1 && isAnyRoom(room) && raw.size() <= m_limits.maxDatagram - kReplyLineMax) {
            if (!c.table)
                early.emplace_back(*room, raw);
            else if (*room == c.table->room)
                forward(c, *room, raw, released);
            else
                ++m_stats.crossLines; // what a client sends reaches its own table only
        } else if (code == 5 && (isAnyRoom(room) || room == -1)) {
            c.ident = fromWire(GetS(line, u'E'));
            c.name = fromWire(GetS(line, u'N'));
            if (*room == -1)
                left = true;
            else
                enterTable(c, *room, GetS(line, u'C'), seatOf(line), field(line, u'Y') == 1);
        } else if (code == 25 && isRoom(room)) {
            if (Table *t = fixedRoom(*room); t && t != c.table)
                enterTable(c, *room, {}, c.seat, c.standIn);
        } else if (code == 25 && c.table && room == c.table->room) {
            // Already there: it came with its user line.
        } else if (code == 21) {
            if (c.table) c.table->running = true;
        } else if (code == tables::kOpen) {
            openRequest(c, line);
        } else if (code == tables::kAsk) {
            askRequest(c, line);
        } else if (code == tables::kNews) {
            newsRequest(c, line);
        } else if (code == tables::kList) {
            if (c.proven)
                listRequest(c);
            else
                c.listWanted = true;
        } else {
            ++m_stats.badLines;
        }
        if (c.table && !early.empty()) passEarly();
    }
    passEarly();
}

bool RelayCore::inRejoinWindow() const {
    return m_firstMs >= 0 && m_nowMs - m_firstMs < m_limits.rejoinWindowMs;
}

void RelayCore::forward(const Client &from, int room, const QByteArray &line,
                        std::vector<Client *> &released) {
    EarlyLine *early = nullptr;
    if (inRejoinWindow() && int(m_earlyLines.size()) < m_limits.maxPendingLines) {
        m_earlyLines.push_back({room, line, {from.peer}});
        early = &m_earlyLines.back();
    }
    if (!from.table) return;
    for (Client *c : from.table->members) {
        if (c == &from) continue;
        if (early) early->had << c->peer;
        enqueue(*c, line);
        ++m_stats.linesForwarded;
        // Never past lines still on their way (a client that reads on arrival keeps a poll held
        // while a reply to its own lines travels): they would arrive after later ones.
        if ((c->holding || c->lingering) && !c->releaseDue && c->inFlight.empty()) {
            c->releaseDue = true;
            released.push_back(c);
        }
    }
}

void RelayCore::enqueue(Client &c, const QByteArray &line) {
    while (!c.pending.empty() && (int(c.pending.size()) >= m_limits.maxPendingLines ||
                                  c.pendingBytes + line.size() > m_limits.maxPendingBytes)) {
        c.pendingBytes -= c.pending.front().text.size();
        c.pending.pop_front();
        ++m_stats.linesDropped;
    }
    c.pending.push_back({line, ++c.queuedLines});
    c.pendingBytes += line.size();
}

void RelayCore::answerEmpty(Client &c, std::vector<RelayDatagram> &out) {
    c.holding = false;
    // Mostly nothing: every datagram sent to a client that has no lines to read risks leaving it
    // a datagram behind, were it read late. Now and then an empty line, so the client never
    // takes the relay for gone.
    if (++c.quietPolls >= kKeepAliveEvery) {
        c.quietPolls = 0;
        c.lastToldAt = m_nowMs;
        send(out, {c.peer, kKeepAlive});
    } else {
        // Lines that come after the wait go out at once all the same. Sent close to the client's
        // tick, the reply may be read a tick late, which is when it would be read had it waited
        // for the next poll; in time, it saves that tick.
        c.lingering = true;
    }
}

RelayDatagram RelayCore::reply(Client &c, qint64 nowMs) {
    const quint64 seq = ++c.lastSeq;
    QByteArray head = (AddS(QStringLiteral("0"), u'R') + AddI(std::max(c.lastK, 0), u'K') +
                       AddI(0, u'Q') + AddS(token(c, seq), u'L'))
                          .toLatin1();
    // The lines, leaving room for their number and the count of those before the batch (below).
    const qsizetype room = m_limits.maxDatagram - kCountTagMax - kSeqTagMax - head.size() - 1;
    QByteArray lines;
    int before = 0;
    int count = 0;
    bool resent = false;
    std::optional<quint64> first;
    while (!c.pending.empty() && lines.size() + c.pending.front().text.size() <= room) {
        Client::Line &line = c.pending.front();
        if (line.sent == 0)
            line.sent = ++c.lastSent;
        else
            resent = true;
        if (!first) first = line.sent;
        lines += line.text;
        c.pendingBytes -= line.text.size();
        before += line.number <= c.beforeBatch ? 1 : 0;
        ++count;
        c.inFlight.push_back(std::move(line));
        c.pending.pop_front();
    }
    // Which of the lines were passed on before the client's batch that this reply acknowledges
    // (the first B of them) and which after. A reply sent at once has only earlier ones and
    // says nothing; one sent again after a loss, or held, may have later ones, which the client
    // must not take for earlier than its own.
    head += ("<S>" + QString::number(first ? *first - 1 : c.lastSent) + "</S>").toLatin1();
    if (before < count) head += AddI(before, u'B').toLatin1();
    QByteArray d = head + '\n' + lines;
    c.lastSentAt = c.lastToldAt = nowMs;
    c.lastResent = resent;
    // Only a reply sent within the wait says something about the wait when it is read late.
    c.lastReplyWait = c.holding ? nowMs - c.heldSince : 0;
    c.quietPolls = 0;
    c.holding = false;
    c.lingering = false;
    c.releaseDue = false;
    return {c.peer, d};
}

void RelayCore::confirmRead(Client &c, quint64 read, qint64 nowMs) {
    // Older than what it said before (a poll overtaken by a later one), or not ours at all (a
    // number of the relay it knew before this one).
    if (read <= c.readUpTo || read > c.lastSent) return;
    c.readUpTo = read;
    const bool waiting = !c.inFlight.empty();
    std::erase_if(c.inFlight, [read](const Client::Line &l) { return l.sent <= read; });
    // Lines put back for a resend that the client had read after all.
    while (!c.pending.empty() && c.pending.front().sent != 0 && c.pending.front().sent <= read) {
        c.pendingBytes -= c.pending.front().text.size();
        c.pending.pop_front();
    }
    if (waiting && c.inFlight.empty()) {
        sampleRoundTrip(c, nowMs);
        if (c.holdMs < m_limits.holdMs)
            c.holdMs = std::min(m_limits.holdMs, c.holdMs + std::max(1, m_limits.holdMs / 100));
    }
}

void RelayCore::resendInFlight(Client &c, qint64 nowMs) {
    if (!c.inFlight.empty()) {
        m_stats.linesResent += c.inFlight.size();
        m_resends.emplace_back(nowMs, c.inFlight.size());
        while (!m_resends.empty() && nowMs - m_resends.front().first >= 60000)
            m_resends.pop_front();
    }
    for (auto line = c.inFlight.rbegin(); line != c.inFlight.rend(); ++line) {
        c.pendingBytes += line->text.size();
        c.pending.push_front(std::move(*line));
    }
    c.inFlight.clear();
    // Resends wait longer and longer (resendAfter), until a round trip is measured again.
    c.backoff = std::min(c.backoff + 1, kMaxBackoff);
}

// As TCP measures it: a smoothed round trip and its mean deviation, from replies sent once only.
void RelayCore::sampleRoundTrip(Client &c, qint64 nowMs) {
    if (c.lastResent) return;
    const double sample = double(std::max<qint64>(0, nowMs - c.lastSentAt));
    if (c.roundTrip < 0) {
        c.roundTrip = sample;
        c.roundTripDeviation = sample / 2;
    } else {
        c.roundTripDeviation = c.roundTripDeviation * 0.75 + std::abs(c.roundTrip - sample) * 0.25;
        c.roundTrip = c.roundTrip * 0.875 + sample * 0.125;
    }
    c.backoff = 0;
}

qint64 RelayCore::resendAfter(const Client &c) const {
    // Before anything is measured, a second. A client that reads a reply at its tick only
    // shows it read at the poll after that, so the wait is never below the gap between its polls.
    const double gap = c.readsOnArrival ? 0.0 : c.pollGap < 0 ? 250.0 : c.pollGap;
    const double wait =
        c.roundTrip < 0 ? 1000.0 : c.roundTrip + std::max(gap, 4 * c.roundTripDeviation);
    const qint64 bounded =
        std::clamp<qint64>(qint64(wait), m_limits.minResendMs, m_limits.maxResendMs);
    const int shift =
        c.backoff <= kFirstResends ? std::min(c.backoff, 1) : c.backoff - kFirstResends + 1;
    return std::min<qint64>(qint64(m_limits.maxResendMs), bounded << shift);
}

void RelayCore::send(std::vector<RelayDatagram> &out, RelayDatagram &&d) {
    ++m_stats.datagramsOut;
    m_stats.bytesOut += quint64(d.data.size());
    out.push_back(std::move(d));
}

QString RelayCore::token(const Client &c, quint64 seq) const {
    quint32 v = quint32((c.base + seq) % kTokenSpace);
    QString t(4, u'0');
    for (int i = 3; i >= 0; --i, v /= 36)
        t[i] = QLatin1Char(kTokenDigits[v % 36]);
    return t;
}

std::optional<quint64> RelayCore::echoedSeq(const Client &c, const QString &echo) const {
    if (c.lastSeq == 0 || echo.size() != 4) return std::nullopt;
    quint32 v = 0;
    for (const QChar ch : echo) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9')
            v = v * 36 + (u - u'0');
        else if (u >= u'a' && u <= u'z')
            v = v * 36 + (u - u'a' + 10);
        else
            return std::nullopt;
    }
    // How many replies back that marker was handed out; markers repeat only after kTokenSpace.
    const quint32 last = quint32((c.base + c.lastSeq) % kTokenSpace);
    const quint64 back = (last + kTokenSpace - v) % kTokenSpace;
    if (back >= c.lastSeq) return std::nullopt;
    return c.lastSeq - back;
}

void RelayCore::setRoom(Client &c, Table &t) {
    if (c.table == &t) return;
    const int room = t.room;
    if (onEvent) {
        if (c.room == 0)
            onEvent(QStringLiteral("%1 joined room %2 (%3, %4)")
                        .arg(c.peer)
                        .arg(room)
                        .arg(c.ident, c.name));
        else
            onEvent(QStringLiteral("%1 moved from room %2 to room %3 (%4, %5)")
                        .arg(c.peer)
                        .arg(c.room)
                        .arg(room)
                        .arg(c.ident, c.name));
    }
    leaveTable(c);
    c.table = &t;
    c.room = room;
    t.members.push_back(&c);
    // Early after a start, the room's lines so far that this client has not had.
    if (!inRejoinWindow()) {
        m_earlyLines.clear();
        return;
    }
    for (EarlyLine &early : m_earlyLines) {
        if (early.room != room || early.had.contains(c.peer)) continue;
        early.had << c.peer;
        enqueue(c, early.line);
        ++m_stats.linesForwarded;
    }
}

void RelayCore::leaveTable(Client &c) {
    Table *t = c.table;
    if (!t) return;
    std::erase(t->members, &c);
    c.table = nullptr;
    c.room = 0;
    c.seat = -1;
    if (t->members.empty()) {
        t->emptySince = m_nowMs;
        t->running = false;
        if (!t->fixed()) m_idleDue = std::min(m_idleDue, m_nowMs + m_limits.tableIdleMs);
    }
}

RelayCore::Table *RelayCore::fixedRoom(int room) const {
    if (!tables::isFixedRoom(room)) return nullptr;
    const auto it = m_tables.find(room);
    return it == m_tables.end() ? nullptr : it->second.get();
}

// The user line of a client that comes to a table (or is there and says so again, perhaps at
// another seat). At a table of a code it must name the code: the room number alone opens
// nothing. Turned away, the client stays where it was, and is told why.
void RelayCore::enterTable(Client &c, int room, const QString &typedCode, int seat, bool standIn) {
    Table *t = nullptr;
    if (tables::isFixedRoom(room)) {
        t = fixedRoom(room);
    } else {
        const std::optional<QString> code = tables::readCode(typedCode);
        Table *byCode = code ? m_codes.value(*code) : nullptr;
        if (c.table && byCode == c.table && c.table->room == room) {
            t = c.table; // there already: no code to check again
        } else {
            if (!codeAllowed(c)) return;
            if (byCode && byCode->room == room) {
                t = byCode;
            } else if (code && !byCode && inRejoinWindow() && !m_tables.count(room) &&
                       int(m_tables.size()) - 2 < m_limits.maxTables) {
                // The relay started again a moment ago and its tables are gone: the table comes
                // back as it was, with the clients that come back to it.
                t = openTable(*code, room, QString());
            } else {
                wrongCode(c, typedCode);
                return;
            }
        }
    }
    if (!t) return;
    c.standIn = standIn;
    if (t != c.table) {
        if (t->fixed()) {
            if (int(t->members.size()) >= 4 + m_limits.maxSpectators) {
                ++m_stats.tablesFull;
                refuse(c, QStringLiteral("%1 is full.").arg(t->name));
                return;
            }
        } else {
            // A seat that is held makes the newcomer a spectator (see claimSeat).
            const bool holdsNone =
                seat < 0 ||
                std::any_of(t->members.cbegin(), t->members.cend(), [&](const Client *m) {
                    return m->seat == seat && !(m->standIn && !standIn);
                });
            const int spectators = int(std::count_if(t->members.cbegin(), t->members.cend(),
                                                     [](const Client *m) { return m->seat < 0; }));
            if (holdsNone && spectators >= t->spectatorCap) {
                ++m_stats.tablesFull;
                refuse(c,
                       t->spectatorCap == 0
                           ? QStringLiteral("The table takes no spectators.")
                           : QStringLiteral("The table is full: it has %1 spectators.")
                                 .arg(spectators),
                       AddS(t->code, u'C'));
                return;
            }
        }
        setRoom(c, *t);
    }
    if (t->fixed())
        c.seat = seat; // the rooms hold no seats: their clients do not say when they change
    else
        claimSeat(c, *t, seat, standIn);
}

// A seat held by a client that is present cannot be taken by another; one whose client is gone
// is free. A computer standing in for a person gives the seat back when a person asks for it.
void RelayCore::claimSeat(Client &c, Table &t, int seat, bool standIn) {
    if (seat < 0) {
        c.seat = -1;
        return;
    }
    Client *holder = nullptr;
    for (Client *m : t.members)
        if (m != &c && m->seat == seat) holder = m;
    if (holder && holder->address == c.address && holder->name == c.name &&
        m_nowMs - holder->lastHeard >= kGoneQuietMs) {
        // The same player from the same address, and the old client quiet: its program started
        // again before the relay noticed the old one gone. The old one watches until it expires.
        holder->seat = -1;
        holder = nullptr;
    }
    if (holder && holder->standIn && !standIn) {
        holder->seat = -1;
        tell(*holder,
             AddI(tables::kRefused, u'R') + AddI(seat, u'I') +
                 AddS(QStringLiteral("%1 is taken by %2").arg(tables::seatColour(seat), c.name),
                      u'X'));
        holder = nullptr;
    }
    if (!holder) {
        c.seat = seat;
        return;
    }
    ++m_stats.seatsRefused;
    refuse(c, QStringLiteral("%1 is taken by %2").arg(tables::seatColour(seat), holder->name),
           AddI(seat, u'I'));
}

// Whether the client's address may try a code now; told when it may not.
bool RelayCore::codeAllowed(Client &c) {
    if (m_limits.wrongCodesPerMinute <= 0) return true;
    Address &a = address(c.peer);
    const double burst = m_limits.wrongCodesPerMinute;
    if (a.codeTokens < 0) a.codeTokens = burst;
    const qint64 elapsed = std::max<qint64>(0, m_nowMs - a.codeTokensAt);
    a.codeTokens = std::min(burst, a.codeTokens + double(elapsed) * burst / 60000.0);
    a.codeTokensAt = m_nowMs;
    if (a.codeTokens >= 1) return true;
    ++m_stats.codesSlowed;
    const int wait = int(std::ceil((1 - a.codeTokens) * 60000.0 / burst / 1000.0));
    refuse(c, QStringLiteral("Too many wrong codes from your address: try again in %1 s.")
                  .arg(std::max(1, wait)));
    return false;
}

void RelayCore::wrongCode(Client &c, const QString &typed) {
    ++m_stats.wrongCodes;
    Address &a = address(c.peer);
    a.codeTokens = std::max(0.0, a.codeTokens - 1);
    const std::optional<QString> code = tables::readCode(typed);
    refuse(c,
           code ? QStringLiteral("There is no table %1.").arg(*code)
                : QStringLiteral("\"%1\" is not a table code.").arg(cutChars(typed, 12)),
           AddS(code.value_or(QString()), u'C'));
}

RelayCore::Address &RelayCore::address(const QString &peer) {
    return m_addresses[addressOf(peer)];
}

// A line from the relay to one client, delivered as the lines of others are: once.
void RelayCore::tell(Client &c, const QString &line) {
    enqueue(c, line.toUtf8() + '\n');
}

void RelayCore::refuse(Client &c, const QString &sentence, const QString &fields) {
    tell(c, AddI(tables::kRefused, u'R') + fields + AddS(sentence, u'X'));
}

RelayCore::Table *RelayCore::openTable(const QString &code, int room, const QString &creator) {
    auto t = std::make_unique<Table>();
    t->room = room;
    t->code = code;
    t->spectatorCap = m_limits.maxSpectators;
    t->creator = creator;
    t->emptySince = m_nowMs;
    m_idleDue = std::min(m_idleDue, m_nowMs + m_limits.tableIdleMs);
    if (!creator.isEmpty()) ++m_addresses[creator].tables;
    Table *raw = t.get();
    m_codes.insert(code, raw);
    m_tables.emplace(room, std::move(t));
    ++m_stats.tablesOpened;
    if (onEvent) onEvent(QStringLiteral("table %1 (room %2) opened").arg(code).arg(room));
    return raw;
}

void RelayCore::openRequest(Client &c, const QString &line) {
    const int tables = int(m_tables.size()) - 2;
    Address &a = address(c.peer);
    if (tables >= m_limits.maxTables ||
        (m_limits.maxTablesPerAddress > 0 && a.tables >= m_limits.maxTablesPerAddress)) {
        ++m_stats.tablesFull;
        refuse(c, tables >= m_limits.maxTables
                      ? QStringLiteral("The relay has no room for another table.")
                      : QStringLiteral("Your address has opened %1 tables already.").arg(a.tables));
        return;
    }
    QString code;
    do {
        // From the system's source: the relay's own generator is seeded with 32 bits, which a
        // stranger could work out from the codes of tables of his own.
        code = tables::codeFor(m_limits.seed ? m_random.bounded(1u << 30)
                                             : QRandomGenerator::system()->bounded(1u << 30));
    } while (m_codes.contains(code));
    const int span = tables::kLastTableRoom - tables::kFirstTableRoom + 1;
    while (m_tables.count(m_nextRoom))
        m_nextRoom = tables::kFirstTableRoom + (m_nextRoom + 1 - tables::kFirstTableRoom) % span;
    const int room = m_nextRoom;
    m_nextRoom = tables::kFirstTableRoom + (m_nextRoom + 1 - tables::kFirstTableRoom) % span;
    Table *t = openTable(code, room, addressOf(c.peer));
    t->name = tableText(line, u'P');
    t->open = !t->name.isEmpty();
    t->game = tableText(line, u'G');
    if (const std::optional<int> cap = field(line, u'V'))
        t->spectatorCap = std::clamp(*cap, 0, m_limits.maxSpectators);
    tell(c, tableFound(*t));
}

void RelayCore::askRequest(Client &c, const QString &line) {
    if (!codeAllowed(c)) return;
    const QString typed = GetS(line, u'C');
    const std::optional<QString> code = tables::readCode(typed);
    Table *t = code ? m_codes.value(*code) : nullptr;
    if (!t) {
        wrongCode(c, typed);
        return;
    }
    tell(c, tableFound(*t));
}

QString RelayCore::tableFound(const Table &t) const {
    return AddI(tables::kFound, u'R') + AddS(t.code, u'C') + AddI(t.room, u'#') +
           (t.open ? AddS(t.name, u'P') : QString());
}

void RelayCore::newsRequest(Client &c, const QString &line) {
    Table *t = c.table;
    if (!t) return;
    if (!GetS(line, u'G').isEmpty()) t->game = tableText(line, u'G');
    if (const std::optional<int> running = field(line, u'Z')) t->running = *running == 1;
    if (t->fixed()) return; // the rooms keep their names and stay open
    if (const QString name = tableText(line, u'P'); !name.isEmpty()) {
        t->name = name;
        t->open = true;
    }
    if (field(line, u'O') == 0) t->open = false;
}

void RelayCore::listRequest(Client &c) {
    int listed = 0;
    const auto list = [&](const Table &t) {
        if (!t.open || listed >= m_limits.listMax) return;
        const TableInfo i = info(t);
        tell(c, AddI(tables::kListed, u'R') + AddS(t.code, u'C') + AddI(t.room, u'#') +
                    AddS(t.name, u'P') + AddS(t.game, u'G') + AddI(i.players, u'U') +
                    AddI(4 - i.players, u'F') + AddI(t.running ? 1 : 0, u'Z'));
        ++listed;
    };
    // The rooms first, then the tables with a seat free before the full ones.
    for (const int room : {50, 51})
        if (const Table *t = fixedRoom(room)) list(*t);
    for (const bool wantFree : {true, false})
        for (const auto &[room, t] : m_tables)
            if (!t->fixed() && (info(*t).players < 4) == wantFree) list(*t);
    tell(c, AddI(tables::kListEnd, u'R') + AddI(listed, u'U'));
}

RelayCore::TableInfo RelayCore::info(const Table &t) const {
    TableInfo i;
    i.room = t.room;
    i.code = t.code;
    i.name = t.name;
    i.open = t.open;
    i.game = t.game;
    i.running = t.running;
    i.clients = int(t.members.size());
    std::array<bool, 4> held{};
    for (const Client *m : t.members) {
        if (m->seat >= 0 && m->seat < 4)
            held[size_t(m->seat)] = true;
        else
            ++i.spectators;
    }
    i.players = int(std::count(held.begin(), held.end(), true));
    return i;
}

std::optional<RelayCore::TableInfo> RelayCore::table(int room) const {
    const auto it = m_tables.find(room);
    if (it == m_tables.end()) return std::nullopt;
    return info(*it->second);
}

std::optional<int> RelayCore::roomOfCode(const QString &code) const {
    const std::optional<QString> c = tables::readCode(code);
    const Table *t = c ? m_codes.value(*c) : nullptr;
    if (!t) return std::nullopt;
    return t->room;
}

bool RelayCore::announces(const QByteArray &queue) const {
    for (qsizetype at = 0; at < queue.size();) {
        qsizetype lf = queue.indexOf('\n', at);
        if (lf < 0) lf = queue.size();
        const QString line = QString::fromLatin1(queue.mid(at, lf - at));
        const std::optional<int> code = field(line, u'R');
        if ((code == 5 && (isRoom(field(line, u'#')) || !GetS(line, u'C').isEmpty())) ||
            code == tables::kOpen || code == tables::kAsk || code == tables::kList)
            return true;
        at = lf + 1;
    }
    return false;
}

} // namespace omens
