/*
 * Builds a client without a window from HeadlessOptions. The constructor copies the session's part
 * of the options into SessionOptions, seeds the model state with seat, identity, name and relay,
 * routes session hooks to Qt signals, and sets the table code, relay address and seat-keeper
 * timings. start then takes up any game kept on disk, starts ticking, and opens or joins a table
 * unless one is already known.
 */
#include "net/headlessclient.h"

#include "game/commands.h"
#include "game/tables.h"
#include "game/tagged.h"
#include "game/text.h"
#include "net/platform.h"

#include <QDir>

namespace omens {

// Uses the folder beside the executable when it is writable, otherwise the XDG folders from the
// environment and home; only the state folder is returned.
QString defaultStateDir() {
    const QString beside = executableFolder();
    return chooseUserFolders(
               beside, folderWritable(beside),
               xdgUserFolders(QProcessEnvironment::systemEnvironment(), QDir::homePath()))
        .state;
}

namespace {

// Copies only what SessionOptions has; seat, name, dealer and relay go into the model state in the
// constructor.
SessionOptions sessionOptions(const HeadlessOptions &o) {
    SessionOptions s;
    s.room = o.room;
    s.tickMs = o.tickMs;
    s.immediate = o.immediate;
    s.standIn = o.standIn;
    s.random = o.random;
    s.resolveHost = o.resolveHost;
    return s;
}

} // namespace

HeadlessClient::HeadlessClient(HeadlessOptions options, QObject *parent)
    : QObject(parent), session(sessionOptions(options)), m_options(std::move(options)) {
    AppState &state = model.state;
    state.iSeat = m_options.seat;
    // A spectator (seat 5) counts as seat 0 for its own seat.
    state.iMySeat = m_options.seat >= 0 && m_options.seat <= 3 ? m_options.seat : 0;
    // Identity is "Omens" plus the seat, such as "Omens5", cut to 16 characters.
    state.sIdent = cutChars(QStringLiteral("Omens") + QString::number(state.iSeat), 16);
    state.bDealer = m_options.dealer;
    // A name is used only when the seat indexes sNames; it is stripped of control characters and
    // cut to 15.
    if (!m_options.name.isEmpty() && state.iSeat >= 0 && state.iSeat < int(state.sNames.size()))
        state.sNames[size_t(state.iSeat)] = cutChars(trimControl(m_options.name), 15);
    state.sRelayHost = m_options.relay.host;
    state.iRelayPort = m_options.relay.port;

    GameSession::Hooks hooks;
    hooks.problem = [this](const QString &message) {
        // Problems are kept for problems() as well as emitted.
        m_problems << message;
        emit problem(message);
    };
    hooks.applied = [this](const ApplyOutcome &outcome) { emit applied(outcome); };
    session.setHooks(std::move(hooks));
    // A readable code in a table room is set now; in any other case start() opens or joins the
    // table.
    if (tables::isTableRoom(m_options.room)) {
        // A table whose number is known (a computer standing in at its client's table): no need
        // to ask.
        if (const auto code = tables::readCode(m_options.table))
            link.setTable(*code, m_options.room);
    }
    connect(session.relay(), &RelaySession::tableEntered, this,
            [this](const QString &code) { emit tableEntered(code); });
    connect(session.relay(), &RelaySession::tableRefused, this, &HeadlessClient::tableRefused);
    session.connection()->setAddress(m_options.relay);
    session.seatKeeper()->setGoneMs(m_options.goneMs);
    session.seatKeeper()->setPaceMs(m_options.standInPaceMs);
}

HeadlessClient::~HeadlessClient() {
    // The goodbye goes while this client can still hear what it reports.
    if (session.running()) session.leave();
    // Cleared so that session callbacks after this point no longer reach the client being
    // destroyed.
    session.setHooks({});
}

void HeadlessClient::start() {
    GameKeeper::Hooks hooks;
    hooks.dealt = [this](bool kept) { emit dealTaken(kept); };
    session.keepGame(m_options.stateDir, std::move(hooks));
    session.start();
    // Already at a table from the constructor: nothing to ask. Otherwise a new table wins over a
    // code.
    if (!link.tableCode().isEmpty()) return;
    if (m_options.newTable)
        session.relay()->openTable(m_options.tableName);
    else if (!m_options.table.isEmpty())
        session.relay()->joinTable(m_options.table);
}

bool HeadlessClient::newGame() {
    // Only seat 0 may start; it sends two link messages before publishing the model's new game.
    if (model.state.iSeat != 0) return false;
    link.Send(21, link.roomTag());
    link.Send(25, AddI(link.room(), u'#'));
    session.publish(model.newGame());
    return true;
}

} // namespace omens
