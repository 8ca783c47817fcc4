// Game commands: submitting one to the room; received ones are applied by the model.
#include "client/frmchat.h"

#include "game/commands.h"
#include "game/ownlines.h"
#include "game/text.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace omens {

namespace {

// How long a dealer that comes back waits for the players' own requests before it sends the
// current board and cards by itself.
constexpr int kDealerCatchUpMs = 3000;

} // namespace

void TfrmChat::Submit(const QString &text) {
    const QString line = GameModel::messageLine(link, text);
    if (line.isEmpty()) return;
    Send(1, line);
    emit submitted(trimControl(text));
}

void TfrmChat::DoMessage(const QString &line) {
    if (seatKeeper) seatKeeper->heard(line);
    model.applyMessage(line, link.room(), link.linesAfterThoseRead());
    if (keeper) keeper->lineApplied(line);
}

void TfrmChat::RefreshBoard(int n) {
    model.refreshBoard(n);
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
