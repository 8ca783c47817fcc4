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

void TfrmChat::Submit(const QString &text) {
    const QString line = GameModel::messageLine(link, text);
    // An empty line from messageLine means nothing is sent and submitted is not emitted.
    if (line.isEmpty()) return;
    Send(1, line);
    // The signal carries the text as trimControl returns it.
    emit submitted(trimControl(text));
}

void TfrmChat::DoMessage(const QString &line) {
    session.receive(line);
}

void TfrmChat::RefreshBoard(int n) {
    model.refreshBoard(n);
}

void TfrmChat::mnuCurrentCardsClick(int n) {
    // Seat 0 refreshes the board itself; any other seat sends an encoded ask command to the room.
    if (state.iSeat == 0)
        RefreshBoard(n);
    else
        Submit(encode(GameCommand::ask(n)));
}

void TfrmChat::queueRefused(const QString &line) {
    LogException(QStringLiteral("TfrmChat.Send Exception: the queue for the relay is full; not "
                                "sent: ") +
                 line);
    // Every refused line is logged, but the user is told only once while bQueueFullTold stays set.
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
        // Seat 1 follows the palette's highlight colour; any other number, negatives included,
        // gets green.
        return palette().color(QPalette::Highlight);
    case 2:
        return QColor(Qt::red);
    default:
        return QColor(Qt::green); // lime
    }
}

} // namespace omens
