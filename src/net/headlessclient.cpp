#include "net/headlessclient.h"

#include "game/commands.h"
#include "game/platform.h"
#include "game/tables.h"
#include "game/tagged.h"
#include "game/text.h"

#include <QDir>

namespace omens {

namespace {
// How long a dealer that comes back waits for the players' own requests before it sends the
// current board and cards by itself.
constexpr int kDealerCatchUpMs = 3000;
} // namespace

QString defaultStateDir() {
    const QString beside = executableFolder();
    return chooseUserFolders(
               beside, folderWritable(beside),
               xdgUserFolders(QProcessEnvironment::systemEnvironment(), QDir::homePath()))
        .state;
}

HeadlessClient::HeadlessClient(HeadlessOptions options, QObject *parent)
    : QObject(parent), model(options.random), link(options.room),
      keeper(model, options.stateDir,
             GameKeeper::Hooks{[this](const ApplyOutcome &outcome) {
                                   model.submitThrough(link, outcome);
                                   report(outcome);
                               },
                               [this] { return link.room(); },
                               [this](const QString &message) {
                                   m_problems << message;
                                   emit problem(message);
                               },
                               {},
                               [this](bool kept) { emit dealTaken(kept); },
                               [this] { return m_seatKeeper && m_seatKeeper->dealsElsewhere(); }}),
      m_options(std::move(options)) {
    AppState &state = model.state;
    state.iSeat = m_options.seat;
    state.iMySeat = m_options.seat >= 0 && m_options.seat <= 3 ? m_options.seat : 0;
    state.sIdent = cutChars(QStringLiteral("Omens") + QString::number(state.iSeat), 16);
    state.bDealer = m_options.dealer;
    if (!m_options.name.isEmpty() && state.iSeat >= 0 && state.iSeat < int(state.sNames.size()))
        state.sNames[size_t(state.iSeat)] = cutChars(trimControl(m_options.name), 15);
    state.sRelayHost = m_options.relay.host;
    state.iRelayPort = m_options.relay.port;

    link.client = [this] {
        const AppState &s = model.state;
        return RelayLink::Client{s.sIdent,      s.seatName(), s.iSeat,
                                 s.iClientCode, s.bOnline,    m_options.standIn};
    };
    link.transmit = [this](const QByteArray &datagram) {
        keeper.writeAhead();
        if (m_session) m_session->connection()->send(datagram);
    };
    link.dispatchMessage = [this](const QString &line) { dispatch(line); };
    link.logException = [this](const QString &message) {
        m_problems << message;
        emit problem(message);
    };
    link.rejoined = [this] {
        m_seatKeeper->rejoined();
        if (!keeper.rejoined()) catchUp();
    };
    link.queueFull = [this](const QString &line) {
        const QString message =
            QStringLiteral("the queue for the relay is full; not sent: ") + line;
        m_problems << message;
        emit problem(message);
    };

    m_session = new RelaySession(link, m_options.resolveHost, m_options.tickMs, this);
    m_session->setImmediate(m_options.immediate);
    if (tables::isTableRoom(m_options.room)) {
        // A table whose number is known (a computer standing in at its client's table): no need
        // to ask.
        if (const auto code = tables::readCode(m_options.table))
            link.setTable(*code, m_options.room);
    }
    connect(m_session, &RelaySession::tableEntered, this,
            [this](const QString &code) { emit tableEntered(code); });
    connect(m_session, &RelaySession::tableRefused, this, &HeadlessClient::tableRefused);
    m_session->connection()->setAddress(m_options.relay);
    SeatKeeper::Hooks hooks;
    hooks.publish = [this](const ApplyOutcome &outcome) {
        submit(outcome);
        report(outcome);
    };
    hooks.relayHeard = [this] {
        const RelayConnection &c = *m_session->connection();
        return c.reach() == RelayConnection::Reach::Reachable && c.silentMs() < SeatKeeper::kDeafMs;
    };
    hooks.relay = [this] { return m_session->connection()->address(); };
    m_seatKeeper = new SeatKeeper(model, link, std::move(hooks), m_options.standIn, this);
    m_seatKeeper->setGoneMs(m_options.goneMs);
    m_seatKeeper->setPaceMs(m_options.standInPaceMs);
}

HeadlessClient::~HeadlessClient() {
    if (!m_leaving && m_session->running()) leave();
    delete m_seatKeeper; // before the model and the link it reads
    m_seatKeeper = nullptr;
}

void HeadlessClient::start() {
    keeper.resumeSaved();
    m_session->start();
    m_seatKeeper->start();
    if (!link.tableCode().isEmpty()) return;
    if (m_options.newTable)
        m_session->openTable(m_options.tableName);
    else if (!m_options.table.isEmpty())
        m_session->joinTable(m_options.table);
}

void HeadlessClient::leave() {
    m_leaving = true;
    m_session->stop();
    m_seatKeeper->stop();
    try {
        link.leave();
    } catch (...) {
    }
    link.transmit = [](const QByteArray &) {};
}

void HeadlessClient::dispatch(const QString &line) {
    m_seatKeeper->heard(line);
    // A client saying it is there is no news of the game.
    if (const std::optional<GameCommand> c = decode(GetS(line, u'M'));
        c && c->kind == CommandKind::Present)
        return;
    // A line that does not read still leaves what it applied before the error.
    struct Kept {
        GameKeeper &keeper;
        ~Kept() { keeper.changed(); }
    } kept{keeper};
    const ApplyOutcome outcome = model.receive(link, line);
    keeper.lineApplied(line);
    report(outcome);
}

void HeadlessClient::report(const ApplyOutcome &outcome) {
    emit applied(outcome);
}

// The relay forgot this client or it changed rooms: the room's game went on without it.
void HeadlessClient::catchUp() {
    if (model.state.bDealer) {
        const int asked = model.iAsksAnswered;
        QTimer::singleShot(kDealerCatchUpMs, this, [this, asked] {
            if (m_leaving || model.iAsksAnswered != asked) return;
            const ApplyOutcome outcome = model.answerCatchUp();
            model.submitThrough(link, outcome);
            keeper.changed();
            report(outcome);
        });
    } else {
        ApplyOutcome outcome;
        outcome.submissions.append({encode(GameCommand::ask(1)), 0});
        model.submitThrough(link, outcome);
    }
}

bool HeadlessClient::newGame() {
    if (model.state.iSeat != 0) return false;
    link.Send(21, link.roomTag());
    link.Send(25, AddI(link.room(), u'#'));
    const ApplyOutcome outcome = model.newGame();
    model.submitThrough(link, outcome);
    keeper.changed();
    report(outcome);
    return true;
}

} // namespace omens
