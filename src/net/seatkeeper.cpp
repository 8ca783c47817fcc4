#include "net/seatkeeper.h"

#include "game/commands.h"
#include "game/link.h"
#include "game/model.h"
#include "game/modes.h"
#include "game/tagged.h"
#include "net/headlessclient.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace omens {

namespace {

constexpr int kTickMs = 250;
// A client that arrives or comes back hears who is there at once, but not more than this often.
constexpr qint64 kNewsAnswerMs = 1000;

// The seat an identity tag names ("Omens2"), or -1.
int identSeat(const QString &ident) {
    if (!ident.startsWith(QStringLiteral("Omens")) || ident.size() != 6) return -1;
    const int seat = ident.at(5).digitValue();
    return seat >= 0 && seat <= 3 ? seat : -1;
}

// The seat a line's sender plays, or -1.
int senderSeat(const QString &line) {
    return identSeat(GetS(line, u'E'));
}

} // namespace

SeatKeeper::SeatKeeper(GameModel &model, RelayLink &link, Hooks hooks, bool standIn,
                       QObject *parent)
    : QObject(parent), m_model(model), m_link(link), m_hooks(std::move(hooks)),
      m_standInMode(standIn) {
    m_clock.start();
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SeatKeeper::tick);
}

SeatKeeper::~SeatKeeper() {
    stop();
}

int SeatKeeper::mySeat() const {
    // The seat the client plays is the one its identity names: it stays while the hand shown is
    // another (a harvest handed out, a rival's hand viewed).
    return identSeat(m_model.state.sIdent);
}

bool SeatKeeper::gameOn() const {
    return m_model.hands[GameOn] == 1;
}

std::array<bool, 4> SeatKeeper::standingIn() const {
    std::array<bool, 4> playing{};
    for (int s = 0; s < 4; ++s)
        playing[size_t(s)] = m_standIns[size_t(s)] != nullptr;
    return playing;
}

void SeatKeeper::heard(const QString &line) {
    if (GetS(line, u'#').isEmpty() || GetI(line, u'#') != m_link.room()) return;
    const std::optional<GameCommand> command = decode(GetS(line, u'M'));
    std::optional<int> mask;
    if (command && command->kind == CommandKind::Present) mask = command->number;
    const qint64 now = m_clock.elapsed();
    if (command && command->kind == CommandKind::Speak &&
        command->text.contains(QStringLiteral("game is starting"), Qt::CaseInsensitive)) {
        // A new deal, by Yellow: whatever was kept for the last game is over.
        reset();
        m_watch.restart(now);
    }
    if (mask && (*mask & presence::kDeals))
        qCDebug(lcNet) << "seat" << senderSeat(line) << "says it deals" << Qt::hex << *mask;
    const bool news = m_watch.heard(senderSeat(line), mask, now);
    if (news && gameOn() && mySeat() >= 0 &&
        (m_lastNewsAnswer < 0 || now - m_lastNewsAnswer >= kNewsAnswerMs)) {
        // Above all a dealer that comes back must learn at once who deals now.
        m_lastNewsAnswer = now;
        sendPresence();
    }
}

void SeatKeeper::rejoined() {
    qCDebug(lcNet) << "the relay took this client anew: nobody is judged for a while";
    m_watch.restart(m_clock.elapsed());
}

void SeatKeeper::reset() {
    for (int s = 0; s < 4; ++s)
        if (m_standIns[size_t(s)]) stopStandIn(s);
    if (m_tookDeal) giveUpDeal();
}

void SeatKeeper::stop() {
    m_timer.stop();
    for (auto &standIn : m_standIns)
        standIn.reset();
}

void SeatKeeper::sendPresence() {
    const int seat = mySeat();
    if (seat < 0) return;
    int mask = 0;
    if (m_standInMode) {
        mask = presence::kStandIn | 1 << (presence::kStandsInShift + seat);
    } else {
        mask = 1 << (presence::kPlaysShift + seat);
        for (int s = 0; s < 4; ++s)
            if (m_standIns[size_t(s)]) mask |= 1 << (presence::kStandsInShift + s);
        if (m_model.state.bDealer)
            mask |=
                presence::kDeals | presence::deckBits(m_model.state.iOmens, m_model.state.iGraces);
        if (m_tookDeal) mask |= presence::kTookDeal;
    }
    m_lastPulse = m_clock.elapsed();
    // Straight onto the link: the line is no move of the game and nobody applies it.
    const QString line = GameModel::messageLine(m_link, encode(GameCommand::present(mask)));
    if (!line.isEmpty()) m_link.Send(1, line);
}

void SeatKeeper::announce(const QString &sentence) {
    const ApplyOutcome outcome = m_model.announce(sentence);
    if (m_hooks.publish) m_hooks.publish(outcome);
}

void SeatKeeper::tick() {
    const qint64 now = m_clock.elapsed();
    if (!gameOn()) {
        if (m_wasOn) reset();
        m_wasOn = false;
        return;
    }
    if (!m_wasOn) {
        // A game began, or this client came into one: everybody is given the whole time.
        m_wasOn = true;
        m_watch.restart(now);
        m_lastPulse = -1;
    }
    const bool heard = !m_hooks.relayHeard || m_hooks.relayHeard();
    if (!heard) {
        // Nothing is said into the void (it would only pile up for the relay), and nobody is
        // judged by a silence that may be ours.
        if (!m_deaf) qCDebug(lcNet) << "the relay is silent: nobody is judged until it is back";
        m_deaf = true;
        return;
    }
    if (m_deaf) {
        // Back from an outage: the others' silence meanwhile was ours.
        qCDebug(lcNet) << "the relay is heard again";
        m_deaf = false;
        m_watch.restart(now);
        m_lastPulse = -1;
    }
    if (m_lastPulse < 0 || now - m_lastPulse >= m_watch.pulseMs()) sendPresence();
    const int seat = mySeat();
    if (m_standInMode || seat < 0) return;

    SeatWatch::Self self;
    self.seat = seat;
    for (int c = 0; c < 4; ++c)
        self.inPlay[size_t(seatPlaying(c, m_model.state.iPlayers))] = true;
    self.toAct = m_model.iToAct;
    self.standingIn = standingIn();
    self.deals = m_model.state.bDealer;
    self.tookDeal = m_tookDeal;
    const SeatWatch::Decision d = m_watch.decide(self, now);

    bool changed = false;
    for (int s = 0; s < 4; ++s) {
        const QString name = m_model.state.sNames[size_t(s)];
        if (self.standingIn[size_t(s)] && !d.standIn[size_t(s)]) {
            stopStandIn(s);
            changed = true;
            if (d.back[size_t(s)]) announce(name + QStringLiteral(" is back."));
        } else if (!self.standingIn[size_t(s)] && d.standIn[size_t(s)]) {
            announce(name + QStringLiteral(" left; the computer plays ") + name +
                     QStringLiteral("."));
            startStandIn(s);
            changed = true;
        }
    }
    if (self.deals && !d.deal) {
        giveUpDeal();
        changed = true;
    } else if (!self.deals && d.deal) {
        takeDeal();
        changed = true;
    }
    if (changed) sendPresence();
}

void SeatKeeper::startStandIn(int seat) {
    const RelayAddress relay = m_hooks.relay ? m_hooks.relay() : RelayAddress{};
    qCInfo(lcNet) << "a computer player stands in for seat" << seat;
    m_standIns[size_t(seat)] = std::make_unique<StandIn>(
        m_model, seat, relay, m_link.room(), m_link.tableCode(), m_paceMs, m_watch.goneMs());
    emit standInChanged(seat, true);
}

void SeatKeeper::stopStandIn(int seat) {
    qCInfo(lcNet) << "the computer player for seat" << seat << "stops";
    m_standIns[size_t(seat)].reset();
    emit standInChanged(seat, false);
}

void SeatKeeper::takeDeal() {
    qCInfo(lcNet) << "the dealer left; this client deals from now on";
    // The deck the dealer said it played with; a client that never heard it uses its own
    // setup values.
    auto [omens, graces] = m_watch.dealersDeck();
    if (omens == 0) {
        omens = m_model.state.iOmens;
        graces = m_model.state.iGraces;
    }
    m_model.takeOverDeal(omens, graces);
    m_tookDeal = true;
    announce(m_model.state.sNames[size_t(mySeat())] + QStringLiteral(" deals from now on."));
    emit dealTaken();
}

void SeatKeeper::giveUpDeal() {
    qCInfo(lcNet) << "this client stops dealing";
    m_model.state.bDealer = false;
    m_tookDeal = false;
}

// --- The computer player that stands in

StandIn::StandIn(const GameModel &table, int seat, const RelayAddress &relay, int room,
                 const QString &tableCode, int paceMs, qint64 goneMs, QObject *parent)
    : QObject(parent) {
    HeadlessOptions options;
    options.relay = relay;
    options.room = room;
    options.table = tableCode;
    options.seat = seat;
    options.name = table.state.sNames[size_t(seat)];
    options.tickMs = std::clamp(paceMs, 50, 250);
    options.standIn = true;
    options.goneMs = goneMs;
    m_client = std::make_unique<HeadlessClient>(options);
    GameModel &model = m_client->model;
    // The game as the client that runs it knows it; the room's own tables follow when this
    // client joins and asks for them.
    model.hands = table.hands;
    model.balls = table.balls;
    model.bHome = table.bHome;
    model.iDiscard = table.iDiscard;
    model.bDraw4 = seat == 0 && table.state.iPlayers == 3;
    model.iLastSkip = table.iLastSkip;
    model.iTurnShown = table.iTurnShown;
    model.iToAct = table.iToAct;
    model.heroes = table.heroes;
    model.sHands = table.sHands;
    model.sBalls = table.sBalls;
    AppState &state = model.state;
    for (int s = 0; s < 4; ++s)
        state.sNames[size_t(s)] = table.state.sNames[size_t(s)];
    state.iPlayers = table.state.iPlayers;
    state.iOmens = table.state.iOmens;
    state.iGraces = table.state.iGraces;
    state.bHeroes = table.state.bHeroes;
    state.bRivalry = table.state.bRivalry;
    state.bGameOn = table.state.bGameOn;

    // The scored choice: it answers at once, whatever the machine, while the seat waits for its
    // person.
    m_player = std::make_unique<AutoPlayer>(model, StrategyOptions{Level::Scored},
                                            QRandomGenerator::global()->generate64());
    const int tickMs = std::max(paceMs, 20);
    m_player->setHarvestWaits(std::max(1, 5000 / tickMs));
    connect(m_client.get(), &HeadlessClient::applied, this,
            [this](const ApplyOutcome &outcome) { m_player->observe(outcome); });
    if (table.iToAct >= 0) {
        // Whose turn it is, as a turn shown.
        ApplyOutcome turn;
        turn.turnShown = table.iToAct + 1;
        m_player->observe(turn);
    }
    m_pace.setInterval(tickMs);
    connect(&m_pace, &QTimer::timeout, this, &StandIn::beat);
    m_pace.start();
    m_client->start();
}

StandIn::~StandIn() {
    m_pace.stop();
    m_client->leave();
}

void StandIn::beat() {
    if (!m_client->running()) return;
    if (std::optional<ApplyOutcome> outcome = m_player->act()) m_client->submit(*outcome);
}

} // namespace omens
