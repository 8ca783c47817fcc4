// The player's actions on the game model: the same rules the window's handlers call, carried
// out on the model's tables instead of widgets.
#include "game/model.h"

#include "game/cardrules.h"
#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/outcomescope.h"
#include "game/pilerules.h"
#include "game/prompts.h"
#include "game/seatrules.h"
#include "game/text.h"
#include "game/tokens.h"

namespace omens {

TurnState GameModel::turnState() const {
    TurnState turn;
    turn.mode = iMode;
    turn.exchange = iExchange;
    turn.underworld = bUnderworld;
    turn.skip = bSkip;
    turn.draw4 = bDraw4;
    turn.harvest = iHarvest;
    turn.viewAccept = iViewAccept;
    turn.discard = iDiscard;
    return turn;
}

void GameModel::setTurnState(const TurnState &turn) {
    iMode = turn.mode;
    iExchange = turn.exchange;
    bUnderworld = turn.underworld;
    bSkip = turn.skip;
    bDraw4 = turn.draw4;
    iHarvest = turn.harvest;
    iViewAccept = turn.viewAccept;
    iDiscard = turn.discard;
}

// Returns the card at hand place 1..kHandPlaces of the seat being viewed. For the harvest seat,
// places up to kHarvestCards read the harvest slots and later places give 0. A place out of range,
// or any other seat outside 0..3, gives kNoCard.
int GameModel::shownCard(int place) const {
    const int seat = state.iSeat;
    if (place < 1 || place > kHandPlaces) return kNoCard;
    if (seat == kHarvestSeat) return place <= kHarvestCards ? hands[size_t(harvestSlot(place))] : 0;
    if (seat < 0 || seat > 3) return kNoCard;
    return hands[size_t(handSlot(seat, place))];
}

// Gives the move rules a snapshot of the model. The card is whatever the Discard slot holds, and
// cardSeat is the DiscardSeat slot, which mayMove compares with the mover when control is not
// free.
MoveContext GameModel::moveContext() const {
    MoveContext context;
    context.balls = balls;
    context.seat = state.iSeat;
    context.players = state.iPlayers;
    context.rivalry = state.bRivalry;
    context.home = bHome;
    context.card = hands[Discard];
    context.cardSeat = hands[DiscardSeat];
    return context;
}

// Double-click on a hand place. The card rules work on a copy of the tables and the turn state;
// the model then takes back the new turn state and runs the returned steps. Prompts follow only
// for clicks the rules accepted.
ApplyOutcome GameModel::playPlace(int place) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    CardContext context;
    context.hands = hands;
    context.turn = turnState();
    context.seat = state.iSeat;
    context.names = state.sNames;
    context.place = place;
    // The card the window shows takes precedence, because it may differ from the table while a
    // card is still arriving; without a view or a shown card, the table is read.
    const std::optional<int> shown = m_view ? m_view->cardShownAt(place) : std::nullopt;
    context.shownCard = shown ? *shown : shownCard(place);
    // Read before the card leaves the hand; the card may still be played.
    const QString wasted = wastedOmenHint(place);
    // The card in the slot before the steps run, which columnGracePrompt needs after a Played
    // click. It is kNoCard for a spectator, the harvest seat or a place out of range.
    const int played = state.iSeat >= 0 && state.iSeat <= 3 && place >= 1 && place <= kHandPlaces
                           ? hands[size_t(handSlot(state.iSeat, place))]
                           : kNoCard;
    const CardOutcome card = doubleClickHand(context);
    // popUpPlace is what pileContext falls back on when the window reports no chosen place, so the
    // later pile actions act on this place.
    if (card.selects) {
        popUpPlace = place;
        if (m_view) m_view->placeSelected(place);
    }
    // The turn state is written back before the steps, so each step works against the state the
    // rules left.
    setTurnState(card.turn);
    applySteps(card.steps);
    outcome.refused = card.click == CardClick::Ignored || card.click == CardClick::Refused;
    if (card.click == CardClick::Played) {
        if (!wasted.isEmpty()) warn(wasted);
        const QString columns = columnGracePrompt(played);
        if (!columns.isEmpty()) say(columns);
    }
    // A Refill click and any refused click leave the pending choice unworded.
    if (!outcome.refused && card.click != CardClick::Refill) promptChoice();
    return outcome;
}

// Click on seat t. This follows the same pattern as playPlace: snapshot, rule, then the turn state
// and steps written back. The own seat is always replaced by the rule's answer, even when the
// click is ignored.
ApplyOutcome GameModel::clickSeat(int t) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    SeatContext context;
    context.hands = hands;
    context.turn = turnState();
    context.seat = state.iSeat;
    context.mySeat = state.iMySeat;
    context.gameOn = state.bGameOn;
    context.rivalry = state.bRivalry;
    context.changingSeat = changingSeat;
    context.names = state.sNames;
    const SeatOutcome seat = omens::clickSeat(context, t);
    setTurnState(seat.turn);
    state.iMySeat = seat.mySeat;
    if (seat.watchSeat >= 0 && m_view) m_view->watchSeat(seat.watchSeat);
    applySteps(seat.steps);
    outcome.refused = seat.click == SeatClick::Ignored;
    // Only these two clicks open a choice that promptChoice words, through bUnderworld and
    // iExchange.
    if (seat.click == SeatClick::ExchangeRival || seat.click == SeatClick::UnderworldView)
        promptChoice();
    return outcome;
}

// Publishes a move one ball at a time. Phrases go both to the collected outcome and to the window.
// Each change with a ball outside 1..kBallCount is skipped, and the rest are written into balls in
// order, so a ball changed twice ends on its last cell.
void GameModel::applyMoves(const MoveOutcome &moves) {
    for (const QString &phrase : moves.speech) {
        if (m_out) m_out->spoken << phrase;
        if (m_view) m_view->warn(phrase);
    }
    for (const BallChange &change : moves.changes) {
        if (change.ball < 1 || change.ball > kBallCount) continue;
        if (m_view) m_view->pieceMoving(change);
        balls[size_t(change.ball)] = change.to;
        // A piece set down off every cell is nobody else's news.
        if (change.to > 0) sendABall(change.ball);
    }
    // A move that changed nothing counts as refused, even when it spoke a warning; a blocked path
    // is an example.
    if (m_out && moves.changes.empty()) m_out->refused = true;
}

// A piece dropped on itself: omens::dropOnPiece runs the automatic move when k equals t.
ApplyOutcome GameModel::autoMove(int k) {
    return dropOnPiece(k, k);
}

ApplyOutcome GameModel::dropOnPiece(int k, int t) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    if (state.iSeat < 0 || state.iSeat > 3 || k < 1 || k > kBallCount || t < 1 || t > kBallCount) {
        outcome.refused = true;
        return outcome;
    }
    applyMoves(omens::dropOnPiece(moveContext(), k, t));
    return outcome;
}

ApplyOutcome GameModel::dropOnBoard(int k, int cell) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    // Cell 0 is allowed, so a piece can be put off the board; the rules then decide whether the
    // seat's area permits it.
    if (state.iSeat < 0 || state.iSeat > 3 || k < 1 || k > kBallCount || cell < 0 ||
        cell > kCellCount) {
        outcome.refused = true;
        return outcome;
    }
    applyMoves(omens::dropOnBoard(moveContext(), k, cell));
    return outcome;
}

// The place and card the pile actions act on come from the window's chosen place when there is
// one. Otherwise they come from popUpPlace, the place last selected by playPlace.
PileContext GameModel::pileContext() const {
    PileContext context;
    context.hands = hands;
    context.seat = state.iSeat;
    context.players = state.iPlayers;
    context.names = state.sNames;
    const std::optional<ShownPlace> chosen = m_view ? m_view->chosenPlace() : std::nullopt;
    context.place = chosen ? chosen->place : popUpPlace;
    context.shownCard = chosen ? chosen->card : shownCard(popUpPlace);
    return context;
}

ApplyOutcome GameModel::pileAction(const Steps &steps) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    applySteps(steps);
    // An action counts as done only if its steps submitted at least one command into the outcome.
    outcome.refused = outcome.submissions.isEmpty();
    return outcome;
}

ApplyOutcome GameModel::takeBackDiscard() {
    return pileAction(omens::takeBackDiscard(pileContext()));
}

ApplyOutcome GameModel::takeHero(int h) {
    return pileAction(omens::takeHero(pileContext(), h));
}

ApplyOutcome GameModel::liftSkip() {
    return pileAction(omens::liftSkip(pileContext()));
}

// Switches the view back to the own seat and resets the harvest and mode values. No OutcomeScope
// is opened, so nothing sent here is collected.
ApplyOutcome GameModel::viewMyHand() {
    ApplyOutcome outcome;
    state.iSeat = state.iMySeat;
    iHarvest = 5;
    iMode = 0;
    return outcome;
}

namespace {
// The hand commands address the own seat's six slots; a spectator or the harvest view has none
// of its own (its "slots" would be the discard pile, turn and hero slots).
bool ownsAHand(int seat) {
    return seat >= 0 && seat <= 3;
}

// Developer layouts with two temples of one team complete.
constexpr const char *kEndGameLayouts[2] = {
    "69,70,71,72,85,79,80,19,89,90,91,92,105,60,99,100,",
    "75,69,70,71,79,80,81,82,95,96,89,90,99,100,101,102,",
};
} // namespace

// Puts a chosen card into the seat's incoming place, but only when slotHolds accepts that card for
// the slot. The card is then published.
ApplyOutcome GameModel::drawChosenCard(int card) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    const int seat = state.iSeat;
    // Slot 0 is only a placeholder for a seat without a hand; the check below refuses before it is
    // used.
    const int slot = ownsAHand(seat) ? handSlot(seat, kIncomingPlace) : 0;
    if (!ownsAHand(seat) || !slotHolds(slot, card)) {
        outcome.refused = true;
        return outcome;
    }
    hands[size_t(slot)] = card;
    sendACard(slot);
    return outcome;
}

ApplyOutcome GameModel::drawACard() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    const int seat = state.iSeat;
    if (!ownsAHand(seat)) {
        outcome.refused = true;
        return outcome;
    }
    // The dealer holds the deck and deals directly; any other client asks the dealer for a card.
    if (state.bDealer)
        dealACard(seat);
    else
        submit(encode(GameCommand::request(seat)));
    return outcome;
}

ApplyOutcome GameModel::drawNewHand() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    const int seat = state.iSeat;
    if (!ownsAHand(seat)) {
        outcome.refused = true;
        return outcome;
    }
    // The order matters. Every place is cleared and the empty hand published before RefreshHand,
    // so refreshHand finds all places 1..handSize empty and deals or requests each of them.
    Steps steps;
    for (int place = 1; place <= kHandPlaces; ++place)
        steps.push_back(Step::setSlot(handSlot(seat, place), 0));
    steps.push_back(Step::publishHand(seat));
    steps.push_back(Step::of(StepKind::LoadPlace, kIncomingPlace, 0));
    steps.push_back(Step::of(StepKind::RefreshHand));
    steps.push_back(Step::submit(
        GameCommand::speak(state.sNames[size_t(seat)] + QStringLiteral(" drew a new hand."))));
    applySteps(steps);
    return outcome;
}

ApplyOutcome GameModel::harvest() {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    CardContext context;
    context.hands = hands;
    context.turn = turnState();
    context.seat = state.iSeat;
    context.names = state.sNames;
    // startHarvest decides the turn state and steps; the prompt always follows, naming the seat
    // the harvest mode targets.
    const CardOutcome card = startHarvest(context);
    setTurnState(card.turn);
    applySteps(card.steps);
    promptChoice();
    return outcome;
}

ApplyOutcome GameModel::applySetup(const GameSetup &setup) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    state.iPlayers = setup.players;
    state.iOmens = setup.omens;
    state.iGraces = setup.graces;
    state.bHeroes = setup.heroes;
    state.bRivalry = setup.rivalry;
    // The names the seats keep, then the names they show: a seat nobody plays shows the name
    // of the seat that plays for it.
    for (int seat = 0; seat < 4; ++seat)
        state.sNames[size_t(6 + seat)] = setup.names[size_t(seat)];
    const SeatSharing shared = shareSeats(setup.players, setup.names);
    for (int seat = 0; seat < 4; ++seat)
        state.sNames[size_t(seat)] = shared.names[size_t(seat)];
    for (int seat = 0; seat < 4; ++seat)
        submit(encode(GameCommand::name(seat, state.sNames[size_t(seat)])));
    outcome.namesChanged = true;
    if (m_view) m_view->namesChanged();
    // Both slots are written before either goes out: placing slot 42 takes the mode back from
    // slot 43 at every seat but Yellow.
    hands[Players] = state.iPlayers;
    hands[Rivalry] = state.bRivalry ? 1 : 0;
    sendACard(Players);
    sendACard(Rivalry);
    return outcome;
}

ApplyOutcome GameModel::endGameLayout(int pair) {
    ApplyOutcome outcome;
    const OutcomeScope scope(m_out, outcome);
    if (pair < 0 || pair > 1) {
        outcome.refused = true;
        return outcome;
    }
    // CutInt is called once per ball, in order 1..kBallCount, on the same layout string, so each
    // ball takes the following entry.
    QString cells = QString::fromLatin1(kEndGameLayouts[pair]);
    for (int k = 1; k <= kBallCount; ++k)
        balls[size_t(k)] = CutInt(cells);
    // Laid out, not moved: the pieces are set down at once wherever they are shown.
    const int remembered = hands[DiscardSeat];
    hands[DiscardSeat] = kSettingUpSeat;
    sendBalls();
    hands[DiscardSeat] = remembered;
    return outcome;
}

// Republishes the own hand when the incoming place holds a card. It then fills each empty place
// 1..handSize: the dealer deals it, and anyone else requests a card and tells the window which
// place is waiting.
void GameModel::refreshHand() {
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3) return;
    if (hands[size_t(handSlot(seat, kIncomingPlace))] > 0) sendMyHand(seat);
    const int n = handSize();
    for (int k = 1; k <= n; ++k) {
        if (hands[size_t(handSlot(seat, k))] != 0) continue;
        if (state.bDealer)
            dealACard(seat);
        else {
            submit(encode(GameCommand::request(seat)));
            if (m_view) m_view->cardRequested(k);
        }
    }
}

// The send routine: the selected card goes into seat t's sixth place.
void GameModel::sendTo(int t) {
    applySteps(sendCard(pileContext(), t));
}

// The dealer fills HarvestFirst..HarvestLast from the deck, submits them as one cards command and
// places them locally as well. Any other client asks for the harvest and flags the outcome. The
// window learns which of the two happened.
void GameModel::dealHarvest() {
    if (m_view) m_view->harvestStarts();
    const bool dealer = state.bDealer;
    if (dealer) {
        for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
            hands[size_t(slot)] = dealCard();
        const QList<ListEntry> dealt = tableEntries(hands, HarvestFirst, HarvestLast);
        submit(encode(GameCommand::cards(dealt)));
        placeCards(encodeList(dealt));
    } else {
        submit(encode(GameCommand::harvest(kHarvestSeat)));
        if (m_out) m_out->harvestAsked = true;
    }
    if (m_view) m_view->harvestDealt(!dealer);
}

// Runs the steps in order, so a later step sees the slots that earlier SetSlot steps wrote. It
// stops at once when the window is closing. A SetSlot outside kFirstSlot..kLastSlot is dropped
// silently.
void GameModel::applySteps(const Steps &steps) {
    for (const Step &step : steps) {
        if (m_view && m_view->closing()) return;
        switch (step.kind) {
        case StepKind::SetSlot:
            if (step.index >= kFirstSlot && step.index <= kLastSlot)
                hands[size_t(step.index)] = step.value;
            break;
        case StepKind::PublishSlot:
            sendACard(step.index);
            break;
        case StepKind::PublishHand:
            sendMyHand(step.index);
            break;
        case StepKind::Submit:
            submit(encode(step.command));
            break;
        case StepKind::Speak:
            say(step.text);
            break;
        case StepKind::RefreshHand:
            refreshHand();
            break;
        case StepKind::SetSeat:
            state.iSeat = step.index;
            break;
        case StepKind::SendCard:
            sendTo(step.index);
            break;
        case StepKind::DealHarvest:
            dealHarvest();
            break;
        case StepKind::StartPosition:
            placeBalls(QString::fromLatin1(kInitialBallPayload));
            state.bGameOn = false; // placing the pieces counts as a game otherwise
            break;
        case StepKind::SeatTaken:
            if (m_view) m_view->seatTaken();
            // The identity is built from the seat number and cut to 16 characters.
            state.sIdent = cutChars(QStringLiteral("Omens%1").arg(state.iSeat), 16);
            say(QStringLiteral("Playing ") + state.seatName() + u'.');
            if (m_out) m_out->seatTaken = true;
            break;
        case StepKind::ShowHand:
        case StepKind::LoadPlace:
        case StepKind::ShowMarker:
        case StepKind::HideMarker:
        case StepKind::EndMode:
        case StepKind::HidePrompt:
            // What the window shows; the tables do not change.
            if (m_view) m_view->showStep(step);
            break;
        }
    }
}

} // namespace omens
