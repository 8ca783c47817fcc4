// The relay transport on the window's side: what the player sees and hears of the relay. The tick,
// reading and sending are RelaySession's, the socket and its lookups RelayConnection's, the
// protocol (queue, acknowledgement, rooms) RelayLink's.
#include "client/frmchat.h"

#include "client/chrome.h"
#include "client/computerplayers.h"
#include "client/frmrelay.h"

#include <QComboBox>
#include <QTimer>
#include <QUdpSocket>

namespace omens {

namespace {
// How long "connected again" stays on the title strip.
constexpr int kBackShownMs = 6000;
// The poll tick; tests set the timer's interval.
constexpr int kTickMs = 250;
} // namespace

SessionOptions TfrmChat::sessionOptionsOf(const ClientServices &services) {
    SessionOptions options;
    options.tickMs = kTickMs;
    options.random = services.random;
    options.resolveHost = services.resolveHost;
    return options;
}

void TfrmChat::connectRelay() {
    // The model sends its commands through the view as it makes them.
    session.setModelSubmitsItself(true);
    GameSession::Hooks hooks;
    hooks.problem = [this](const QString &message) { LogException(message); };
    hooks.queueFull = [this](const QString &line) { queueRefused(line); };
    hooks.showRoomEntry = [this](int index) { cmbRoom->setCurrentIndex(index); };
    hooks.send = [this](const QString &command) { Submit(command); };
    hooks.closing = [this] { return m_closing; };
    session.setHooks(std::move(hooks));

    relaySession = session.relay();
    relayConnection = relaySession->connection();
    tmrChat = relaySession->timer();
    udpChat = relayConnection->socket();
    connect(relaySession, &RelaySession::ticked, this, [this] {
        if (link.queued().isEmpty()) bQueueFullTold = false;
    });
    connect(relayConnection, &RelayConnection::reachChanged, this, &TfrmChat::relayReachChanged);
    relayConnection->setAddress(RelayAddress{state.sRelayHost, state.iRelayPort});
    // An address connects now and a name's lookup starts now, not at the first tick.
    relayConnection->service();

    seatKeeper = session.seatKeeper();
    seatKeeper->setGoneMs(m_services.goneMs);
    if (computerPlayers) seatKeeper->setPaceMs(computerPlayers->pace);
}

bool TfrmChat::relayReachable() const {
    return !relayConnection || relayConnection->reach() != RelayConnection::Reach::Unreachable;
}

void TfrmChat::setRelay(const RelayAddress &address, bool remember) {
    if (remember) state.bRelayChosen = true;
    const RelayAddress now{state.sRelayHost, state.iRelayPort};
    // The same relay again while it is away: try it now.
    if (address == now && relayReachable()) return;
    state.sRelayHost = address.host;
    state.iRelayPort = address.port;
    qCInfo(lcNet).noquote() << "playing through the relay" << address.display();
    // The new relay does not know this client: its first reply asks the link to announce itself.
    relayConnection->setAddress(address);
    relayConnection->service();
    if (computerPlayers && computerPlayers->runningCount() > 0) updateComputerPlayers();
    if (!relayReachable()) {
        lblRelay->showAway(address.display(), relayConnection->problem());
        placeRelayBadge();
    }
}

QString TfrmChat::setRelayAddress(const QString &text) {
    const RelayAddressParse parsed = parseRelayAddress(text);
    if (!parsed.address) return parsed.error;
    setRelay(*parsed.address, true);
    return {};
}

void TfrmChat::relayReachChanged(RelayConnection::Reach now, RelayConnection::Reach before) {
    using Reach = RelayConnection::Reach;
    const QString where = relayConnection->address().display();
    if (now == Reach::Unreachable) {
        qCWarning(lcNet).noquote()
            << "the relay" << where << "cannot be reached -" << relayConnection->problem();
        lblRelay->showAway(where, relayConnection->problem());
        pnlWeb->setAlert(true);
        placeRelayBadge();
        SayIt(QStringLiteral("Relay %1 cannot be reached").arg(where));
        model.logLocal(QStringLiteral("Relay %1 cannot be reached.").arg(where));
        emit relayReachableChanged(false);
    } else if (now == Reach::Reachable && before == Reach::Unreachable) {
        qCInfo(lcNet).noquote() << "the relay" << where << "answers again";
        lblRelay->showBack(where, kBackShownMs);
        pnlWeb->setAlert(false);
        placeRelayBadge();
        SayIt(QStringLiteral("Connected to the relay again"));
        model.logLocal(QStringLiteral("Connected to the relay again."));
        emit relayReachableChanged(true);
    }
}

void TfrmChat::mnuRelayClick() {
    if (!frmRelay) frmRelay = new TfrmRelay(this);
    frmRelay->show();
    frmRelay->raise();
    frmRelay->activateWindow();
}

void TfrmChat::Send(int code, const QString &text) {
    link.Send(code, text);
}

void TfrmChat::cmbRoomClick() {
    link.chooseRoomEntry(cmbRoom->currentIndex());
    // Computer players follow the client into its room.
    if (computerPlayers->runningCount() > 0) updateComputerPlayers();
}

} // namespace omens
