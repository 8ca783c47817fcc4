// The relay's protocol core, driven with a clock of the test's own: scripted exchanges, real
// client protocol units on a simulated lossy network, and hostile input.
#include "game/link.h"
#include "game/tagged.h"
#include "relaycore.h"

#include <QHash>
#include <QTest>

#include <climits>

#include <map>
#include <random>

using namespace omens;

namespace {

const QString kA = QStringLiteral("127.0.0.1:40001");
const QString kB = QStringLiteral("127.0.0.1:40002");
const QString kC = QStringLiteral("127.0.0.1:40003");

QByteArray userLine(int room, const QString &name = QStringLiteral("Player 1")) {
    return "<R>5</R><E>Omens0</E><N>" + name.toUtf8() + "</N><I>0|0</I><#>" +
           QByteArray::number(room) + "</#><W>-1</W><T>1400</T>\n";
}
QByteArray message(const QByteArray &text, int room = 50) {
    return "<R>1</R><E>Omens0</E><#>" + QByteArray::number(room) + "</#><F>0</F><M>" + text +
           "</M>\n";
}
QByteArray pollLine(int k, const QString &marker, bool onArrival = false) {
    return "<R>0</R><K>" + QByteArray::number(k) + "</K>" +
           (marker.isEmpty() ? QByteArray() : "<L>" + marker.toLatin1() + "</L>") +
           (onArrival ? "<H>1</H>" : "") + "\r\n";
}

// The game commands (M fields) of the message lines in a datagram, after its first line.
QStringList commands(const QByteArray &datagram) {
    QStringList out;
    const QList<QByteArray> lines = datagram.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (GetI(QString::fromUtf8(lines[i]), u'R') == 1)
            out << GetS(QString::fromUtf8(lines[i]), u'M');
    return out;
}
// The datagrams in a batch of output that go to one address.
QList<QByteArray> to(const std::vector<RelayDatagram> &out, const QString &peer) {
    QList<QByteArray> r;
    for (const RelayDatagram &d : out)
        if (d.peer == peer) r << d.data;
    return r;
}
QString replyLine(const QByteArray &datagram) {
    return QString::fromUtf8(datagram.left(datagram.indexOf('\n')));
}

// A hand-driven client: builds datagrams as the client does and keeps the marker it was given.
struct Peer {
    RelayCore &core;
    QString key;
    QString marker = QStringLiteral("10");
    std::vector<RelayDatagram> out = {};
    bool onArrival = false; // says so in its polls (H)

    // Sends one datagram at time t; returns the replies addressed to this peer.
    QList<QByteArray> send(const QByteArray &queue, int k, qint64 t) {
        out = core.handle(queue + pollLine(k, marker, onArrival), key, t);
        return mine();
    }
    QList<QByteArray> mine() const { return to(out, key); }
    void read(const QByteArray &reply) {
        const QString m = GetS(replyLine(reply), u'L');
        if (!m.isEmpty()) marker = m;
    }
    // Joins room 50 (or another) with its first datagram and reads the reply.
    void join(qint64 t, int room = 50) {
        const QList<QByteArray> r = send(userLine(room) + "<R>25</R><#>50</#>\n", 1, t);
        QCOMPARE(r.size(), 1);
        read(r.first());
    }
};

// Real client protocol units on a simulated network: ticks, one datagram read per tick, loss
// and delay in each direction, the relay's held replies on the same clock.
class SimNet {
public:
    struct Options {
        int tickMs = 250;
        int holdMs = 200;
        double lossUp = 0;   // client to relay
        double lossDown = 0; // relay to client
        int delayMs = 1;
        // Now and then a reply takes this much longer (read a tick late).
        double slowShare = 0;
        int slowMs = 0;
        int phaseB = 101; // B's first tick; A's is at 3 ms
        quint32 seed = 1;
        // Datagrams that arrive twice, each way; the copy takes its own time.
        double doubled = 0;
        // Each datagram takes up to this much longer, at random: datagrams overtake each other.
        int jitterMs = 0;
        // Clients of the version before line numbers: they never see S, and never say A.
        bool numbering = true;
        // Clients that read each datagram as it comes and poll at once when lines wait or came,
        // as the relay session drives them: none, all, or the first one added only.
        enum class OnArrival { None, All, First } onArrival = OnArrival::None;
    };
    struct Node {
        QString key;
        std::unique_ptr<RelayLink> link;
        std::deque<QByteArray> socket;
        qint64 nextTick = 0;
        QStringList received;
        qint64 lastArrival = 0; // datagrams to one client arrive in the order they were sent
        QStringList submitted;
        // For each line received: its own lines the client took for later than it.
        std::vector<QStringList> ownAfter;
        std::vector<int> submittedBefore; // and how many it had submitted by then
        bool onArrival = false;
        bool ticked = false;
        bool pollAgain = false;
        qint64 lastTick = -1000;
        // The batch on its way, sent again early when unacknowledged for ackWait.
        int batchK = -1;
        qint64 sentAt = 0;
        qint64 ackWait = 0;
    };

    explicit SimNet(const Options &o) : opt(o), core(limitsFor(o)), random(o.seed) {}

    static RelayLimits limitsFor(const Options &o) {
        RelayLimits l;
        l.holdMs = o.holdMs;
        l.seed = o.seed;
        return l;
    }

    Node &add(const QString &key, int room, qint64 phase) {
        auto n = std::make_unique<Node>();
        n->key = key;
        n->nextTick = phase;
        n->link = std::make_unique<RelayLink>(room);
        n->onArrival = opt.onArrival == Options::OnArrival::All ||
                       (opt.onArrival == Options::OnArrival::First && nodes.empty());
        n->link->setReadsOnArrival(n->onArrival);
        Node *raw = n.get();
        n->link->client = [] {
            return RelayLink::Client{QStringLiteral("Omens0"), QStringLiteral("Player 1"), 0, 1400,
                                     true};
        };
        n->link->transmit = [this, raw](const QByteArray &d) {
            for (int copy = chance(opt.doubled) ? 2 : 1; copy > 0; --copy)
                if (!chance(opt.lossUp))
                    inFlight.insert({now + opt.delayMs + jitter(), {raw->key, d, true}});
        };
        n->link->dispatchMessage = [raw](const QString &line) {
            raw->received << GetS(line, u'M');
            raw->ownAfter.push_back(commandsOf(raw->link->linesAfterThoseRead()));
            raw->submittedBefore.push_back(int(raw->submitted.size()));
        };
        nodes.push_back(std::move(n));
        return *raw;
    }

    void submit(Node &n, const QString &command) {
        n.submitted << command;
        n.link->Send(1,
                     n.link->identTag() + n.link->roomTag() + AddI(0, u'F') + AddS(command, u'M'));
    }

    // Runs the network for ms milliseconds of simulated time.
    void run(qint64 ms) {
        for (const qint64 end = now + ms; now < end; ++now) {
            for (auto it = inFlight.begin(); it != inFlight.end() && it->first <= now;) {
                const Packet p = it->second;
                it = inFlight.erase(it);
                if (p.up) {
                    // The relay passes each line on the first time it reads it.
                    for (const QString &command : commandsOf(p.data))
                        if (!forwardedAt.contains(command))
                            forwardedAt.insert(command, forwardedAt.size());
                    route(core.handle(p.data, p.peer, now));
                } else if (Node *n = node(p.peer))
                    n->socket.push_back(p.data);
            }
            if (const auto due = core.nextDeadline(); due && *due <= now) route(core.service(now));
            for (auto &n : nodes) {
                if (n->onArrival) {
                    for (; !n->socket.empty(); n->socket.pop_front()) {
                        const QByteArray &d = n->socket.front();
                        if (d.indexOf('\n') + 1 < d.size()) n->pollAgain = true;
                        n->link->udpChatReceive(d);
                    }
                    // The early tick of the relay session.
                    const bool overdue = n->batchK >= 0 && n->link->sentLength() > 0 &&
                                         n->ackWait < opt.tickMs && now - n->sentAt >= n->ackWait;
                    if (n->ticked && (n->link->batchDue() || n->pollAgain || overdue) &&
                        now - n->lastTick >= kEarlyGapMs)
                        n->nextTick = now;
                }
                if (n->nextTick > now) continue;
                n->nextTick = now + opt.tickMs;
                n->lastTick = now;
                n->ticked = true;
                n->pollAgain = false;
                std::optional<QByteArray> d;
                if (!n->socket.empty()) {
                    d = n->socket.front();
                    n->socket.pop_front();
                }
                n->link->tick(d);
                if (n->onArrival) {
                    if (n->link->sentLength() == 0) {
                        n->batchK = -1;
                    } else if (n->link->kCount() != n->batchK) {
                        n->batchK = n->link->kCount();
                        n->ackWait = 4 * opt.delayMs + 20; // twice the round trip, and a little
                        n->sentAt = now;
                    } else {
                        n->ackWait = std::min<qint64>(2 * n->ackWait, 1 << 20);
                        n->sentAt = now;
                    }
                }
            }
        }
    }

    static QStringList commandsOf(const QByteArray &lines) {
        QStringList out;
        for (const QByteArray &line : lines.split('\n'))
            if (GetI(QString::fromUtf8(line), u'R') == 1)
                out << GetS(QString::fromUtf8(line), u'M');
        return out;
    }

    // Every line a client received is placed among its own lines as the relay ordered them:
    // the own lines it takes for later are exactly those the relay passed on after it.
    QString orderFault(const Node &n) const {
        for (qsizetype i = 0; i < n.received.size(); ++i) {
            const int at = forwardedAt.value(n.received[i], -1);
            QStringList later;
            for (int o = 0; o < n.submittedBefore[i]; ++o)
                if (forwardedAt.value(n.submitted[o], INT_MAX) > at) later << n.submitted[o];
            if (later != n.ownAfter[i])
                return QStringLiteral("%1 read %2 with %3 as later, but the relay passed on %4 "
                                      "after it")
                    .arg(n.key, n.received[i], n.ownAfter[i].join(u' '), later.join(u' '));
        }
        return {};
    }

    static constexpr int kEarlyGapMs = 25;
    Options opt;
    RelayCore core;
    std::vector<std::unique_ptr<Node>> nodes;
    qint64 now = 0;
    QHash<QString, int> forwardedAt; // the relay's order of passing lines on

private:
    struct Packet {
        QString peer;
        QByteArray data;
        bool up = false;
    };
    bool chance(double p) { return p > 0 && std::uniform_real_distribution<>(0, 1)(random) < p; }
    Node *node(const QString &key) {
        for (auto &n : nodes)
            if (n->key == key) return n.get();
        return nullptr;
    }
    int jitter() {
        return opt.jitterMs > 0 ? std::uniform_int_distribution<>(0, opt.jitterMs)(random) : 0;
    }
    static QByteArray withoutNumbers(QByteArray datagram) {
        const qsizetype at = datagram.indexOf("<S>");
        const qsizetype end = datagram.indexOf("</S>");
        if (at >= 0 && end > at && end < datagram.indexOf('\n')) datagram.remove(at, end + 4 - at);
        return datagram;
    }
    void route(std::vector<RelayDatagram> out) {
        for (RelayDatagram &d : out) {
            if (!opt.numbering) d.data = withoutNumbers(d.data);
            for (int copy = chance(opt.doubled) ? 2 : 1; copy > 0; --copy) {
                if (chance(opt.lossDown)) continue;
                const int delay = opt.delayMs + (chance(opt.slowShare) ? opt.slowMs : 0) + jitter();
                Node *n = node(d.peer);
                // Without jitter, datagrams to one client arrive in the order they were sent.
                const qint64 at =
                    opt.jitterMs > 0 ? now + delay : std::max(now + delay, n ? n->lastArrival : 0);
                if (n) n->lastArrival = at;
                inFlight.insert({at, {d.peer, d.data, false}});
            }
        }
    }

    std::mt19937 random;
    std::multimap<qint64, Packet> inFlight;
};

} // namespace

Q_DECLARE_METATYPE(SimNet::Options)

class RelayCoreTest : public QObject {
    Q_OBJECT
private slots:
    void unknownClientIsAskedToAnnounce();
    void forwardsToTheOtherClientsOfTheRoom();
    void linesOfARestartReachLateRejoiners();
    void batchFromBeforeARestartIsNotTaken();
    void lostReplyIsResentOnce();
    void lateReplyIsNotResent();
    void batches_data();
    void batches();
    void heldPoll();
    void leaveAndExpiry();
    void hostileInput_data();
    void hostileInput();
    void bounds();
    void exactlyOnce_data();
    void exactlyOnce();
    void exactlyOnceOnArrival_data();
    void exactlyOnceOnArrival();
    void heldPollOfAClientReadingOnArrival_data();
    void heldPollOfAClientReadingOnArrival();
    void resendsAreBounded();
};

void RelayCoreTest::unknownClientIsAskedToAnnounce() {
    RelayCore core;
    const QByteArray poll = pollLine(0, QStringLiteral("10"));
    const auto out = core.handle(poll, kA, 0);
    QCOMPARE(out.size(), size_t(1));
    QCOMPARE(out[0].data, RelayCore::kUnknownReply);
    QCOMPARE(GetI(replyLine(out[0].data), u'K'), 10);
    QVERIFY(out[0].data.size() <= poll.size());
    QCOMPARE(core.clientCount(), 0);

    // The real client answers it with a user line and a room line, and is then known.
    RelayLink link(50);
    link.client = [] { return RelayLink::Client{"Omens0", "Player 1", 0, 1400, true}; };
    QByteArray sent;
    link.transmit = [&](const QByteArray &d) { sent = d; };
    link.tick(std::nullopt);
    QVERIFY(sent.endsWith(pollLine(0, "10")));
    link.tick(core.handle(sent, kA, 100).at(0).data); // queues the announcement
    link.tick(std::nullopt);                          // and sends it
    const auto joined = core.handle(sent, kA, 350);
    QCOMPARE(core.clientCount(), 1);
    QCOMPARE(core.client(kA)->room, 50);
    QCOMPARE(core.client(kA)->name, QStringLiteral("Player 1"));
    QCOMPARE(joined.size(), size_t(1));
    const QString reply = replyLine(joined[0].data);
    QCOMPARE(GetI(reply, u'K'), link.kCount());
    QCOMPARE(GetI(reply, u'Q'), 0);
    QCOMPARE(GetS(reply, u'L').size(), 4);
}

void RelayCoreTest::forwardsToTheOtherClientsOfTheRoom() {
    RelayCore core;
    QStringList events;
    core.onEvent = [&](const QString &e) { events << e; };
    Peer a{core, kA}, b{core, kB}, c{core, kC};
    a.join(0);
    b.join(0);
    c.join(0);
    c.read(c.send("<R>5</R><E>Omens0</E><N>Player 1</N><#>51</#>\n<R>25</R><#>51</#>\n", 2, 10)
               .value(0));
    QCOMPARE(core.roomCount(50), 2);
    QCOMPARE(core.roomCount(51), 1);
    QCOMPARE(events.size(), 4); // three joins and one room change
    QVERIFY(events.last().contains("from room 50 to room 51"));

    // A's line goes to B, not back to A and not to C in the other room; a line naming room 51
    // reaches nobody: what a client sends stays in its own room.
    a.send(message("[speak=one]") + message("[speak=two]"), 2, 20);
    a.send(message("[speak=other]", 51), 3, 30);
    const QList<QByteArray> toB = b.send({}, 1, 40);
    QCOMPARE(toB.size(), 1);
    QCOMPARE(commands(toB[0]), QStringList({"[speak=one]", "[speak=two]"}));
    QVERIFY(toB[0].contains(message("[speak=one]"))); // unchanged, code 1
    QVERIFY(commands(c.send({}, 2, 40).value(0)).isEmpty());
    QCOMPARE(core.stats().crossLines, quint64(1));
    QCOMPARE(core.client(kA)->pendingLines, 0);
}

void RelayCoreTest::linesOfARestartReachLateRejoiners() {
    // A relay that has just started: A comes back first with a line it still had queued, B and
    // C come back a few ticks later; D arrives after the first seconds.
    RelayCore core;
    Peer a{core, kA}, b{core, kB}, c{core, kC}, d{core, QStringLiteral("127.0.0.1:40004")};
    const QList<QByteArray> first =
        a.send(message("[speak=queued]") + userLine(50) + "<R>25</R><#>50</#>\n", 3, 0);
    QCOMPARE(first.size(), 1);
    const QList<QByteArray> back = b.send(userLine(50) + "<R>25</R><#>50</#>\n", 1, 500);
    QCOMPARE(back.size(), 1);
    QCOMPARE(commands(back[0]), QStringList({"[speak=queued]"}));
    b.read(back[0]);
    c.join(700, 51); // another room: not for it
    QVERIFY(c.send({}, 2, 800).isEmpty() || commands(c.mine().value(0)).isEmpty());
    // Away and back again within the window: had it once, never again.
    b.send("<R>25</R><#>51</#>\n", 3, 900);
    b.send("<R>25</R><#>50</#>\n", 4, 1000);
    for (qint64 t = 1100; t < 1500; t += 100)
        for (const QByteArray &reply : b.send({}, 4, t))
            QVERIFY(commands(reply).isEmpty());
    // After the window a newcomer gets only what is said from then on.
    d.join(4000);
    for (const QByteArray &reply : d.send({}, 2, 4100))
        QVERIFY(commands(reply).isEmpty());
    QCOMPARE(core.client(kA)->pendingLines, 0);
}

void RelayCoreTest::lostReplyIsResentOnce() {
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    a.send(message("[speak=x]"), 2, 100);
    const QList<QByteArray> lost = b.send({}, 1, 250); // this reply never arrives
    QCOMPARE(commands(lost.value(0)), QStringList({"[speak=x]"}));
    a.send(message("[speak=y]"), 3, 300);
    // Polls that still echo the old marker while the reply may be on its way (the round trip
    // measured at the join allows 750 ms) are not answered; the first one after that, it was
    // lost.
    const int wait = core.client(kB)->resendMs;
    QCOMPARE(wait, 750);
    QCOMPARE(b.send({}, 1, 500).size(), 0);
    QCOMPARE(b.send({}, 1, 750).size(), 0);
    const QList<QByteArray> again = b.send({}, 1, 1000);
    QCOMPARE(commands(again.value(0)), QStringList({"[speak=x]", "[speak=y]"}));
    // The next resend would wait twice as long.
    QCOMPARE(core.client(kB)->resendMs, 2 * wait);
    b.read(again.value(0));
    QCOMPARE(b.send({}, 1, 1250).size(), 0); // held: nothing new
    QCOMPARE(core.client(kB)->inFlightLines, 0);
    QCOMPARE(core.stats().linesResent, quint64(1));
}

void RelayCoreTest::lateReplyIsNotResent() {
    // A reply released at the end of its wait crosses the client's next poll.
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    QCOMPARE(b.send({}, 1, 1000).size(), 0); // held
    a.send(message("[speak=x]"), 2, 1190);
    const QList<QByteArray> late = to(a.out, kB);
    QCOMPARE(commands(late.value(0)), QStringList({"[speak=x]"}));
    a.send(message("[speak=y]"), 3, 1200);
    // B polls before it has read the reply: not answered, so it can catch up.
    QCOMPARE(b.send({}, 1, 1205).size(), 0);
    b.read(late[0]);
    const QList<QByteArray> next = b.send({}, 1, 1455);
    QCOMPARE(commands(next.value(0)), QStringList({"[speak=y]"}));
    QCOMPARE(core.stats().linesResent, quint64(0));
    QCOMPARE(core.stats().lateReplies, quint64(1));
    QVERIFY(core.client(kB)->holdMs < core.limits().holdMs); // held less from now on
}

void RelayCoreTest::batches_data() {
    // Each step: what the client sends (queue and K), whether it first reads the last reply,
    // and the commands the other client must get from it.
    QTest::addColumn<QList<QByteArray>>("queues");
    QTest::addColumn<QList<int>>("ks");
    QTest::addColumn<QList<bool>>("readFirst");
    QTest::addColumn<QStringList>("forwarded");
    const QByteArray x = message("[speak=x]"), y = message("[speak=y]"), z = message("[speak=z]");
    QTest::newRow("repeated K after a lost reply")
        << QList<QByteArray>{x, x, x} << QList<int>{2, 2, 2} << QList<bool>{true, false, false}
        << QStringList{"[speak=x]"};
    QTest::newRow("grown queue, acknowledgement not read")
        << QList<QByteArray>{x, x + y, x + y + z} << QList<int>{2, 3, 4}
        << QList<bool>{true, false, false} << QStringList{"[speak=x]", "[speak=y]", "[speak=z]"};
    QTest::newRow("new batch after the acknowledgement was read")
        << QList<QByteArray>{x, y, z} << QList<int>{2, 3, 4} << QList<bool>{true, true, true}
        << QStringList{"[speak=x]", "[speak=y]", "[speak=z]"};
    QTest::newRow("the same command again after an acknowledgement")
        << QList<QByteArray>{x, x} << QList<int>{2, 3} << QList<bool>{true, true}
        << QStringList{"[speak=x]", "[speak=x]"};
    QTest::newRow("dropped queue, then new lines")
        << QList<QByteArray>{x, QByteArray(), y} << QList<int>{2, 2, 3}
        << QList<bool>{true, false, false} << QStringList{"[speak=x]", "[speak=y]"};
    QTest::newRow("K wraps from 9 to 0")
        << QList<QByteArray>{x, y} << QList<int>{9, 0} << QList<bool>{true, true}
        << QStringList{"[speak=x]", "[speak=y]"};
}

void RelayCoreTest::batches() {
    QFETCH(QList<QByteArray>, queues);
    QFETCH(QList<int>, ks);
    QFETCH(QList<bool>, readFirst);
    QFETCH(QStringList, forwarded);
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    QByteArray last;
    qint64 t = 1000;
    for (qsizetype i = 0; i < queues.size(); ++i, t += 250) {
        if (readFirst[i] && !last.isEmpty()) a.read(last);
        QList<QByteArray> r = a.send(queues[i], ks[i], t);
        if (r.isEmpty()) r = to(core.service(t + 200), kA); // an empty poll waits
        if (!r.isEmpty() && r[0] != RelayCore::kKeepAlive) {
            QCOMPARE(GetI(replyLine(r[0]), u'K'), ks[i]);
            last = r[0];
        }
    }
    QCOMPARE(commands(b.send({}, 1, t).value(0)), forwarded);
}

void RelayCoreTest::heldPoll() {
    RelayLimits limits;
    limits.holdMs = 180;
    RelayCore core(limits);
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    // An empty poll waits; lines for it answer it at once.
    QCOMPARE(b.send({}, 1, 1000).size(), 0);
    QVERIFY(core.client(kB)->holding);
    QCOMPARE(core.nextDeadline(), qint64(1180));
    QCOMPARE(core.service(1179).size(), size_t(0));
    a.send(message("[speak=now]"), 2, 1050);
    QCOMPARE(commands(to(a.out, kB).value(0)), QStringList({"[speak=now]"}));
    b.read(to(a.out, kB).value(0));
    QCOMPARE(core.nextDeadline(), std::nullopt);
    // Without lines it goes unanswered at the deadline: an acknowledgement would make a client
    // with a fresh line skip its next poll. Every sixth one gets an empty line, so the client
    // knows the relay is there.
    QList<QByteArray> empty;
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(b.send({}, 1, 1250 + i * 250).size(), 0);
        empty << to(core.service(1250 + i * 250 + 180), kB);
    }
    QCOMPARE(empty, QList<QByteArray>(2, RelayCore::kKeepAlive));
    // Polls faster than the wait: the held one is dropped and the next ones wait less.
    b.send({}, 1, 5000);
    QCOMPARE(b.send({}, 1, 5040).size(), 0);
    QCOMPARE(core.client(kB)->holdMs, 30);
}

void RelayCoreTest::heldPollOfAClientReadingOnArrival_data() {
    QTest::addColumn<bool>("onArrival");
    // A client that reads at its tick: its line ends the wait, and it shows a reply read only at
    // its next tick, so a lost reply is not resent before a tick has passed.
    QTest::newRow("reads at its tick") << false;
    // One that reads on arrival keeps its poll held, polls again as soon as lines came, and a
    // lost reply is resent once its short round trip allows.
    QTest::newRow("reads on arrival") << true;
}

void RelayCoreTest::heldPollOfAClientReadingOnArrival() {
    QFETCH(bool, onArrival);
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    b.onArrival = onArrival;
    a.join(0);
    b.join(0);
    QCOMPARE(b.send({}, 1, 250).size(), 0);
    QVERIFY(core.client(kB)->holding);
    // B sends a line between its ticks: acknowledged at once.
    const QList<QByteArray> ack = b.send(message("[speak=b]"), 2, 300);
    QCOMPARE(ack.size(), 1);
    QCOMPARE(GetI(replyLine(ack[0]), u'K'), 2);
    b.read(ack[0]);
    QCOMPARE(core.client(kB)->holding, onArrival);
    // A's line reaches B at once where its poll is still held.
    a.send(message("[speak=a]"), 2, 320);
    const QList<QByteArray> atOnce = to(a.out, kB);
    QCOMPARE(commands(atOnce.value(0)), onArrival ? QStringList({"[speak=a]"}) : QStringList());
    if (onArrival) QCOMPARE(core.client(kB)->holdMs, core.limits().holdMs);
    if (!atOnce.isEmpty()) b.read(atOnce[0]);

    // Lines every quarter second, each read 2 ms after it was sent: one client shows it at its
    // next tick, the other at once.
    for (const QByteArray &r : b.send({}, 2, 900))
        b.read(r);
    qint64 t = 1000;
    for (int i = 0; i < 40; ++i, t += 250) {
        for (const QByteArray &r : b.send({}, 2, t)) // the tick
            b.read(r);
        a.send(message("[speak=" + QByteArray::number(i) + "]"), 3 + i % 7, t + 10);
        const QList<QByteArray> lines = to(a.out, kB);
        QCOMPARE(lines.size(), 1);
        b.read(lines[0]);
        if (onArrival) b.send({}, 2, t + 12);
    }
    const int resendMs = core.client(kB)->resendMs;
    QVERIFY2(onArrival ? resendMs < 150 : resendMs >= 250, qPrintable(QString::number(resendMs)));

    // A quiet room, polled faster than the wait (a computer player ticks every 50 ms), each poll
    // taking the held one's place: it still hears from the relay every two seconds, and never
    // takes it for gone (after 5 s).
    if (!onArrival) return;
    qint64 lastHeard = t;
    for (; t < 20000; t += 50) {
        QList<QByteArray> heard = b.send({}, 2, t);
        heard << to(core.service(t), kB);
        if (!heard.isEmpty()) lastHeard = t;
        QVERIFY2(t - lastHeard <= 2500, qPrintable(QString::number(t - lastHeard)));
    }

    // A line for B takes its held poll; B's own line, sent before its next tick, leaves none
    // held, yet A's next line reaches B at once: B reads whatever comes, whenever it comes.
    a.send(message("[speak=late]"), 8, t);
    b.read(to(a.out, kB).value(0));
    QVERIFY(!core.client(kB)->holding);
    b.read(b.send(message("[speak=b2]"), 3, t + 5).value(0));
    a.send(message("[speak=later]"), 9, t + 10);
    QCOMPARE(commands(to(a.out, kB).value(0)), QStringList({"[speak=later]"}));
}

// A datagram a client sent to the relay that ran before this one, delayed on its way (a line
// that reorders), arrives after the client joined this relay again. Its batch is not passed on a
// second time, and its K does not swallow the client's next batch under the same K.
void RelayCoreTest::batchFromBeforeARestartIsNotTaken() {
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    const QString known = a.marker;
    a.marker = QStringLiteral("q7x2"); // a reply of the relay before
    a.send(message("[speak=old move]"), 3, 100);
    QCOMPARE(to(a.out, kB), QList<QByteArray>());
    QCOMPARE(commands(b.send({}, 1, 150).value(0)), QStringList());
    a.marker = known;
    a.read(a.send(message("[speak=new move]"), 3, 200).value(0));
    QList<QByteArray> toB = to(a.out, kB);
    toB << b.send({}, 1, 250);
    QCOMPARE(toB.size(), 1);
    QCOMPARE(commands(toB[0]), QStringList({"[speak=new move]"}));
    // Leaving before reading any reply of this relay still leaves.
    a.marker = QStringLiteral("10");
    a.send(userLine(-1), 4, 300);
    QCOMPARE(core.clientCount(), 1);
}

void RelayCoreTest::leaveAndExpiry() {
    RelayCore core;
    QStringList events;
    core.onEvent = [&](const QString &e) { events << e; };
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    // The leave announcement removes the client; a line in the same datagram still goes out.
    QCOMPARE(a.send(message("[speak=bye]") + userLine(-1), 2, 100).size(), 0);
    QCOMPARE(core.clientCount(), 1);
    QVERIFY(events.last().contains("left"));
    QCOMPARE(commands(b.send({}, 1, 200).value(0)), QStringList({"[speak=bye]"}));
    // A silent client is forgotten after 30 s, and asked to announce itself again.
    core.service(200 + 29999);
    QCOMPARE(core.clientCount(), 1);
    core.service(200 + 30000);
    QCOMPARE(core.clientCount(), 0);
    QVERIFY(events.last().contains("expired"));
    QCOMPARE(b.send({}, 1, 40000).value(0), RelayCore::kUnknownReply);
}

void RelayCoreTest::hostileInput_data() {
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("known");      // sent from a client that has announced itself
    QTest::addColumn<int>("repeat");      // sent this many times in the same millisecond
    QTest::addColumn<QString>("counter"); // the counter that must go up...
    QTest::addColumn<int>("increase");    // ...by this much
    QTest::addColumn<int>("replies");     // replies in all (at most, when repeated)
    const QByteArray poll = pollLine(1, "zzzz");
    QByteArray random(1500, Qt::Uninitialized);
    std::mt19937 gen(7);
    for (char &ch : random)
        ch = char(gen());
    QTest::newRow("random bytes") << random << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("random bytes, unknown") << random << false << 1 << "malformed" << 1 << 0;
    QTest::newRow("empty datagram") << QByteArray() << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("65000 bytes") << QByteArray(65000, '\n') << true << 1 << "oversize" << 1 << 0;
    QTest::newRow("8193 bytes") << QByteArray(8192 - poll.size() + 1, 'x') + poll << true << 1
                                << "oversize" << 1 << 0;
    QTest::newRow("lines without fields")
        << QByteArray("hello\nworld\r\n") << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("no line feed at the end")
        << pollLine(1, "zzzz").chopped(1) << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("K above 9") << pollLine(10, "zzzz") << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("K negative") << pollLine(-1, "zzzz") << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("K not a number")
        << QByteArray("<R>0</R><K>1x</K>\r\n") << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("K beyond int") << QByteArray("<R>0</R><K>99999999999</K>\r\n") << true << 1
                                  << "malformed" << 1 << 0;
    QTest::newRow("poll line with another code")
        << QByteArray("<R>7</R><K>1</K>\r\n") << true << 1 << "malformed" << 1 << 0;
    QTest::newRow("line code out of range")
        << "<R>99</R><#>50</#>\n" + pollLine(3, "MARK") << true << 1 << "badLines" << 1 << 1;
    QTest::newRow("line without code")
        << "<#>50</#><M>[speak=x]</M>\n" + pollLine(3, "MARK") << true << 1 << "badLines" << 1 << 1;
    QTest::newRow("message for room 52")
        << message("[speak=x]", 52) + pollLine(3, "MARK") << true << 1 << "badLines" << 1 << 1;
    QTest::newRow("user line for room 49")
        << userLine(49) + pollLine(3, "MARK") << true << 1 << "badLines" << 1 << 1;
    QTest::newRow("message line too long to pass on")
        << message(QByteArray(8192 - 35 - 40, 'm')) + pollLine(3, "MARK") << true << 1 << "badLines"
        << 1 << 1;
    QTest::newRow("join for room 52, unknown")
        << userLine(52) + poll << false << 1 << "unknown" << 1 << 1;
    QTest::newRow("message from an unknown address")
        << message("[speak=x]") + poll << false << 1 << "unknown" << 1 << 1;
    QTest::newRow("poll smaller than the reply, unknown")
        << QByteArray("<K>1</K>\n") << false << 1 << "unknownDropped" << 1 << 0;
    QTest::newRow("flood of polls from a client")
        << pollLine(1, "MARK") << true << 1000 << "flood" << 990 << 10;
    QTest::newRow("flood of polls from an unknown address")
        << pollLine(0, "10") << false << 2000 << "unknownDropped" << 1000 << 1000;
}

void RelayCoreTest::hostileInput() {
    QFETCH(QByteArray, datagram);
    QFETCH(bool, known);
    QFETCH(int, repeat);
    QFETCH(QString, counter);
    QFETCH(int, increase);
    QFETCH(int, replies);
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    const QString hostile = known ? kA : kC;
    auto count = [&] {
        const RelayStats &s = core.stats();
        const std::map<QString, quint64> all{{"malformed", s.malformed},
                                             {"oversize", s.oversize},
                                             {"badLines", s.badLines},
                                             {"unknown", s.unknown},
                                             {"unknownDropped", s.unknownDropped},
                                             {"flood", s.flood}};
        return all.at(counter);
    };
    const quint64 before = count();
    datagram.replace("<L>MARK</L>", "<L>" + a.marker.toLatin1() + "</L>");
    std::vector<RelayDatagram> out;
    for (int i = 0; i < repeat; ++i)
        for (RelayDatagram &d : core.handle(datagram, hostile, 100))
            out.push_back(std::move(d));
    QCOMPARE(count(), before + increase);
    if (repeat == 1)
        QCOMPARE(int(out.size()), replies);
    else
        QVERIFY(int(out.size()) <= replies);
    for (const RelayDatagram &d : out) {
        QCOMPARE(d.peer, hostile);
        if (!known) QVERIFY(d.data.size() <= datagram.size());
    }
    QCOMPARE(core.clientCount(), 2);
    // Nothing reached B, and B and A are served as before.
    a.send(message("[speak=fine]"), 5, 200);
    QCOMPARE(commands(b.send({}, 1, 300).value(0)), QStringList({"[speak=fine]"}));
}

void RelayCoreTest::bounds() {
    RelayLimits limits;
    limits.maxClients = 3;
    limits.maxPendingLines = 100;
    RelayCore core(limits);
    Peer a{core, kA}, b{core, kB}, c{core, kC};
    a.join(0);
    b.join(0);
    c.join(0);

    // Client cap: a fourth announcement is turned away with no more than it sent.
    Peer d{core, "127.0.0.1:40004"};
    const QByteArray join = userLine(50) + pollLine(1, "10");
    const auto refused = core.handle(join, d.key, 10);
    QCOMPARE(core.clientCount(), 3);
    QCOMPARE(core.stats().refused, quint64(1));
    QCOMPARE(refused.at(0).data, RelayCore::kUnknownReply);

    // A client that never polls keeps the newest lines only.
    const QByteArray padding(150, '.');
    for (int i = 0; i < 300; ++i)
        a.send(message("[speak=" + QByteArray::number(i) + padding + "]"), i % 10, 100 + i * 30);
    QCOMPARE(core.client(kC)->pendingLines, 100);
    QCOMPARE(core.stats().linesDropped, quint64(2 * 200));
    const QStringList first = commands(c.send({}, 1, 10000).value(0));
    QCOMPARE(first.value(0), QStringLiteral("[speak=200") + padding + "]");
    QVERIFY(first.size() < 100); // one reply stays within 8192 bytes
    QVERIFY(c.mine().value(0).size() <= 8192);
}

void RelayCoreTest::exactlyOnce_data() {
    QTest::addColumn<SimNet::Options>("options");
    SimNet::Options o;
    QTest::newRow("no loss") << o;
    o.lossUp = o.lossDown = 0.2;
    QTest::newRow("20% loss each way") << o;
    o.seed = 2;
    QTest::newRow("20% loss each way, other seed") << o;
    o.lossUp = o.lossDown = 0;
    o.slowShare = 0.15;
    o.slowMs = 60; // B ticks soon after A: A's lines then reach B after its next tick
    o.phaseB = 40;
    QTest::newRow("replies read a tick late") << o;
    o.lossUp = o.lossDown = 0.2;
    QTest::newRow("late and lost") << o;
    o = SimNet::Options{};
    o.tickMs = 40;
    o.holdMs = 30;
    o.delayMs = 3;
    o.lossUp = o.lossDown = 0.2;
    QTest::newRow("fast ticks, 20% loss") << o;
    // Clients of the version before: served by the marker, as well as before.
    o = SimNet::Options{};
    o.numbering = false;
    o.lossUp = o.lossDown = 0.2;
    QTest::newRow("20% loss, clients that do not number") << o;
    o.slowShare = 0.15;
    o.slowMs = 60;
    o.phaseB = 40;
    QTest::newRow("late and lost, clients that do not number") << o;
    // Real paths: round trips longer than the tick, datagrams lost, doubled and overtaken.
    for (const int tick : {50, 250}) {
        for (const int roundTrip : {0, 300, 600, 1500}) {
            o = SimNet::Options{};
            o.tickMs = tick;
            o.delayMs = std::max(1, roundTrip / 2);
            o.lossUp = o.lossDown = 0.1;
            o.doubled = 0.05;
            o.jitterMs = 200;
            o.seed = quint32(tick + roundTrip);
            QTest::addRow("round trip %d ms, tick %d ms, loss, doubling, reordering", roundTrip,
                          tick)
                << o;
        }
    }
}

// The same as the relay session sends and reads: at once, between the ticks.
void RelayCoreTest::exactlyOnceOnArrival_data() {
    QTest::addColumn<SimNet::Options>("options");
    using OnArrival = SimNet::Options::OnArrival;
    SimNet::Options o;
    o.onArrival = OnArrival::All;
    QTest::newRow("no loss") << o;
    o.lossUp = o.lossDown = 0.2;
    QTest::newRow("20% loss each way") << o;
    o.onArrival = OnArrival::First;
    QTest::newRow("20% loss, beside a client that reads at its tick") << o;
    for (const int roundTrip : {0, 300, 1500}) {
        for (const OnArrival who : {OnArrival::All, OnArrival::First}) {
            o = SimNet::Options{};
            o.onArrival = who;
            o.delayMs = std::max(1, roundTrip / 2);
            o.lossUp = o.lossDown = 0.1;
            o.doubled = 0.05;
            o.jitterMs = 200;
            o.seed = quint32(roundTrip + 7);
            QTest::addRow("round trip %d ms, loss, doubling, reordering%s", roundTrip,
                          who == OnArrival::First ? ", beside a tick client" : "")
                << o;
        }
    }
}

void RelayCoreTest::exactlyOnceOnArrival() {
    exactlyOnce();
}

void RelayCoreTest::exactlyOnce() {
    QFETCH(SimNet::Options, options);
    SimNet net(options);
    SimNet::Node &a = net.add(kA, 50, 3);
    SimNet::Node &b = net.add(kB, 50, options.phaseB);
    SimNet::Node &c = net.add(kC, 51, 57);
    for (int waited = 0; waited < 30000 && net.core.clientCount() < 3; waited += 100)
        net.run(100);
    QCOMPARE(net.core.clientCount(), 3);

    // Both send 300 numbered commands in bursts of 1 to 12, a burst every one to four ticks.
    std::mt19937 gen(options.seed + 100);
    QStringList sentA, sentB;
    while (sentA.size() < 300 || sentB.size() < 300) {
        for (auto [node, sent] : {std::pair{&a, &sentA}, std::pair{&b, &sentB}}) {
            const int burst = std::uniform_int_distribution<>(1, 12)(gen);
            for (int i = 0; i < burst && sent->size() < 300; ++i) {
                *sent << QStringLiteral("[balls=%1=%2,]")
                             .arg(node == &a ? "a" : "b")
                             .arg(sent->size());
                net.submit(*node, sent->last());
            }
        }
        net.run(std::uniform_int_distribution<>(1, 4)(gen) * options.tickMs);
    }
    // Until everything has arrived (a long round trip takes a while), then long enough for any
    // late copy to arrive too.
    for (int waited = 0;
         waited < 300000 && (b.received.size() < sentA.size() || a.received.size() < sentB.size());
         waited += 500)
        net.run(500);
    net.run(std::max(40 * options.tickMs, 8 * options.delayMs + 4 * options.jitterMs));

    QCOMPARE(b.received, sentA);
    QCOMPARE(a.received, sentB);
    QCOMPARE(c.received, QStringList());
    QCOMPARE(net.orderFault(a), QString());
    QCOMPARE(net.orderFault(b), QString());
    // Nothing left behind, and no storm: fewer lines sent again than passed on.
    QCOMPARE(net.core.client(kA)->pendingLines + net.core.client(kA)->inFlightLines, 0);
    QCOMPARE(net.core.client(kB)->pendingLines + net.core.client(kB)->inFlightLines, 0);
    const RelayStats &stats = net.core.stats();
    QVERIFY2(stats.linesResent <= stats.linesForwarded, qPrintable(net.core.statusLine()));
}

// A client that polls every 50 ms and never reads a reply (they are all lost on the way): its
// lines go out again ever more rarely, never above the size cap, and the status line shows
// them per minute.
void RelayCoreTest::resendsAreBounded() {
    RelayCore core;
    Peer a{core, kA}, b{core, kB};
    a.join(0);
    b.join(0);
    b.send({}, 1, 250); // read: a round trip of 250 ms is measured
    const QByteArray padding(150, '.');
    for (int i = 0; i < 200; ++i)
        a.send(message("[speak=" + QByteArray::number(i) + padding + "]"), i % 10, 300 + i * 25);
    int datagrams = 0, emptyLines = 0;
    qint64 lastHeard = 5400;
    for (qint64 t = 5400; t < 65400; t += 50) {
        b.out = core.handle(pollLine(1, b.marker), kB, t); // the old marker: nothing read
        for (const QByteArray &d : b.mine()) {
            ++(d == RelayCore::kKeepAlive ? emptyLines : datagrams);
            QVERIFY(d.size() <= 8192);
            QVERIFY2(t - lastHeard <= 2000, qPrintable(QString::number(t - lastHeard)));
            lastHeard = t;
        }
        core.service(t);
    }
    // At a resend timer that waits longer and longer, up to 4 s: a few in the first seconds,
    // then one every four seconds; an empty line between, so that the client never hears
    // nothing for long.
    QVERIFY2(datagrams >= 10 && datagrams <= 25, qPrintable(QString::number(datagrams)));
    QVERIFY2(emptyLines >= 10 && emptyLines <= 20, qPrintable(QString::number(emptyLines)));
    QCOMPARE(core.client(kB)->resendMs, core.limits().maxResendMs);
    QVERIFY(core.resentLastMinute() > 0);
    QVERIFY(core.statusLine().contains(
        QStringLiteral("resent per minute %1").arg(core.resentLastMinute())));
    QCOMPARE(core.client(kB)->pendingLines + core.client(kB)->inFlightLines, 200);
}

QTEST_GUILESS_MAIN(RelayCoreTest)
#include "tst_relaycore.moc"
