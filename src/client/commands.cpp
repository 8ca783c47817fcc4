// Game commands: submitting one to the room, and filtering and applying received ones.
#include "client/frmchat.h"

#include "game/commands.h"
#include "game/ownlines.h"
#include "game/tagged.h"
#include "game/text.h"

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

} // namespace

void TfrmChat::Submit(const QString &text) {
    const QString command = trimControl(text);
    if (command.isEmpty()) return;
    const QString line = cutChars(link.identTag() + link.roomTag(), 26) + AddI(0, u'F') +
                         AddS(GroomMessage(command), u'M');
    Send(1, line);
    emit submitted(command);
}

void TfrmChat::DoMessage(const QString &line) {
    if (GetS(line, u'#').isEmpty()) return;
    const int room = GetI(line, u'#');
    QString text = GetS(line, u'M');
    if (room != link.room()) return;
    emit commandReceived(text);
    if (text == sPrior1) return;

    const std::optional<GameCommand> command = decode(text);
    if (command) {
        const GameCommand &c = *command;
        switch (c.kind) {
        case CommandKind::Ask:
            if (state.bDealer) {
                // Any number re-broadcasts the tables; only 2 and 3 replay a history entry.
                throwIfMalformed(c);
                text.clear();
                const FlagScope answering(bAnswering);
                ++iAsksAnswered;
                RefreshBoard(c.number);
            }
            break;
        case CommandKind::Balls:
            applyReceivedList(u'b', encodeList(c.entries));
            break;
        case CommandKind::Cards:
            applyReceivedList(u'c', encodeList(c.entries));
            break;
        case CommandKind::Harvest:
            if (state.bDealer) {
                throwIfMalformed(c); // the harvesting seat; the cards go to the harvest slots
                text.clear();
                const FlagScope answering(bAnswering);
                // The dealer's table keeps them too, as every other table does.
                for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
                    hands[slot] = DealCard();
                const QList<ListEntry> dealt = tableEntries(hands, HarvestFirst, HarvestLast);
                Submit(encode(GameCommand::cards(dealt)));
                PlaceCards(encodeList(dealt));
            }
            break;
        case CommandKind::Mode: {
            if (c.seat < 0 || c.seat > 3 || c.seat != state.iSeat) break;
            // Only the four send-to modes come this way; another number would leave the hand
            // in a mode that no double-click ends.
            throwIfMalformed(c);
            if (!isSendMode(c.number)) break;
            SayIt(QStringLiteral("Double click on a card to send it to your partner."));
            iMode = c.number;
            showModeMarker(iMode);
            break;
        }
        case CommandKind::Name:
            // Only the four seat names can be set this way.
            if (c.seat >= 0 && c.seat <= 3) {
                state.sNames[c.seat] = cutChars(trimControl(c.text), 15);
                SetNames();
            }
            break;
        case CommandKind::Request:
            if (state.bDealer) {
                throwIfMalformed(c);
                text.clear();
                const FlagScope answering(bAnswering);
                DealACard(c.seat);
            }
            break;
        case CommandKind::Speak: {
            const QString sentence = c.text.toLower();
            SayIt(sentence);
            if (sentence.contains(QStringLiteral("starting"))) bHome.fill(false);
            break;
        }
        case CommandKind::Unknown:
            PlaceBalls(c.text);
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
    const bool ballList = kind == u'b';
    const CrossedList crossed =
        crossOwnLines(link.linesAfterThoseRead(), m_snapshotLines,
                      ballList ? CommandKind::Balls : CommandKind::Cards, list);
    if (ballList)
        PlaceBalls(encodeList(crossed.kept));
    else
        PlaceCards(encodeList(crossed.kept));
    if (crossed.sendAgain.isEmpty()) return;
    QList<ListEntry> entries;
    for (const int key : crossed.sendAgain)
        entries.append({key, ballList ? balls[key] : hands[key], std::nullopt});
    // These values are another's too: sent again, they yield to what crosses them in turn.
    rememberWholeTable([&] {
        Submit(encode(ballList ? GameCommand::balls(entries) : GameCommand::cards(entries)));
    });
}

void TfrmChat::rememberWholeTable(const std::function<void()> &send) {
    const qsizetype before = link.queued().size();
    send();
    if (link.queued().size() > before && link.queued().endsWith('\n'))
        m_snapshotLines.insert(link.queued().mid(before, link.queued().size() - before - 1));
}

void TfrmChat::RefreshBoard(int n) {
    if (n == 1) {
        for (int seat = 0; seat < 4; ++seat)
            Submit(encode(GameCommand::name(seat, state.sNames[seat])));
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
        Submit(encode(GameCommand::ask(n)));
}

void TfrmChat::catchUp() {
    if (state.bDealer) {
        const int asked = iAsksAnswered;
        QTimer::singleShot(kDealerCatchUpMs, this, [this, asked] {
            if (state.bDealer && state.bGameOn && iAsksAnswered == asked && !m_closing) {
                const FlagScope answering(bAnswering);
                RefreshBoard(1);
            }
        });
    } else {
        Submit(encode(GameCommand::ask(1)));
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
