/*
 * Runs one client's game on the relay by connecting the model, the relay link and its helpers. The
 * constructor fills the link's callbacks: outgoing datagrams go through RelaySession's connection
 * after the keeper's write-ahead, and incoming lines go to receive(). Each received line is heard
 * by the SeatKeeper, applied to the model, recorded by the GameKeeper and reported through the
 * hooks. keepGame, when used, must come before start so the saved game is taken up first; leave or
 * stop ends the ticks.
 */
#include "net/gamesession.h"

#include "game/commands.h"
#include "game/tagged.h"

#include <QTimer>

namespace omens {

GameSession::GameSession(SessionOptions options, QObject *parent)
    : QObject(parent), model(options.random), link(options.room) {
    // Built anew each time the link asks, so changes of seat, name or code in the model state are
    // picked up.
    link.client = [this, standIn = options.standIn] {
        const AppState &s = model.state;
        return RelayLink::Client{s.sIdent,      s.seatName(), s.iSeat,
                                 s.iClientCode, s.bOnline,    standIn};
    };
    link.transmit = [this](const QByteArray &datagram) {
        // What goes out is on disk first: a client killed after sending comes back knowing it.
        if (m_keeper) m_keeper->writeAhead();
        m_relay->connection()->send(datagram);
    };
    link.dispatchMessage = [this](const QString &line) { receive(line); };
    link.showRoomEntry = [this](int index) {
        if (m_hooks.showRoomEntry) m_hooks.showRoomEntry(index);
    };
    link.logException = [this](const QString &message) { tellProblem(message); };
    // The seat keeper always hears of the rejoin; catchUp runs only without a keeper or when the
    // keeper's own rejoin returns false.
    link.rejoined = [this] {
        m_seatKeeper->rejoined();
        if (!m_keeper || !m_keeper->rejoined()) catchUp();
    };
    link.queueFull = [this](const QString &line) {
        if (m_hooks.queueFull)
            m_hooks.queueFull(line);
        else
            tellProblem(QStringLiteral("the queue for the relay is full; not sent: ") + line);
    };

    m_relay = new RelaySession(link, std::move(options.resolveHost), options.tickMs, this);
    m_relay->setImmediate(options.immediate);
    SeatKeeper::Hooks hooks;
    hooks.publish = [this](const ApplyOutcome &outcome) { publish(outcome); };
    hooks.relayHeard = [this] { return relayHeard(); };
    hooks.relay = [this] { return m_relay->connection()->address(); };
    m_seatKeeper = new SeatKeeper(model, link, std::move(hooks), options.standIn, this);
}

GameSession::~GameSession() {
    // Leaves only if leave() has not run already and the relay is still running.
    if (!m_leaving && m_relay->running()) leave();
    delete m_seatKeeper; // before the model and the link it reads
    m_seatKeeper = nullptr;
}

std::optional<SavedGame> GameSession::keepGame(const QString &stateDir, GameKeeper::Hooks hooks) {
    // Each hook is filled only where the caller left it empty, so a caller's own hooks win.
    if (!hooks.submit) hooks.submit = [this](const ApplyOutcome &outcome) { publish(outcome); };
    if (!hooks.room) hooks.room = [this] { return link.room(); };
    if (!hooks.log) hooks.log = [this](const QString &message) { tellProblem(message); };
    if (!hooks.dealtElsewhere)
        hooks.dealtElsewhere = [this] { return m_seatKeeper->dealsElsewhere(); };
    m_keeper = std::make_unique<GameKeeper>(model, stateDir, std::move(hooks));
    // Returns the saved game that was taken up, if there was one.
    return m_keeper->resumeSaved();
}

void GameSession::start() {
    m_relay->start();
    m_seatKeeper->start();
}

void GameSession::stop() {
    m_relay->stop();
    m_seatKeeper->stop();
}

void GameSession::leave() {
    m_leaving = true;
    stop();
    // Exceptions from leaving are swallowed because the destructor calls this.
    try {
        link.leave();
    } catch (...) {
    }
    // After leaving, sends go nowhere, and the keeper's write-ahead no longer runs.
    link.transmit = [](const QByteArray &) {};
}

bool GameSession::relayHeard() const {
    const RelayConnection &c = *m_relay->connection();
    // Heard means reachable and silent for less than SeatKeeper::kDeafMs.
    return c.reach() == RelayConnection::Reach::Reachable && c.silentMs() < SeatKeeper::kDeafMs;
}

void GameSession::receive(const QString &line) {
    // The seat keeper hears every line, Present ones included, before they are filtered out.
    m_seatKeeper->heard(line);
    // A client saying it is there is no news of the game.
    if (const std::optional<GameCommand> c = decode(GetS(line, u'M'));
        c && c->kind == CommandKind::Present)
        return;
    // A line that does not read still leaves what it applied before the error.
    struct Kept {
        GameKeeper *keeper;
        // Tells the keeper of the change on every exit from here on, also when applying throws
        // partway.
        ~Kept() {
            if (keeper) keeper->changed();
        }
    } kept{m_keeper.get()};
    ApplyOutcome outcome;
    // A model that submits by itself applies the line and sends on its own; otherwise it receives
    // through the link.
    if (m_modelSubmits)
        outcome = model.applyMessage(line, link.room(), link.linesAfterThoseRead());
    else
        outcome = model.receive(link, line);
    // Reached only when applying did not throw.
    if (m_keeper) m_keeper->lineApplied(line);
    report(outcome);
}

void GameSession::submit(const ApplyOutcome &outcome) {
    // The keeper is told of the change even when the model already sent it.
    if (!m_modelSubmits) model.submitThrough(link, outcome);
    if (m_keeper) m_keeper->changed();
}

void GameSession::publish(const ApplyOutcome &outcome) {
    submit(outcome);
    report(outcome);
}

void GameSession::catchUp() {
    if (model.state.bDealer) {
        // The answered-asks count is remembered; if any ask is answered during the delay it
        // changes and the dealer stays silent.
        const int asked = model.iAsksAnswered;
        QTimer::singleShot(kDealerCatchUpMs, this, [this, asked] {
            if (m_leaving || (m_hooks.closing && m_hooks.closing()) || model.iAsksAnswered != asked)
                return;
            publish(model.answerCatchUp());
        });
        return;
    }
    // A non-dealer asks instead: through the send hook if one is set, else as a one-line outcome
    // submitted through the link.
    const QString ask = encode(GameCommand::ask(1));
    if (m_hooks.send) {
        m_hooks.send(ask);
        return;
    }
    ApplyOutcome outcome;
    outcome.submissions.append({ask, 0});
    model.submitThrough(link, outcome);
}

void GameSession::report(const ApplyOutcome &outcome) {
    if (m_hooks.applied) m_hooks.applied(outcome);
}

void GameSession::tellProblem(const QString &message) {
    if (m_hooks.problem) m_hooks.problem(message);
}

} // namespace omens
