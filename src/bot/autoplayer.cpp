#include "bot/autoplayer.h"

#include "game/catalogue.h"
#include "game/cells.h"
#include "game/modes.h"

namespace omens {

namespace {

bool saysAnotherTurn(const ApplyOutcome &outcome) {
    for (const QString &sentence : outcome.spoken)
        if (sentence.endsWith(QStringLiteral("take another turn."), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

AutoPlayer::AutoPlayer(GameModel &model, StrategyOptions options, quint64 seed)
    : m_model(model), m_options(options), m_random(seed), m_seat(model.state.iMySeat) {}

Position AutoPlayer::position() const {
    Position p;
    p.hands = m_model.hands;
    p.balls = m_model.balls;
    p.seat = m_seat;
    p.colour = m_colour;
    p.players = m_model.state.iPlayers;
    p.rivalry = m_model.state.bRivalry;
    p.omens = m_model.state.iOmens;
    p.graces = m_model.state.iGraces;
    p.home = m_model.bHome;
    p.defended = m_defended;
    return p;
}

// The seat whose buttons the next colour's turn goes to: a seat nobody plays is played by
// Yellow (or Blue for Green), as the setup dialog points the buttons.
int AutoPlayer::nextSeat() const {
    return seatPlaying((m_colour + 1) % 4, m_model.state.iPlayers);
}

// "Athena's Defense" protects the colours its player plays until that player's next turn.
void AutoPlayer::watchDefence() {
    const std::pair<int, int> top{m_model.hands[Discard], m_model.hands[DiscardSeat]};
    if (top == m_top) return;
    m_top = top;
    if (top.first != AthenasDefense || top.second < 0 || top.second > 3) return;
    for (int c = 0; c < 4; ++c)
        if (seatPlaying(c, m_model.state.iPlayers) == top.second) m_defended[size_t(c)] = true;
}

// A target for a card played without a use of its own, so that its pending choice does not take
// the click that passes the turn: Spite on the next seat in play, the own seat otherwise (an
// exchange or burial with oneself that moves nothing).
int AutoPlayer::fallbackTarget() const {
    if (m_plan.card != HerasSpite) return m_seat;
    const int players = m_model.state.iPlayers;
    for (int i = 1; i <= 4; ++i) {
        const int s = seatPlaying((m_colour + i) % 4, players);
        if (s != m_seat && (!m_model.state.bRivalry || (s + m_seat) % 2 == 1)) return s;
    }
    return m_seat;
}

void AutoPlayer::observe(const ApplyOutcome &outcome) {
    watchDefence();
    if (isSendMode(outcome.modeEntered))
        m_answerKiss = outcome.modeEntered; // a partner's Kiss: a card goes back
    if (outcome.victory) {
        m_phase = Phase::Idle;
        m_over = true; // nothing more to play until a new game starts
    }
    for (const QString &sentence : outcome.spoken) {
        if (!sentence.contains(QStringLiteral("game is starting"), Qt::CaseInsensitive)) continue;
        // A new game: Yellow plays first.
        m_colour = 0;
        m_phase = Phase::Idle;
        m_over = false;
        if (m_seat == 0) beginTurn();
        return;
    }
    if (outcome.turnShown == 0) return;
    const int t = outcome.turnShown - 1;
    const int players = m_model.state.iPlayers;
    // The same seat announced again (a whole table for someone who arrived) is no new turn,
    // unless it is ours and we are doing nothing: the room says we are to play.
    if (seatPlaying(m_colour, players) == t) {
        if (t == m_seat && m_phase == Phase::Idle && !m_over) beginTurn();
        return;
    }
    for (int i = 1; i <= 4; ++i) {
        const int c = (m_colour + i) % 4;
        if (seatPlaying(c, players) == t) {
            m_colour = c;
            break;
        }
    }
    for (int c = 0; c < 4; ++c)
        if (seatPlaying(c, players) == t) m_defended[size_t(c)] = false;
    if (t == m_seat && !m_over) beginTurn();
}

void AutoPlayer::beginTurn() {
    m_phase = Phase::Start;
    m_cardsThisTurn = 0;
    m_anotherTurn = false;
    m_answerKiss = 0;
    m_repaired = false;
    m_refilled = false;
}

int AutoPlayer::emptyPlaces() const {
    if (m_seat < 0 || m_seat > 3) return 0;
    int empty = 0;
    for (int place = 1; place <= m_model.handSize(); ++place)
        if (m_model.hands[size_t(handSlot(m_seat, place))] == 0) ++empty;
    return empty;
}

ApplyOutcome AutoPlayer::done(ApplyOutcome outcome) {
    ++m_actions;
    watchDefence();
    if (saysAnotherTurn(outcome)) m_anotherTurn = true;
    if (isSendMode(outcome.modeEntered)) m_answerKiss = outcome.modeEntered;
    if (outcome.victory) {
        m_phase = Phase::Idle;
        m_over = true;
    }
    return outcome;
}

void AutoPlayer::afterCard() {
    m_phase = m_anotherTurn ? Phase::Start : Phase::Pass;
    m_refilled = false;
    m_anotherTurn = false;
}

std::optional<ApplyOutcome> AutoPlayer::startCard() {
    if (m_cardsThisTurn >= kCardsPerTurn) {
        m_phase = Phase::Pass;
        return std::nullopt;
    }
    m_plan = choosePlan(position(), m_options, m_random);
    m_next = 0;
    if (m_plan.kind == Plan::Kind::None) {
        m_phase = Phase::Pass;
        return std::nullopt;
    }
    ApplyOutcome outcome = m_plan.kind == Plan::Kind::Hero
                               ? m_model.takeHero(m_plan.card - kFirstHero)
                               : m_model.playPlace(m_plan.place);
    ++m_cardsThisTurn;
    if (outcome.refused) {
        m_phase = Phase::Pass;
        return done(std::move(outcome));
    }
    ++m_cards;
    m_anotherTurn = false;
    switch (m_plan.kind == Plan::Kind::Hero ? 0 : m_plan.card) {
    case HerasSpite:
    case HermesExchange:
    case HadesUnderworld:
        m_phase = Phase::Target;
        break;
    case AphroditesKiss:
        m_phase = Phase::Send;
        break;
    case DemetersHarvest:
        m_phase = Phase::Harvest;
        m_waits = 0;
        break;
    default:
        m_phase = Phase::Drops;
        break;
    }
    return done(std::move(outcome));
}

// Each step either takes an action (its outcome) or moves on to another phase (nothing).

std::optional<ApplyOutcome> AutoPlayer::stepStart() {
    if (m_model.hands[Skip] == m_seat + 1) {
        // Spite lies before us: lift it, and this turn is skipped.
        m_phase = Phase::Pass;
        return done(m_model.liftSkip());
    }
    if (!m_refilled) {
        // A hand with gaps is filled first (a burial or a harvest may have left it short):
        // cards to play with, and lines that tell the room this turn began.
        m_refilled = true;
        m_waits = 0;
        if (emptyPlaces() > 0) return done(m_model.playPlace(0));
    }
    return startCard();
}

std::optional<ApplyOutcome> AutoPlayer::stepDrops() {
    if (m_next >= m_plan.drops.size()) {
        afterCard();
        return std::nullopt;
    }
    const Drop drop = m_plan.drops[m_next++];
    if (drop.cell == 0) return done(m_model.autoMove(drop.ball));
    const int there = whoCell(m_model.balls, drop.cell);
    if (there != 0 && there != drop.ball) return done(m_model.dropOnPiece(drop.ball, there));
    return done(m_model.dropOnBoard(drop.ball, drop.cell));
}

std::optional<ApplyOutcome> AutoPlayer::stepTarget() {
    const int card = m_plan.card;
    if (m_plan.withoutEffect || m_plan.targetSeat < 0 || m_plan.targetSeat > 3) {
        // Nothing to take or bury: an empty exchange or burial, with oneself.
        m_plan.targetSeat = fallbackTarget();
        m_plan.takePlace = m_plan.givePlace = 0;
        m_plan.buryPlaces.clear();
    }
    m_phase = card == HermesExchange    ? Phase::Take
              : card == HadesUnderworld ? Phase::Bury
                                        : Phase::Idle;
    ApplyOutcome outcome = done(m_model.clickSeat(m_plan.targetSeat));
    if (card == HerasSpite) afterCard();
    return outcome;
}

std::optional<ApplyOutcome> AutoPlayer::stepSend() {
    int place = m_plan.sendPlace;
    if (m_plan.withoutEffect)
        place = 0; // the mode ends without a card sent
    else if (place < 1 || m_model.shownCard(place) == kNoCard)
        place = chooseCardToSend(position(), (m_seat + 2) % 4, m_options, m_random);
    ApplyOutcome outcome = done(m_model.playPlace(place));
    afterCard();
    return outcome;
}

std::optional<ApplyOutcome> AutoPlayer::stepHarvest() {
    if (m_model.state.iSeat != kHarvestSeat) {
        afterCard();
        return std::nullopt;
    }
    if (m_next == 0) m_harvest = chooseHarvest(position(), m_options, m_random);
    const int place = m_harvest[std::min<size_t>(m_next, 3)];
    ++m_next;
    ApplyOutcome outcome = done(m_model.playPlace(place));
    if (m_next >= 4) afterCard();
    return outcome;
}

std::optional<ApplyOutcome> AutoPlayer::stepPass() {
    // A hand-out or a view that did not end (a rival that must skip refuses every
    // double-click) is left as a person would, by "View My Hand".
    if (!m_repaired && (m_model.state.iSeat != m_seat || m_model.iMode != 0)) {
        m_repaired = true;
        return done(m_model.viewMyHand());
    }
    const int seat = nextSeat();
    ApplyOutcome outcome = m_model.clickSeat(seat);
    ++m_actions;
    watchDefence();
    // A choice still pending took the click (a Spite's target, a rival): click again.
    if (outcome.turnShown != seat + 1 && ++m_passTries < 4) return outcome;
    m_passTries = 0;
    m_colour = (m_colour + 1) % 4;
    m_phase = Phase::Idle;
    for (int c = 0; c < 4; ++c)
        if (seatPlaying(c, m_model.state.iPlayers) == seat) m_defended[size_t(c)] = false;
    if (seat == m_seat && !m_over) beginTurn(); // we play the next colour too
    return outcome;
}

// Whether the step must wait for the dealer's cards before it can act.
bool AutoPlayer::waitingForCards() {
    bool missing = false;
    if (m_phase == Phase::Start && m_refilled)
        missing = emptyPlaces() == m_model.handSize() && m_model.hands[Remaining] > 0;
    if (m_phase == Phase::Harvest && m_next == 0 && m_model.state.iSeat == kHarvestSeat) {
        missing = true;
        for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
            missing = missing && m_model.hands[size_t(slot)] == 0;
    }
    // Awaited for a while, then play goes on with what came, as the window's harvest does
    // after five seconds.
    return missing && ++m_waits < m_harvestWaits;
}

std::optional<ApplyOutcome> AutoPlayer::act() {
    if (m_over) return std::nullopt; // the game is won: nothing more is played, nor sent
    if (m_answerKiss != 0 && m_model.iMode != m_answerKiss) m_answerKiss = 0; // over already
    if (m_answerKiss != 0 && m_model.state.iSeat == m_seat) {
        const int to = modeTarget(m_answerKiss);
        m_answerKiss = 0;
        return done(m_model.playPlace(chooseCardToSend(position(), to, m_options, m_random)));
    }
    for (int guard = 0; guard < 64; ++guard) {
        if (!m_model.state.bGameOn) m_phase = Phase::Idle;
        if (waitingForCards()) return std::nullopt;
        std::optional<ApplyOutcome> outcome;
        switch (m_phase) {
        case Phase::Idle:
            return std::nullopt;
        case Phase::Start:
            outcome = stepStart();
            break;
        case Phase::Drops:
            outcome = stepDrops();
            break;
        case Phase::Target:
            outcome = stepTarget();
            break;
        case Phase::Take:
            m_phase = Phase::Give;
            outcome = done(m_model.playPlace(m_plan.takePlace));
            break;
        case Phase::Give:
            outcome = done(m_model.playPlace(m_plan.givePlace));
            afterCard();
            break;
        case Phase::Bury:
            if (m_next < m_plan.buryPlaces.size())
                outcome = done(m_model.playPlace(m_plan.buryPlaces[m_next++]));
            else
                m_phase = Phase::EndBury;
            break;
        case Phase::EndBury:
            outcome = done(m_model.clickSeat(m_plan.targetSeat));
            afterCard();
            break;
        case Phase::Send:
            outcome = stepSend();
            break;
        case Phase::Harvest:
            outcome = stepHarvest();
            break;
        case Phase::Pass:
            outcome = stepPass();
            break;
        }
        if (outcome) return outcome;
    }
    m_phase = Phase::Pass;
    return std::nullopt;
}

} // namespace omens
