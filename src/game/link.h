#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

// The client's side of the relay protocol, without a socket or a widget: it is fed the datagram
// (if any) that each 250 ms tick received, and hands out the datagrams to send, the message lines
// to apply and the room the selector must show. The window only moves bytes.
namespace omens {

class RelayLink {
public:
    // Who this client is, read whenever a user line is built or a line is sent.
    struct Client {
        QString ident;    // sIdent, e.g. Omens0
        QString seatName; // the name of the seat shown (empty while handing out a harvest)
        int seat = 0;
        int clientCode = 1400;
        bool online = true;
        // A computer that stands in for a person: at a table, the seat goes back to the person.
        bool standIn = false;
    };

    std::function<Client()> client;
    std::function<void(const QByteArray &datagram)> transmit;
    // A message line (any code but 0, 5 and 15) for the game commands. May throw: the error is
    // logged and the next line is applied.
    std::function<void(const QString &line)> dispatchMessage;
    // The room selector must show this entry (0 for room 50, 1 for room 51).
    std::function<void(int index)> showRoomEntry;
    std::function<void(const QString &message)> logException;
    // The relay did not know this client (it asked it to announce itself) or the client moved
    // to another room: what the room did meanwhile never reached it, and it should catch up.
    std::function<void()> rejoined;
    // A line could not be queued: the queue is full (the relay has taken nothing for long).
    std::function<void(const QString &line)> queueFull;
    // A line was queued: the owner may poll now rather than at the next tick.
    std::function<void()> lineQueued;
    // The relay's answers about tables (codes 32, 35, 36, 37; see game/tables.h).
    std::function<void(const QString &line)> tableNews;

    // Largest batch sent in one datagram; with the poll line the datagram stays within 8192
    // bytes. Lines beyond it wait for the next batch.
    static constexpr int kMaxQueue = 8162;
    // Most text waiting for the relay; a line that does not fit is refused and reported.
    static constexpr int kMaxBacklog = 256 * 1024;
    // Most unparsed text kept between datagrams.
    static constexpr int kMaxBuffer = 4 * 8192;

    explicit RelayLink(int room = 50);

    // Queues (codes other than 0), or polls (code 0). Codes 5 and 51 build a user line; 51 is
    // the leave announcement, room -1.
    void Send(int code, const QString &text = QString());
    // One tick of the poll timer, after the window received at most one datagram (or an error).
    void tick(const std::optional<QByteArray> &datagram, const QString &receiveError = {});
    // The receive step alone: parses the datagram's complete lines.
    void udpChatReceive(const std::optional<QByteArray> &datagram, const QString &error = {});
    void Parse(const QString &line);
    void DoUser(const QString &line);
    // The user picked an entry of the room selector.
    void chooseRoomEntry(int index);
    void cmbRoomClick();
    // Shutdown: drop what waits, announce leaving and poll once more.
    void leave();
    // Our lines that the relay passes on after the line now being read: those not yet
    // acknowledged, and the batch whose acknowledgement came in the datagram being read when
    // the line came before that batch. The relay says how many of the lines after the
    // acknowledgement came before it (B); a relay that does not say sends only earlier ones.
    QByteArray linesAfterThoseRead() const {
        return m_linesBeforeAck < 0 || m_lineInDatagram < m_linesBeforeAck
                   ? m_ackedInDatagram + sOUT
                   : sOUT;
    }

    // A fresh start: nothing queued, no batch sent, K 0 and the marker of a client that has
    // read nothing yet.
    void restart();

    // The tag that makes a message line of ours one of a kind: who sent it (a name drawn at
    // random for this client) and its number among the lines it sent, as "<G>name.n</G>". Old
    // readers skip the tag. A reader applies a sender's lines in the order they were sent and
    // each once: one that comes again, or after a later one of the same sender, is left alone.
    QString stampTag();
    // The sender name of our lines (tests name it; by default it is drawn at random).
    void setSender(const QString &name) { m_sender = name; }
    const QString &sender() const { return m_sender; }
    // The relay's number of the last line read from it in order, once it numbers its lines.
    std::optional<quint64> linesRead() const { return m_lineRead; }
    // Message lines left alone because they had been read already.
    int repeatsSkipped() const { return m_repeatsSkipped; }
    // The owner reads every datagram as it comes and sends lines between ticks: the polls say so,
    // and a relay that understands keeps a poll of ours held meanwhile.
    void setReadsOnArrival(bool on) { m_readsOnArrival = on; }
    // The room to join (50 or 51), before the first tick.
    void setRoom(int room);
    // The table to join (its code and room number), before the first tick.
    void setTable(const QString &code, int room);
    // Goes to the table of this code and room number as a room change goes to a room: a user
    // line naming both and a room line.
    void enterTable(const QString &code, int room);
    // The code of the table this client is at; empty in the rooms 50 and 51.
    const QString &tableCode() const { return m_tableCode; }

    // What waits for the relay's acknowledgement, lines ended by a line feed.
    const QByteArray &queued() const { return sOUT; }
    // Lines wait and no batch is on its way: a poll now would carry them as a new batch.
    bool batchDue() const { return !sOUT.isEmpty() && iSent == 0 && who().online; }
    // Forgets what waits (tests use it to look at what one action queues).
    void dropQueued() {
        sOUT.clear();
        iSent = 0;
    }
    int sentLength() const { return iSent; }
    int kCount() const { return iKCount; }
    int mismatchedReplies() const { return iKPong; }
    int queuedAtRelay() const { return iQCount; }
    const QString &marker() const { return sServer; }
    const QByteArray &unparsed() const { return sINn; }
    int room() const { return iChatRoom; }
    const QString &roomTag() const { return sRoomTag; }
    const QString &identTag() const { return sETag; }
    const QString &nameTag() const { return sNTag; }
    int shownRoomEntry() const { return roomEntry; }

private:
    // Transport state (named as the protocol's documents name it).
    QByteArray sOUT; // lines waiting for acknowledgement, each ended by a line feed
    int iSent = 0;   // length of sOUT when last sent
    int iKCount = 0;
    int iKPing = 0; // polls in a row that carried nothing new
    int iKPong = 0; // replies in a row whose K did not match
    int iPing = 0;
    int iReTry = 0;
    int iQCount = 0;
    QString sServer = QStringLiteral("10");
    QByteArray sINn; // received text not yet parsed
    int iChatRoom = 50;
    QString sRoomTag;
    QString m_tableCode;
    QString sETag;
    QString sNTag;
    bool roomSelectorArmed = false;
    int roomEntry = 0; // the selector's current entry

    qsizetype batchCap() const;
    QString readTag() const;
    bool firstTime(const QString &line);

    void queue(int code, const QString &text);
    bool announce();
    qsizetype nextBatchLength() const;
    void poll();
    void userLine(int code);
    void replyLine(const QString &line);
    void countMismatch();
    void parseGuarded(const QByteArray &line);
    Client who() const;
    QByteArray buildUserLine(int code) const;

    bool m_unknownToRelay = false; // the last reply asked us to announce ourselves
    QByteArray m_ackedInDatagram;  // the batch acknowledged by the datagram being read
    int m_linesBeforeAck = -1;     // how many of its lines came before that batch; -1 all
    int m_lineInDatagram = 0;      // the line being read, counted after the reply line

    // A relay that numbers the lines it sends says in its reply line (S) how many came before
    // the first one of the datagram; we skip those read already and say in every poll (A) up
    // to which one we have read.
    std::optional<quint64> m_lineRead;
    std::optional<quint64> m_nextLine; // the number of the next line of the datagram being read
    int m_repeatsSkipped = 0;
    int m_forgetSigns = 0; // replies in a row that asked us to announce ourselves

    bool m_readsOnArrival = false;

    QString m_sender;
    quint64 m_stamped = 0;
    // The last line number read from each sender, for the most recent senders.
    QHash<QString, quint64> m_heard;
    std::deque<QString> m_heardOrder;
    static constexpr int kSendersKept = 256;
};

} // namespace omens
