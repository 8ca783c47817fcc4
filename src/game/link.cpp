#include "link.h"

#include "game/tables.h"
#include "game/tagged.h"
#include "game/text.h"

#include <QRandomGenerator>

#include <algorithm>
#include <exception>

namespace omens {

namespace {

// Line numbers this far from the last one read belong to another relay (or to one that has
// forgotten us and numbers afresh): we start counting from there.
constexpr quint64 kOtherNumbering = quint64(1) << 24;

} // namespace

RelayLink::RelayLink(int room) : iChatRoom(room) {
    sRoomTag = cutChars(AddI(iChatRoom, u'#'), 10);
    roomEntry = iChatRoom - 50;
    m_sender = QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
}

QString RelayLink::stampTag() {
    return AddS(m_sender + u'.' + QString::number(++m_stamped), u'G');
}

// Whether a message line is read for the first time: lines without a stamp (from clients that
// do not stamp them) always are.
bool RelayLink::firstTime(const QString &line) {
    const QString stamp = GetS(line, u'G');
    const qsizetype dot = stamp.lastIndexOf(u'.');
    if (dot <= 0) return true;
    bool ok = false;
    const quint64 n = stamp.mid(dot + 1).toULongLong(&ok);
    if (!ok) return true;
    const QString who = stamp.left(dot);
    const auto it = m_heard.find(who);
    if (it != m_heard.end()) {
        if (n <= *it) return false;
        *it = n;
        return true;
    }
    m_heard.insert(who, n);
    m_heardOrder.push_back(who);
    if (m_heardOrder.size() > kSendersKept) {
        m_heard.remove(m_heardOrder.front());
        m_heardOrder.pop_front();
    }
    return true;
}

void RelayLink::restart() {
    iKCount = 0;
    sServer = QStringLiteral("10");
    sOUT.clear();
    iSent = 0;
    iReTry = 0;
    iPing = 0;
    m_lineRead.reset();
}

void RelayLink::setRoom(int room) {
    iChatRoom = room;
    sRoomTag = cutChars(AddI(iChatRoom, u'#'), 10);
    roomEntry = room - 50;
    m_tableCode.clear();
}

void RelayLink::setTable(const QString &code, int room) {
    iChatRoom = room;
    // A table's room number has up to six digits: its tag is longer than a room's.
    sRoomTag = AddI(room, u'#');
    roomEntry = room - 50;
    m_tableCode = code;
}

void RelayLink::enterTable(const QString &code, int room) {
    if (code == m_tableCode && room == iChatRoom) return;
    setTable(code, room);
    Send(5);
    Send(25, sRoomTag);
    if (rejoined) rejoined();
}

RelayLink::Client RelayLink::who() const {
    return client ? client() : Client{};
}

void RelayLink::Send(int code, const QString &text) {
    if (!who().online) return;
    if (code == 0)
        poll();
    else if (code == 5 || code == 51)
        userLine(code);
    else
        queue(code, text);
}

void RelayLink::queue(int code, const QString &text) {
    iPing = 1;
    const QByteArray line = (AddI(code, u'R') + text).toUtf8() + '\n';
    if (sOUT.size() + line.size() > kMaxBacklog) {
        // Nothing is thrown away without a word: the line is refused and the window says so.
        if (queueFull) queueFull(QString::fromUtf8(line.left(line.size() - 1)));
        return;
    }
    sOUT += line;
    if (lineQueued) lineQueued();
}

// The batch the next poll carries: as many whole lines as fit one datagram. A batch sent and
// not yet acknowledged is sent again as it is, under its K; lines queued meanwhile wait for the
// next batch. The relay passes each line on once by telling a repeated batch from a new one and
// by what the client has read: were a grown batch to follow one the relay took but whose
// acknowledgement the client read only after moving on, the relay could not tell which of the
// two the client still holds, and would pass lines on twice.
qsizetype RelayLink::nextBatchLength() const {
    const qsizetype sent = std::min<qsizetype>(iSent, sOUT.size());
    if (sent > 0) return sent;
    const qsizetype cap = batchCap();
    if (sOUT.size() <= cap) return sOUT.size();
    const qsizetype lastLf = sOUT.lastIndexOf('\n', cap - 1);
    return lastLf < 0 ? 0 : lastLf + 1;
}

// The poll line grows by what it says about the lines read; the datagram stays within 8192.
qsizetype RelayLink::batchCap() const {
    return kMaxQueue - readTag().size();
}

// What the poll says of the reading: up to which line (A), and that datagrams are read as they
// come (H).
QString RelayLink::readTag() const {
    QString tag =
        m_lineRead ? QStringLiteral("<A>") + QString::number(*m_lineRead) + QStringLiteral("</A>")
                   : QString();
    if (m_readsOnArrival) tag += QStringLiteral("<H>1</H>");
    return tag;
}

void RelayLink::poll() {
    iPing = 1;
    if (!sOUT.isEmpty() && sOUT.indexOf('\n') >= batchCap()) {
        // A line longer than any datagram can never be sent; it would hold up all behind it.
        const qsizetype lf = sOUT.indexOf('\n');
        if (logException)
            logException(QStringLiteral("RelayLink: a line of %1 bytes is too long to send and "
                                        "was dropped")
                             .arg(lf));
        sOUT.remove(0, lf + 1);
        iSent = 0;
    }
    const qsizetype n = nextBatchLength();
    if (n == 0 || n == iSent) {
        // Unacknowledged lines are resent under the same K until the relay takes them; they
        // are never given up.
        ++iKPing;
    } else {
        iKPing = 0;
        iKCount = iKCount == 9 ? 0 : iKCount + 1;
    }
    iSent = int(n);
    const QString pollLine = AddS(QStringLiteral("0"), u'R') + AddI(iKCount, u'K') +
                             AddS(sServer, u'L') + readTag() + QStringLiteral("\r\n");
    if (transmit) transmit(sOUT.left(n) + pollLine.toUtf8());
}

QByteArray RelayLink::buildUserLine(int code) const {
    const Client c = who();
    const int room = code == 51 ? -1 : iChatRoom;
    const QString eTag = cutChars(AddS(c.ident, u'E'), 16);
    const QString nTag = cutChars(AddS(c.seatName, u'N'), 27);
    // At a table the line names its code too, so that a relay that forgot this client lets it in
    // again; a computer standing in says so.
    const QString table = room == -1 || m_tableCode.isEmpty()
                              ? QString()
                              : AddS(m_tableCode, u'C') + (c.standIn ? AddI(1, u'Y') : QString());
    return (eTag + nTag + QStringLiteral("<I>") + QString::number(c.seat) +
            QStringLiteral("|0</I>") + AddI(room, u'#') + AddI(-1, u'W') +
            AddI(c.clientCode, u'T') + table)
        .toUtf8();
}

void RelayLink::userLine(int code) {
    const Client c = who();
    sETag = cutChars(AddS(c.ident, u'E'), 16);
    sNTag = cutChars(AddS(c.seatName, u'N'), 27);
    const QString line = QString::fromUtf8(buildUserLine(code));
    DoUser(line);
    queue(5, line);
}

// A user line and a room line, unless the queue already holds them unsent to anybody who
// acknowledged them: a relay that keeps asking must not fill the queue with copies.
// Returns whether the batch on its way already carries them: a relay that does not know us
// takes that batch as it is, so it goes on under its K.
bool RelayLink::announce() {
    const QByteArray user = "<R>5</R>" + buildUserLine(5) + '\n';
    const QByteArray room = "<R>25</R>" + AddI(iChatRoom, u'#').toUtf8() + '\n';
    if (const qsizetype at = sOUT.indexOf(user + room); at >= 0)
        return at + user.size() + room.size() <= iSent;
    Send(5);
    Send(25, AddI(iChatRoom, u'#'));
    return false;
}

void RelayLink::tick(const std::optional<QByteArray> &datagram, const QString &receiveError) {
    --iPing;
    udpChatReceive(datagram, receiveError);
    if (iReTry > 60) {
        // About 15 s without a line. Nothing is dropped and the marker stays: it names the last
        // reply read, and a relay that still knows us would otherwise send its last lines again.
        // A relay that has forgotten us says so (K 10) at its first answer, and we announce
        // ourselves and catch up then.
        iReTry = 0;
    } else {
        ++iReTry;
    }
    if (!roomSelectorArmed) {
        roomSelectorArmed = true;
        roomEntry = iChatRoom - 50;
        if (showRoomEntry && tables::isFixedRoom(iChatRoom)) showRoomEntry(roomEntry);
        cmbRoomClick();
    }
    if (iPing < 1) Send(0);
}

void RelayLink::udpChatReceive(const std::optional<QByteArray> &datagram, const QString &error) {
    if (!error.isEmpty() && logException)
        logException(QStringLiteral("TfrmChat.udpChatReceive Exception: ") + error);
    if (!error.isEmpty() || !datagram || datagram->isEmpty()) return;
    m_ackedInDatagram.clear();
    m_linesBeforeAck = -1;
    m_lineInDatagram = 0;
    m_nextLine.reset();
    const qsizetype lf = datagram->indexOf('\n');
    if (lf >= 0) {
        sINn += datagram->mid(lf + 1);
        parseGuarded(datagram->left(lf));
    }
    // No relay line is longer than a datagram; text that piles up without a line feed is
    // garbage, and is dropped rather than kept without end.
    if (sINn.size() > kMaxBuffer && !sINn.contains('\n')) sINn.clear();
    for (qsizetype at = sINn.indexOf('\n'); at >= 0; at = sINn.indexOf('\n')) {
        const QByteArray line = sINn.left(at);
        sINn.remove(0, at + 1);
        bool readBefore = false;
        if (m_nextLine) {
            // Numbered by the relay: a line read before (a datagram that came twice, or late
            // after its lines were sent again) is skipped.
            const quint64 n = (*m_nextLine)++;
            readBefore = m_lineRead && n <= *m_lineRead;
            if (!readBefore) m_lineRead = n;
        }
        if (readBefore) {
            iReTry = 0;
            ++m_repeatsSkipped;
        } else {
            parseGuarded(line);
        }
        ++m_lineInDatagram;
    }
}

void RelayLink::parseGuarded(const QByteArray &line) {
    // A line that cannot be applied must not stop the others or the poll timer.
    try {
        Parse(QString::fromUtf8(line));
    } catch (const std::exception &e) {
        if (logException)
            logException(QStringLiteral("TfrmChat.tmrChatTimer Exception: ") +
                         QString::fromUtf8(e.what()));
    } catch (...) {
        if (logException)
            logException(QStringLiteral("TfrmChat.tmrChatTimer Exception: unknown error"));
    }
}

void RelayLink::Parse(const QString &line) {
    iReTry = 0;
    const int code = GetI(line, u'R');
    if (code == 0) {
        if (!line.isEmpty()) replyLine(line);
    } else if (code == 5 || code == 15) {
        DoUser(line);
    } else if (tableNews && (code == tables::kFound || code == tables::kListed ||
                             code == tables::kRefused || code == tables::kListEnd)) {
        tableNews(line);
    } else if (dispatchMessage) {
        if (firstTime(line))
            dispatchMessage(line);
        else
            ++m_repeatsSkipped;
    }
}

void RelayLink::countMismatch() {
    // A late reply to an earlier batch; the batch stays queued until its own acknowledgement.
    ++iKPong;
}

void RelayLink::replyLine(const QString &line) {
    const int k = GetI(line, u'K');
    if (k == 10 && m_lineRead && ++m_forgetSigns < 2) {
        // A relay that numbers its lines has taken us. One "who are you?" may be an answer to a
        // poll from before, come late or twice; a relay that has really forgotten us answers
        // every poll so, and we announce ourselves at the second.
        return;
    }
    if (k != 10) m_forgetSigns = 0;
    if (k == iKCount) {
        if (iSent > 0) {
            m_ackedInDatagram = sOUT.left(iSent);
            const std::optional<int> before = toIntStrict(GetS(line, u'B'));
            if (before && *before >= 0) m_linesBeforeAck = *before;
            sOUT.remove(0, std::min<qsizetype>(iSent, sOUT.size()));
        }
        iSent = 0;
        iKPong = 0;
        if (!sOUT.isEmpty()) iPing = 1;
    } else {
        countMismatch();
    }
    if (k == 10) {
        // The relay does not know us (any more) and holds no batch of ours: all that waits is
        // new to it, and goes out with our announcement as the next batch. What the room said
        // meanwhile is caught up.
        countMismatch();
        // It numbers what it sends us afresh.
        m_lineRead.reset();
        // Every poll that reaches it before our announcement is answered so; the batch that
        // carries the announcement is not started again for each of them (were it, a poll
        // overtaken on its way would look like a new batch).
        if (!announce()) iSent = 0;
        // Once for each time it forgot us, not for each reply until it has taken the
        // announcement.
        if (!m_unknownToRelay && rejoined) rejoined();
        m_unknownToRelay = true;
    } else {
        m_unknownToRelay = false;
    }
    if (const QString s = GetS(line, u'S'); !s.isEmpty()) {
        bool ok = false;
        const quint64 before = s.toULongLong(&ok);
        if (ok) {
            const bool otherNumbering = !m_lineRead || before > *m_lineRead + kOtherNumbering ||
                                        before + kOtherNumbering < *m_lineRead;
            if (otherNumbering) m_lineRead = before;
            m_nextLine = before + 1;
        }
    }
    const int q = GetI(line, u'Q');
    const QString marker = GetS(line, u'L');
    if (q != iQCount || marker != sServer) {
        if (q > 0) iPing = 1;
        iQCount = q;
        if (!marker.isEmpty()) sServer = cutChars(marker, 4);
    }
}

void RelayLink::DoUser(const QString &line) {
    if (line.isEmpty()) return;
    const Client c = who();
    const QString name = GetS(line, u'N');
    const QString ident = GetS(line, u'E');
    const int room = GetI(line, u'#');
    if (ident != c.ident || name != c.seatName) return;
    // Only the two rooms have selector entries; the leave announcement's -1 names none.
    if ((room == 50 || room == 51) && room != roomEntry + 50) {
        roomEntry = room - 50;
        if (showRoomEntry) showRoomEntry(roomEntry);
        cmbRoomClick();
    }
}

void RelayLink::chooseRoomEntry(int index) {
    roomEntry = index;
    cmbRoomClick();
}

void RelayLink::cmbRoomClick() {
    if (!roomSelectorArmed) return;
    const int room = roomEntry + 50;
    if (room == iChatRoom) return;
    iChatRoom = room;
    sRoomTag = cutChars(AddI(room, u'#'), 10);
    m_tableCode.clear();
    Send(5);
    Send(25, sRoomTag);
    if (rejoined) rejoined();
}

void RelayLink::leave() {
    sOUT.clear();
    iSent = 0;
    Send(51);
    Send(0);
}

} // namespace omens
