// Game commands: submitting one to the room, and filtering and applying received ones.
#include "client/frmchat.h"

#include "game/tagged.h"
#include "game/text.h"
#include "game/tokens.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace omens {

namespace {

// How long a dealer that comes back waits for the players' own requests before it sends the
// current board and cards by itself.
constexpr int kDealerCatchUpMs = 3000;

// The slots (kind 'c') or pieces (kind 'b') that our own lines on their way set: those of
// whole tables we sent on request (snapshots), and those of the rest (moves).
struct OwnKeys {
    QSet<int> moves;
    QSet<int> snapshots;
};

QSet<int> keysOf(QString list) {
    QSet<int> keys;
    while (!list.isEmpty()) {
        QString item = CutItem(list);
        keys.insert(CutInt(item));
    }
    return keys;
}

OwnKeys keysSetByOwnLines(const QByteArray &lines, QChar kind,
                          const QSet<QByteArray> &snapshotLines) {
    OwnKeys own;
    for (const QByteArray &raw : lines.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (GetI(line, u'R') != 1) continue;
        const QString text = GetS(line, u'M');
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = text.indexOf(u']');
        if (open < 0 || open + 1 >= close) continue;
        QString rest = text.mid(open + 1, close - open - 1).toLower();
        if (rest.at(0) != kind) continue;
        CutWord(rest);
        (snapshotLines.contains(raw) ? own.snapshots : own.moves).unite(keysOf(rest));
    }
    return own;
}

// Marks the dealer's answer to another client for as long as it is being given.
class Answering {
public:
    explicit Answering(bool &flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~Answering() { m_flag = m_before; }
    Answering(const Answering &) = delete;
    Answering &operator=(const Answering &) = delete;

private:
    bool &m_flag;
    bool m_before;
};

// The list without the entries whose key is in keys.
QString withoutKeys(const QString &list, const QSet<int> &keys) {
    if (keys.isEmpty()) return list;
    QString rest = list, kept;
    while (!rest.isEmpty()) {
        const QString item = CutItem(rest);
        QString key = item;
        if (!keys.contains(CutInt(key))) kept += item + u',';
    }
    return kept;
}

} // namespace

void TfrmChat::Submit(const QString &text) {
    const QString command = trimControl(text);
    if (command.isEmpty()) return;
    const QString line = cutChars(link.sETag + link.sRoomTag, 26) + AddI(0, u'F') +
                         AddS(GroomMessage(command), u'M');
    Send(1, line);
    emit submitted(command);
}

void TfrmChat::DoMessage(const QString &line) {
    if (GetS(line, u'#').isEmpty()) return;
    const int room = GetI(line, u'#');
    QString text = GetS(line, u'M');
    if (room != link.iChatRoom) return;
    emit commandReceived(text);
    if (text == sPrior1) return;

    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (open >= 0 && open + 1 < close) {
        const QString received = text.mid(open + 1, close - open - 1);
        QString rest = received.toLower();
        // The command is its first letter; an inner text that starts with a separator ("[,x]")
        // has no word, and no letter of a command either.
        const QChar letter = rest.isEmpty() ? QChar() : rest.at(0);
        CutWord(rest);
        switch (letter.unicode()) {
        case u'a':
            if (state.bDealer) {
                // Any number re-broadcasts the tables; only 2 and 3 replay a history entry.
                const int n = toIntOrThrow(rest);
                text.clear();
                const Answering answering(bAnswering);
                ++iAsksAnswered;
                RefreshBoard(n);
            }
            break;
        case u'b':
        case u'c':
            applyReceivedList(letter, rest);
            break;
        case u'h':
            if (state.bDealer) {
                toIntOrThrow(rest); // the harvesting seat; the cards go to the harvest slots
                text.clear();
                const Answering answering(bAnswering);
                // The dealer's table keeps them too, as every other table does.
                for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
                    hands[slot] = DealCard();
                const QString list = cardPayload(HarvestFirst, HarvestLast);
                Submit(QStringLiteral("[cards=") + list + u']');
                PlaceCards(list);
            }
            break;
        case u'm': {
            QString payload = received;
            CutWord(payload);
            const int seat = CutInt(payload);
            if (seat < 0 || seat > 3 || seat != state.iSeat) break;
            // Only the four send-to modes come this way; another number would leave the hand
            // in a mode that no double-click ends.
            const int mode = toIntOrThrow(payload);
            if (mode < 36 || mode > 39) break;
            SayIt(QStringLiteral("Double click on a card to send it to your partner."));
            iMode = mode;
            showModeMarker(iMode);
            break;
        }
        case u'n': {
            QString payload = received;
            CutWord(payload);
            const int seat = CutInt(payload);
            // Only the four seat names can be set this way.
            if (seat >= 0 && seat <= 3) {
                state.sNames[seat] = cutChars(trimControl(payload), 15);
                SetNames();
            }
            break;
        }
        case u'r':
            if (state.bDealer) {
                const int n = toIntOrThrow(rest);
                text.clear();
                const Answering answering(bAnswering);
                DealACard(n);
            }
            break;
        case u's':
            SayIt(rest);
            if (rest.contains(QStringLiteral("starting"))) bHome.fill(false);
            break;
        default:
            PlaceBalls(text);
            break;
        }
    }
    sPrior1 = text;
}

// The relay passes our lines still on their way on after the line being applied, so every
// other table ends with their values. Where we moved, ours keeps our values too: a whole table
// from the dealer that crosses our move does not undo it here only. Where it is our own whole
// table that crosses the line (the dealer answering a request it read before this line), the
// line's values go out again after the table, so that the table undoes it nowhere.
void TfrmChat::applyReceivedList(QChar kind, const QString &list) {
    const QByteArray pending = link.linesAfterThoseRead();
    for (auto it = m_snapshotLines.begin(); it != m_snapshotLines.end();)
        it = pending.contains(*it) ? std::next(it) : m_snapshotLines.erase(it);
    const OwnKeys own = keysSetByOwnLines(pending, kind, m_snapshotLines);
    const QString kept = withoutKeys(list, own.moves);
    if (kind == u'b')
        PlaceBalls(kept);
    else
        PlaceCards(kept);
    QList<int> again = (keysOf(kept) & own.snapshots).values();
    if (again.isEmpty()) return;
    std::sort(again.begin(), again.end());
    QString payload;
    for (const int key : again)
        payload += QStringLiteral("%1=%2,").arg(key).arg(kind == u'b' ? balls[key] : hands[key]);
    // These values are another's too: sent again, they yield to what crosses them in turn.
    rememberWholeTable([&] {
        Submit((kind == u'b' ? QStringLiteral("[balls=") : QStringLiteral("[cards=")) + payload +
               u']');
    });
}

void TfrmChat::rememberWholeTable(const std::function<void()> &send) {
    const qsizetype before = link.sOUT.size();
    send();
    if (link.sOUT.size() > before && link.sOUT.endsWith('\n'))
        m_snapshotLines.insert(link.sOUT.mid(before, link.sOUT.size() - before - 1));
}

void TfrmChat::RefreshBoard(int n) {
    if (n == 1) {
        for (int seat = 0; seat < 4; ++seat)
            Submit(QStringLiteral("[name=%1,%2]").arg(seat).arg(state.sNames[seat]));
    } else if (n == 2 || n == 3) {
        if (!sHands[n - 1].isEmpty()) PlaceCards(sHands[n - 1]);
        if (!sBalls[n - 1].isEmpty()) PlaceBalls(sBalls[n - 1]);
    }
    // The turn slot is emptied once a turn has been shown, so the tables alone do not tell a
    // player who arrives whose turn it is: the current board and cards carry it again.
    if (n == 1 && state.bGameOn && hands[Turn] == 0) hands[Turn] = iTurnShown;
    // Each whole table is remembered while it is on its way (see applyReceivedList).
    rememberWholeTable([this] { SendCards(); });
    rememberWholeTable([this] { SendBalls(); });
}

void TfrmChat::mnuCurrentCardsClick(int n) {
    if (state.iSeat == 0)
        RefreshBoard(n);
    else
        Submit(QStringLiteral("[ask=%1]").arg(n));
}

void TfrmChat::catchUp() {
    if (state.bDealer) {
        const int asked = iAsksAnswered;
        QTimer::singleShot(kDealerCatchUpMs, this, [this, asked] {
            if (state.bDealer && state.bGameOn && iAsksAnswered == asked && !m_closing) {
                const Answering answering(bAnswering);
                RefreshBoard(1);
            }
        });
    } else {
        Submit(QStringLiteral("[ask=1]"));
    }
}

void TfrmChat::queueRefused(const QString &line) {
    LogException(QStringLiteral("TfrmChat.Send Exception: the queue for the relay is full; not "
                                "sent: ") +
                 line);
    if (bQueueFullTold) return;
    bQueueFullTold = true;
    SayIt(QStringLiteral("The relay is not taking your moves; they are not reaching the other "
                         "players."));
}

QColor TfrmChat::sendModeColour(int seat) const {
    switch (seat) {
    case 0:
        return QColor(Qt::yellow);
    case 1:
        return palette().color(QPalette::Highlight);
    case 2:
        return QColor(Qt::red);
    default:
        return QColor(Qt::green); // lime
    }
}

} // namespace omens
