/*
 * RelayLink keeps the client side of the relay's line protocol: outgoing lines pile up in sOUT and
 * go out whole before a poll line that carries the counter K and the relay's marker. Incoming text
 * is split at line feeds and each line is parsed under a guard. Send routes code 0 to poll, codes
 * 5 and 51 to userLine, and any other code to queue. tick runs once per poll interval: it reads,
 * counts silent ticks in iReTry, arms the room selector on its first call, and polls when iPing
 * has fallen below 1. replyLine removes the bytes the relay acknowledged, and room changes go
 * through cmbRoomClick as a user line followed by a code 25 room line.
 */
#include "link.h"

#include "relay/tagged.h"
#include "util/text.h"

#include <exception>

namespace omens {

// roomEntry is the selector index: room 50 is entry 0 and room 51 is entry 1.
RelayLink::RelayLink(int room) : iChatRoom(room) {
    sRoomTag = cutChars(AddI(iChatRoom, u'#'), 10);
    roomEntry = iChatRoom - 50;
}

RelayLink::Client RelayLink::who() const {
    return client ? client() : Client{};
}

void RelayLink::Send(int code, const QString &text) {
    // While offline, nothing is queued or polled.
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
    sOUT += (AddI(code, u'R') + text).toUtf8() + '\n';
}

void RelayLink::poll() {
    iPing = 1;
    qsizetype n = sOUT.size();
    // The buffer is cut to kMaxQueue bytes and gets a line feed if the cut split a line, so the
    // relay still receives whole lines.
    if (n > kMaxQueue) {
        sOUT.truncate(kMaxQueue);
        if (sOUT.at(kMaxQueue - 1) != '\n') sOUT += '\n';
        n = sOUT.size();
    }
    // A poll with nothing new (an empty buffer, or the same n bytes again) counts towards the
    // limit; on the sixth such poll in a row, the unacknowledged buffer is dropped.
    if (n == 0 || n == iSent) {
        if (++iKPing > 5) {
            sOUT.clear();
            n = 0;
            iKPing = 0;
        }
    } else {
        iKPing = 0;
        // K advances only when new bytes go, wrapping from 9 to 0, so a repeat of the same bytes
        // goes under the same K that replyLine compares with the relay's answer.
        iKCount = iKCount == 9 ? 0 : iKCount + 1;
    }
    // replyLine removes exactly these leading bytes once the relay answers with this K.
    iSent = int(n);
    const QString pollLine = AddS(QStringLiteral("0"), u'R') + AddI(iKCount, u'K') +
                             AddS(sServer, u'L') + QStringLiteral("\r\n");
    if (transmit) transmit(sOUT + pollLine.toUtf8());
}

void RelayLink::userLine(int code) {
    const Client c = who();
    const int room = code == 51 ? -1 : iChatRoom;
    sETag = cutChars(AddS(c.ident, u'E'), 16);
    sNTag = cutChars(AddS(c.seatName, u'N'), 27);
    const QString line = sETag + sNTag + QStringLiteral("<I>") + QString::number(c.seat) +
                         QStringLiteral("|0</I>") + AddI(room, u'#') + AddI(-1, u'W') +
                         AddI(c.clientCode, u'T');
    DoUser(line);
    queue(5, line);
}

void RelayLink::tick(const std::optional<QByteArray> &datagram, const QString &receiveError) {
    --iPing;
    udpChatReceive(datagram, receiveError);
    // Parse zeroes iReTry, so this counts ticks in which no line arrived.
    if (iReTry > 60) {
        // A relay silent for about 15 s: forget its marker and what waits for it.
        iReTry = 0;
        sServer = QStringLiteral("10");
        sOUT.clear();
        iSent = 0;
    } else {
        ++iReTry;
    }
    // On the first tick only, cmbRoomClick runs and sends a room change only if the selector names
    // a room other than iChatRoom.
    if (!roomSelectorArmed) {
        roomSelectorArmed = true;
        roomEntry = iChatRoom - 50;
        if (showRoomEntry) showRoomEntry(roomEntry);
        cmbRoomClick();
    }
    if (iPing < 1) Send(0);
}

void RelayLink::udpChatReceive(const std::optional<QByteArray> &datagram, const QString &error) {
    if (!error.isEmpty() && logException)
        logException(QStringLiteral("TfrmChat.udpChatReceive Exception: ") + error);
    if (!error.isEmpty() || !datagram || datagram->isEmpty()) return;
    const qsizetype lf = datagram->indexOf('\n');
    if (lf >= 0) {
        sINn += datagram->mid(lf + 1);
        parseGuarded(datagram->left(lf));
    }
    // No relay line is longer than a datagram; text that piles up without a line feed is
    // garbage, and is dropped rather than kept without end.
    if (sINn.size() > kMaxBuffer && !sINn.contains('\n')) sINn.clear();
    // Each complete line is taken off the front and parsed; a tail with no line feed waits for the
    // next datagram.
    for (qsizetype at = sINn.indexOf('\n'); at >= 0; at = sINn.indexOf('\n')) {
        const QByteArray line = sINn.left(at);
        sINn.remove(0, at + 1);
        parseGuarded(line);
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
    } else if (dispatchMessage) {
        dispatchMessage(line);
    }
}

void RelayLink::countMismatch() {
    // The fourth mismatch in a row drops the buffer and the count of bytes sent.
    if (++iKPong > 3) {
        iSent = 0;
        sOUT.clear();
        iKPong = 0;
    }
}

void RelayLink::replyLine(const QString &line) {
    const int k = GetI(line, u'K');
    // For example, a poll sent with K 3 carrying 120 bytes, answered with K 3: those 120 bytes go,
    // and any lines queued since make iPing 1.
    if (k == iKCount) {
        if (iSent > 0) sOUT.remove(0, iSent);
        iSent = 0;
        iKPong = 0;
        if (!sOUT.isEmpty()) iPing = 1;
    } else {
        countMismatch();
    }
    // iKCount wraps from 9 to 0, so it never equals 10 and this answer always counts a mismatch as
    // well.
    if (k == 10) {
        // The relay does not know us (any more): announce ourselves again.
        countMismatch();
        Send(5);
        Send(25, AddI(iChatRoom, u'#'));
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
    // Only this client's own user lines move the selector.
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
    Send(5);
    Send(25, sRoomTag);
}

void RelayLink::leave() {
    // The waiting lines are dropped first, so the last poll carries only the leave line.
    sOUT.clear();
    iSent = 0;
    Send(51);
    Send(0);
}

} // namespace omens
