// Tables on the relay: codes, a table's lines kept to it, claimed seats, the limits a public
// relay sets for strangers, the lobby, and empty tables forgotten. The relay's core on a clock
// of the test's own, with clients that read every datagram the moment it is sent.
#include "game/tables.h"
#include "game/tagged.h"
#include "relaycore.h"

#include <QTest>

#include <map>
#include <set>
#include <tuple>

using namespace omens;

namespace {

QString peer(int n, int address = 1) {
    return QStringLiteral("10.0.0.%1:%2").arg(address).arg(40000 + n);
}

QByteArray userLine(int room, int seat, const QString &name, const QString &code = {},
                    bool standIn = false) {
    return (QStringLiteral("<R>5</R><E>Omens%1</E>").arg(seat < 0 ? 5 : seat) + AddS(name, u'N') +
            QStringLiteral("<I>%1|0</I>").arg(seat < 0 ? 5 : seat) + AddI(room, u'#') +
            QStringLiteral("<W>-1</W><T>1400</T>") + AddS(code, u'C') +
            (standIn ? QStringLiteral("<Y>1</Y>") : QString()))
               .toUtf8() +
           '\n';
}
QByteArray roomLine(int room) {
    return "<R>25</R><#>" + QByteArray::number(room) + "</#>\n";
}
QByteArray message(const QString &text, int room) {
    return ("<R>1</R><E>Omens0</E>" + AddI(room, u'#') + "<F>0</F>" + AddS(text, u'M')).toUtf8() +
           '\n';
}

// The relay and its clients on one clock. Every datagram the relay sends is read at once: the
// client adopts the marker and keeps the lines.
struct Net {
    struct Box {
        QString marker = QStringLiteral("10");
        int k = 0;
        QStringList lines; // received, all but reply lines
    };

    explicit Net(const RelayLimits &limits = {}) : core(limits) {}

    RelayCore core;
    qint64 now = 1000;
    std::map<QString, Box> boxes;

    void route(const std::vector<RelayDatagram> &out) {
        for (const RelayDatagram &d : out) {
            Box &box = boxes[d.peer];
            const QStringList lines = QString::fromUtf8(d.data).split(u'\n', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i == 0 && GetI(lines[i], u'R') == 0) {
                    if (const QString m = GetS(lines[i], u'L'); !m.isEmpty()) box.marker = m;
                    continue;
                }
                box.lines << lines[i];
            }
        }
    }
    // One datagram from a client: its lines as a new batch, and a poll.
    void send(const QString &from, const QByteArray &queue = {}) {
        Box &box = boxes[from];
        if (!queue.isEmpty()) box.k = (box.k + 1) % 10;
        const QByteArray poll = "<R>0</R><K>" + QByteArray::number(box.k) + "</K><L>" +
                                box.marker.toLatin1() + "</L>\r\n";
        route(core.handle(queue + poll, from, now));
        now += 5;
    }
    // Time passes; held polls are answered.
    void wait(qint64 ms) {
        now += ms;
        route(core.service(now));
    }
    // The lines of one code a client has received since last asked.
    QStringList take(const QString &who, int code) {
        QStringList got, kept;
        for (const QString &line : boxes[who].lines)
            (GetI(line, u'R') == code ? got : kept) << line;
        boxes[who].lines = kept;
        return got;
    }

    // Opens a table from a client that is in room 50; returns its code and room.
    std::pair<QString, int> open(const QString &who, const QString &name = {}) {
        send(who, userLine(50, -1, who) + roomLine(50));
        send(who, "<R>30</R>" + AddS(name, u'P').toUtf8() + "\n");
        const QStringList found = take(who, tables::kFound);
        if (found.size() != 1) return {};
        return {GetS(found[0], u'C'), GetI(found[0], u'#')};
    }
    void enter(const QString &who, const QString &code, int room, int seat,
               const QString &name = {}, bool standIn = false) {
        send(who,
             userLine(room, seat, name.isEmpty() ? who : name, code, standIn) + roomLine(room));
    }
    int roomOf(const QString &who) const {
        const auto c = core.client(who);
        return c ? c->room : 0;
    }
    int seatOf(const QString &who) const {
        const auto c = core.client(who);
        return c ? c->seat : -2;
    }
    QString refusal(const QString &who) {
        const QStringList r = take(who, tables::kRefused);
        return r.isEmpty() ? QString() : GetS(r.last(), u'X');
    }
};

} // namespace

class RelayTablesTest : public QObject {
    Q_OBJECT
private slots:
    void readingCodes_data();
    void readingCodes();
    void codesHandedOut();
    void joiningByCode_data();
    void joiningByCode();
    void linesNeverCrossTables();
    void claimedSeats_data();
    void claimedSeats();
    void limits_data();
    void limits();
    void wrongCodesAreSlowedDown();
    void emptyTablesAreForgotten();
    void lobby();
    void tablesComeBackAfterARestart();
    void linesBeforeAnAnnouncementKeepTheirPlace();
};

void RelayTablesTest::readingCodes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code"); // empty: not a code
    QTest::newRow("as shown") << "K7M2QX"
                              << "K7M2QX";
    QTest::newRow("lower case, spaces and a hyphen") << " k7m-2q x"
                                                     << "K7M2QX";
    QTest::newRow("look-alikes read as digits") << "OIL0ab"
                                                << "0110AB";
    QTest::newRow("U is not a symbol") << "K7M2QU"
                                       << "";
    QTest::newRow("too short") << "K7M2Q"
                               << "";
    QTest::newRow("too long") << "K7M2QXA"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("punctuation") << "K7M2Q!"
                                 << "";
}

void RelayTablesTest::readingCodes() {
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QCOMPARE(tables::readCode(typed).value_or(QString()), code);
}

void RelayTablesTest::codesHandedOut() {
    // Every value of 30 bits has its own code and reads back as itself.
    for (const quint32 v : {0u, 1u, 31u, 32u, 123456789u, (1u << 30) - 1}) {
        const QString code = tables::codeFor(v);
        QCOMPARE(code.size(), tables::kCodeLength);
        QCOMPARE(tables::readCode(code.toLower()).value_or(QString()), code);
    }
    QCOMPARE(tables::codeFor((1u << 30) - 1), QStringLiteral("ZZZZZZ"));
    // The relay hands out a different code and room for every table.
    RelayLimits limits;
    limits.maxTablesPerAddress = 0;
    Net net(limits);
    std::set<QString> codes;
    std::set<int> rooms;
    for (int i = 0; i < 300; ++i) {
        const auto [code, room] = net.open(peer(i, 1 + i / 30));
        QVERIFY(tables::readCode(code).has_value());
        QVERIFY(tables::isTableRoom(room));
        codes.insert(code);
        rooms.insert(room);
    }
    QCOMPARE(codes.size(), size_t(300));
    QCOMPARE(rooms.size(), size_t(300));
    QCOMPARE(net.core.tableCount(), 302);
}

void RelayTablesTest::joiningByCode_data() {
    QTest::addColumn<QString>("how"); // exact, typed, wrong, malformed, room only, other room
    QTest::addColumn<bool>("joins");
    QTest::addColumn<QString>("told");
    QTest::newRow("the code as shown") << "exact" << true << "";
    QTest::newRow("the code as typed") << "typed" << true << "";
    QTest::newRow("a wrong code") << "wrong" << false << "There is no table";
    QTest::newRow("not a code") << "malformed" << false << "is not a table code";
    QTest::newRow("the room number without the code") << "room only" << false << "not a table code";
    QTest::newRow("the code of another table") << "other room" << false << "There is no table";
}

void RelayTablesTest::joiningByCode() {
    QFETCH(QString, how);
    QFETCH(bool, joins);
    QFETCH(QString, told);
    Net net;
    const QString ann = peer(1), bob = peer(2);
    const auto [code, room] = net.open(ann);
    const auto [otherCode, otherRoom] = net.open(peer(3));
    net.enter(ann, code, room, 0, QStringLiteral("Ann"));
    net.send(bob, userLine(50, 1, QStringLiteral("Bob")) + roomLine(50));

    QString typed = how == "exact"        ? code
                    : how == "typed"      ? code.toLower().insert(3, u'-')
                    : how == "wrong"      ? (code == "ZZZZZZ" ? "ZZZZZY" : "ZZZZZZ")
                    : how == "malformed"  ? "HELLO!"
                    : how == "other room" ? otherCode
                                          : "";
    // Asked for by code, the table's room comes back; then the user line enters it.
    net.send(bob, "<R>31</R>" + AddS(typed, u'C').toUtf8() + "\n");
    const QStringList found = net.take(bob, tables::kFound);
    QCOMPARE(found.size(), how == "exact" || how == "typed" || how == "other room" ? 1 : 0);
    net.take(bob, tables::kRefused);
    net.enter(bob, typed, room, 1, QStringLiteral("Bob"));
    QCOMPARE(net.roomOf(bob), joins ? room : 50);
    QCOMPARE(net.core.table(room)->clients, joins ? 2 : 1);
    const QString refusal = net.refusal(bob);
    if (told.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(told), qPrintable(refusal));
}

void RelayTablesTest::linesNeverCrossTables() {
    // Three tables of four and two clients in room 50, everyone talking at once: each client
    // hears the lines of its own table's others, once, and nothing else.
    Net net;
    struct Seat {
        QString who;
        int room;
    };
    std::vector<Seat> all;
    for (int t = 0; t < 3; ++t) {
        const QString opener = peer(10 * t, t + 1);
        const auto [code, room] = net.open(opener);
        for (int s = 0; s < 4; ++s) {
            const QString who = peer(10 * t + s, t + 1);
            net.enter(who, code, room, s);
            QCOMPARE(net.roomOf(who), room);
            all.push_back({who, room});
        }
    }
    for (int i = 0; i < 2; ++i) {
        const QString who = peer(90 + i, 9);
        net.send(who, userLine(50, i, who) + roomLine(50));
        all.push_back({who, 50});
    }
    for (const Seat &s : all)
        net.take(s.who, 1);
    for (int round = 0; round < 3; ++round) {
        for (const Seat &s : all)
            net.send(s.who, message(s.who + QString::number(round), s.room));
        // A line naming another table than its sender's reaches nobody.
        net.send(all[0].who, message(QStringLiteral("astray"), all[5].room));
        net.wait(300);
        for (const Seat &s : all)
            net.send(s.who);
    }
    for (const Seat &s : all) {
        QStringList expected, got;
        for (const Seat &o : all)
            if (o.room == s.room && o.who != s.who)
                for (int round = 0; round < 3; ++round)
                    expected << o.who + QString::number(round);
        for (const QString &line : net.take(s.who, 1)) {
            QCOMPARE(GetI(line, u'#'), s.room);
            got << GetS(line, u'M');
        }
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
    }
    QCOMPARE(net.core.stats().crossLines, quint64(3));
}

void RelayTablesTest::claimedSeats_data() {
    QTest::addColumn<QString>("before"); // what happens to Ann (Blue) before Bob asks
    QTest::addColumn<int>("bobFrom");    // Bob's seat before he asks for Blue (-1: a newcomer)
    QTest::addColumn<bool>("annStandsIn");
    QTest::addColumn<bool>("takes");
    QTest::newRow("held: a newcomer watches") << "" << -1 << false << false;
    QTest::newRow("held: a player stays at his seat") << "" << 2 << false << false;
    QTest::newRow("Ann left") << "leaves" << -1 << false << true;
    QTest::newRow("Ann went silent") << "expires" << 2 << false << true;
    QTest::newRow("Ann says it again") << "again" << -1 << false << false;
    QTest::newRow("a computer stands in: gives it back") << "" << -1 << true << true;
    QTest::newRow("Ann's program started again") << "restarts" << -1 << false << false;
    QTest::newRow("another Ann at her address") << "twin" << -1 << false << false;
}

void RelayTablesTest::claimedSeats() {
    QFETCH(QString, before);
    QFETCH(int, bobFrom);
    QFETCH(bool, annStandsIn);
    QFETCH(bool, takes);
    Net net;
    const QString ann = peer(1), bob = peer(2), eve = peer(3);
    const auto [code, room] = net.open(ann);
    net.enter(ann, code, room, 1, QStringLiteral("Ann"), annStandsIn);
    net.enter(eve, code, room, -1, QStringLiteral("Eve")); // a spectator
    if (bobFrom >= 0) net.enter(bob, code, room, bobFrom, QStringLiteral("Bob"));
    QCOMPARE(net.seatOf(ann), 1);
    if (before == "leaves") net.send(ann, userLine(-1, 1, QStringLiteral("Ann")));
    if (before == "again") net.enter(ann, code, room, 1, QStringLiteral("Ann"));
    if (before == "restarts" || before == "twin") {
        // The same name from the same address, on a new port, while the old one is still known:
        // quiet for seconds (its program was killed), or polling still (somebody else).
        if (before == "restarts") net.wait(3500);
        const QString again = peer(11);
        net.enter(again, code, room, 1, QStringLiteral("Ann"));
        QCOMPARE(net.seatOf(again), before == "restarts" ? 1 : -1);
        QCOMPARE(net.refusal(again),
                 before == "restarts" ? QString() : QStringLiteral("Blue is taken by Ann"));
        QCOMPARE(net.seatOf(ann), before == "restarts" ? -1 : 1);
    }
    if (before == "expires") {
        for (int i = 0; i < 7; ++i) {
            net.wait(5000);
            net.send(bob);
            net.send(eve);
        }
        QVERIFY(!net.core.client(ann));
    }
    net.enter(bob, code, room, 1, QStringLiteral("Bob"));
    QCOMPARE(net.roomOf(bob), room); // at the table either way: spectators are welcome
    QCOMPARE(net.seatOf(bob), takes ? 1 : bobFrom);
    QCOMPARE(net.refusal(bob), takes ? QString() : QStringLiteral("Blue is taken by Ann"));
    if (annStandsIn) {
        QCOMPARE(net.seatOf(ann), -1);
        net.send(ann); // told at its next poll
        QCOMPARE(net.refusal(ann), QStringLiteral("Blue is taken by Bob"));
    }
    QCOMPARE(net.core.table(room)->players, 1 + (bobFrom >= 0 && !takes ? 1 : 0));
    // The rooms hold no seats: the previous version never says when it changes seats.
    net.send(peer(7), userLine(50, 1, QStringLiteral("Cy")) + roomLine(50));
    net.send(peer(8), userLine(50, 1, QStringLiteral("Di")) + roomLine(50));
    QCOMPARE(net.seatOf(peer(8)), 1);
    QCOMPARE(net.refusal(peer(8)), QString());
}

void RelayTablesTest::limits_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("allowed"); // clients (or tables) let in before the one refused
    QTest::addColumn<QString>("told");
    QTest::newRow("clients per address") << "per address" << 3 << "";
    QTest::newRow("clients in all") << "clients" << 5 << "";
    QTest::newRow("spectators at a table") << "spectators" << 2 << "it has 2 spectators";
    QTest::newRow("a table that takes no spectators") << "none" << 0 << "takes no spectators";
    QTest::newRow("clients of a room") << "room" << 6 << "Room 51 is full.";
    QTest::newRow("tables per address") << "tables per address" << 2 << "opened 2 tables";
    QTest::newRow("tables in all") << "tables" << 3 << "no room for another table";
}

void RelayTablesTest::limits() {
    QFETCH(QString, limit);
    QFETCH(int, allowed);
    QFETCH(QString, told);
    RelayLimits limits;
    limits.maxClientsPerAddress = limit == "per address" ? 3 : 0;
    limits.maxClients = limit == "clients" ? 5 : 1000;
    limits.maxSpectators = 2;
    limits.maxTablesPerAddress = limit == "tables per address" ? 2 : 0;
    limits.maxTables = limit == "tables" ? 3 : 1000;
    Net net(limits);
    if (limit == "per address" || limit == "clients") {
        for (int i = 0; i <= allowed; ++i)
            net.send(peer(i), userLine(50, 5, QStringLiteral("x")) + roomLine(50));
        QCOMPARE(net.core.clientCount(), allowed);
        QVERIFY(!net.core.client(peer(allowed)));
        // Another address still comes in under its own bound; the total bound holds for all.
        net.send(peer(0, 2), userLine(50, 5, QStringLiteral("y")) + roomLine(50));
        QCOMPARE(net.core.clientCount(), limit == "clients" ? allowed : allowed + 1);
        return;
    }
    if (limit == "room") {
        for (int i = 0; i <= allowed; ++i)
            net.send(peer(i, 1 + i), userLine(51, 5, QStringLiteral("x")) + roomLine(51));
        QCOMPARE(net.core.roomCount(51), allowed);
        QCOMPARE(net.refusal(peer(allowed, 1 + allowed)), told);
        return;
    }
    if (limit.startsWith("tables")) {
        for (int i = 0; i <= allowed; ++i) {
            const auto [code, room] = net.open(peer(i));
            QCOMPARE(code.isEmpty(), i == allowed);
        }
        QVERIFY(net.refusal(peer(allowed)).contains(told));
        return;
    }
    const QString host = peer(0);
    net.send(host, userLine(50, 0, QStringLiteral("Host")) + roomLine(50));
    net.send(host, limit == "none" ? "<R>30</R><V>0</V>\n" : "<R>30</R>\n");
    const QStringList found = net.take(host, tables::kFound);
    QCOMPARE(found.size(), 1);
    const QString code = GetS(found[0], u'C');
    const int room = GetI(found[0], u'#');
    net.enter(host, code, room, 0);
    for (int i = 1; i <= allowed + 1; ++i)
        net.enter(peer(i, 1 + i), code, room, -1);
    const QString last = peer(allowed + 1, allowed + 2);
    QCOMPARE(net.core.table(room)->spectators, allowed);
    QCOMPARE(net.roomOf(last), 0); // it stays where it was: nowhere yet
    QVERIFY2(net.refusal(last).contains(told), qPrintable(told));
    // Players are not spectators: a free seat still takes one.
    net.enter(last, code, room, 2);
    QCOMPARE(net.roomOf(last), room);
}

void RelayTablesTest::wrongCodesAreSlowedDown() {
    RelayLimits limits;
    limits.wrongCodesPerMinute = 3;
    Net net(limits);
    const auto [code, room] = net.open(peer(1, 1));
    const QString guesser = peer(2, 2), sameAddress = peer(3, 2), elsewhere = peer(4, 3);
    const auto ask = [&](const QString &who, const QString &c) {
        net.send(who, "<R>31</R>" + AddS(c, u'C').toUtf8() + "\n");
        const bool found = !net.take(who, tables::kFound).isEmpty();
        return found ? QStringLiteral("found") : net.refusal(who);
    };
    for (const char *wrong : {"AAAAAA", "BBBBBB", "CCCCCC"})
        QVERIFY(ask(guesser, wrong).startsWith("There is no table"));
    // The budget is spent: even the right code is not looked at, from any port of the address.
    QCOMPARE(ask(guesser, code),
             QStringLiteral("Too many wrong codes from your address: try again in 20 s."));
    QVERIFY(ask(sameAddress, code).startsWith("Too many wrong codes"));
    net.enter(sameAddress, code, room, 0);
    QCOMPARE(net.roomOf(sameAddress), 0);
    QCOMPARE(ask(elsewhere, code), QStringLiteral("found"));
    // One more try per 20 s.
    net.wait(20000);
    QCOMPARE(ask(guesser, code), QStringLiteral("found"));
    QVERIFY(ask(guesser, "DDDDDD").startsWith("There is no table"));
    QVERIFY(ask(guesser, code).startsWith("Too many wrong codes"));
    QCOMPARE(net.core.stats().wrongCodes, quint64(4));
}

void RelayTablesTest::emptyTablesAreForgotten() {
    RelayLimits limits;
    limits.tableIdleMs = 60000;
    Net net(limits);
    const QString ann = peer(1), bob = peer(2);
    const auto [code, room] = net.open(ann);
    const auto [unused, unusedRoom] = net.open(bob);
    net.enter(ann, code, room, 0);
    // Polls keep Ann; the table she sits at stays, the one nobody came to goes.
    for (int i = 0; i < 13; ++i) {
        net.wait(5000);
        net.send(ann);
        net.send(bob);
    }
    QVERIFY(net.core.table(room));
    QVERIFY(!net.core.table(unusedRoom));
    QVERIFY(!net.core.roomOfCode(unused));
    // Empty once Ann leaves, forgotten a minute later, never earlier; the rooms stay.
    net.send(ann, userLine(-1, 0, ann));
    net.wait(59000);
    QVERIFY(net.core.table(room));
    net.wait(2000);
    QVERIFY(!net.core.table(room));
    QVERIFY(net.core.table(50) && net.core.table(51));
    net.enter(bob, code, room, 0);
    QVERIFY(net.refusal(bob).startsWith("There is no table"));
    QCOMPARE(net.core.stats().tablesForgotten, quint64(2));
}

void RelayTablesTest::lobby() {
    Net net;
    const QString ann = peer(1), bob = peer(2), cy = peer(3);
    const auto [open, openRoom] = net.open(ann, QStringLiteral("Ann's table"));
    const auto [secret, secretRoom] = net.open(bob);
    net.enter(ann, open, openRoom, 0);
    net.enter(cy, open, openRoom, 2);
    net.enter(bob, secret, secretRoom, 0);
    net.send(ann, "<R>33</R><G>4 players, rivalry</G>\n<R>21</R><#>" +
                      QByteArray::number(openRoom) + "</#>\n");
    const auto list = [&] {
        net.send(bob, "<R>34</R>\n");
        const QStringList end = net.take(bob, tables::kListEnd);
        const QStringList entries = net.take(bob, tables::kListed);
        if (end.size() != 1 || GetI(end[0], u'U') != entries.size()) return QStringList{"bad end"};
        QStringList shown;
        for (const QString &e : entries)
            shown << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(GetS(e, u'C'), GetS(e, u'P'), GetS(e, u'G'))
                         .arg(GetI(e, u'#'))
                         .arg(GetI(e, u'U'))
                         .arg(GetI(e, u'F'))
                         .arg(GetI(e, u'Z'));
        return shown;
    };
    QCOMPARE(list(), QStringList({"|Room 50||50|0|4|0", "|Room 51||51|0|4|0",
                                  QStringLiteral("%1|Ann's table|4 players, rivalry|%2|2|2|1")
                                      .arg(open)
                                      .arg(openRoom)}));
    // Made private, it leaves the list; the game's end is told by news too.
    net.send(ann, "<R>33</R><Z>0</Z><O>0</O>\n");
    QCOMPARE(list().size(), 2);
    net.send(bob, "<R>33</R><P>Bob's</P>\n");
    QCOMPARE(list().last(), QStringLiteral("%1|Bob's||%2|1|3|0").arg(secret).arg(secretRoom));
    // A newcomer that asks in its first datagram gets the list once it shows it reads what is
    // sent to its address: a forged address never earns more than the small acknowledgement.
    const QString newcomer = peer(9, 9);
    net.send(newcomer, "<R>34</R>\n");
    QVERIFY(net.take(newcomer, tables::kListed).isEmpty());
    net.send(newcomer);
    QCOMPARE(net.take(newcomer, tables::kListed).size(), 3);
}

void RelayTablesTest::tablesComeBackAfterARestart() {
    // A relay started again knows no table; in its first seconds, clients that come back with a
    // table's code and room bring the table back. Later, a code it does not know is wrong.
    RelayLimits limits;
    limits.rejoinWindowMs = 10000;
    Net net(limits);
    net.enter(peer(1), QStringLiteral("K7M2QX"), 4321, 0);
    net.enter(peer(2), QStringLiteral("K7M2QX"), 4321, 1);
    QCOMPARE(net.roomOf(peer(1)), 4321);
    QCOMPARE(net.core.table(4321)->players, 2);
    net.send(peer(1), message(QStringLiteral("back"), 4321));
    net.wait(300);
    net.send(peer(2));
    QCOMPARE(net.take(peer(2), 1).size(), 1);
    net.wait(10000);
    net.enter(peer(3), QStringLiteral("Q4RT9Z"), 4322, 0);
    QCOMPARE(net.roomOf(peer(3)), 0);
    QVERIFY(net.refusal(peer(3)).startsWith("There is no table"));
}

void RelayTablesTest::linesBeforeAnAnnouncementKeepTheirPlace() {
    // A client the relay does not know (started again, or the relay was) sends the lines it had
    // queued, its announcement, and lines queued after it, in one batch: they reach the room in
    // that order, at a table as in a room.
    Net net;
    const auto [code, room] = net.open(peer(1));
    net.enter(peer(1), code, room, 0);
    net.send(peer(2), userLine(50, 0, QStringLiteral("Bo")) + roomLine(50));
    for (const auto &[who, at, c] :
         {std::tuple{peer(3), 50, QString()}, std::tuple{peer(4), room, code}}) {
        net.send(who, message(QStringLiteral("before"), at) + userLine(at, 1, who, c) +
                          roomLine(at) + message(QStringLiteral("after"), at));
        const QString listener = at == 50 ? peer(2) : peer(1);
        net.send(listener);
        QStringList got;
        for (const QString &line : net.take(listener, 1))
            got << GetS(line, u'M');
        QCOMPARE(got, QStringList({"before", "after"}));
    }
}

QTEST_GUILESS_MAIN(RelayTablesTest)
#include "tst_relaytables.moc"
