// The seat buttons' rule. A pending target always takes the next click, even one meant to pass
// the turn, so the cases are tried in a fixed order.
#include "game/seatrules.h"

#include "game/appstate.h"
#include "game/catalogue.h"

namespace omens {

namespace {

QString nameOf(const SeatContext &context, int seat) {
    return seat >= 0 && seat < int(context.names.size()) ? context.names[size_t(seat)] : QString();
}

// Shows rival t's hand, keeping the own seat to return to; the others hear who is looking.
void viewRival(const SeatContext &context, SeatOutcome &outcome, int t) {
    const int player = context.hands[Underworld];
    outcome.turn.viewAccept = context.seat;
    outcome.steps.push_back(Step::of(StepKind::SetSeat, t));
    if (player != t)
        outcome.steps.push_back(Step::submit(
            GameCommand::speak(nameOf(context, player) + QStringLiteral(" is viewing ") +
                               nameOf(context, t) + QStringLiteral("'s hand."))));
    outcome.steps.push_back(Step::of(StepKind::ShowHand, t));
}

// The harvesting player's own seat: the hand-out ends; undealt cards stay in the harvest slots.
void endHarvest(const SeatContext &context, SeatOutcome &outcome) {
    outcome.click = SeatClick::EndHarvest;
    outcome.turn.harvest = 5;
    outcome.turn.mode = kModePlay;
    outcome.steps.push_back(Step::of(StepKind::SetSeat, context.mySeat));
    outcome.steps.push_back(Step::of(StepKind::HideMarker));
    outcome.steps.push_back(Step::of(StepKind::RefreshHand));
    outcome.steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
    outcome.steps.push_back(Step::of(StepKind::ShowHand, context.mySeat));
}

// "Hera's Spite" lands before seat t; any seat may be chosen, the own one too.
void nameSpiteTarget(SeatOutcome &outcome, int t) {
    outcome.click = SeatClick::SpiteTarget;
    outcome.turn.skip = false;
    outcome.steps.push_back(Step::of(StepKind::LoadPlace, 0, 0));
    outcome.steps.push_back(Step::setSlot(Skip, t + 1));
    outcome.steps.push_back(Step::publishSlot(Skip));
    outcome.steps.push_back(Step::of(StepKind::RefreshHand));
    outcome.steps.push_back(Step::speak(QStringLiteral("Now, take another turn.")));
}

// The rival of "Hermes' Exchange" or "Hades' Underworld"; a second click ends burying. In a
// rivalry game the partner of the player cannot be chosen: the click does nothing.
void chooseRival(const SeatContext &context, SeatOutcome &outcome, int t) {
    const int player = context.hands[Underworld];
    if (context.rivalry && player >= 0 && player <= 3 && t == (player + 2) % 4) return;
    TurnState &turn = outcome.turn;
    if (turn.exchange == 1) {
        outcome.click = SeatClick::ExchangeRival;
        outcome.steps.push_back(
            Step::speak(QStringLiteral("Double click on a card to send it to yourself.")));
        turn.exchange = 2;
        turn.mode = kModeSendTo(context.seat);
        outcome.steps.push_back(Step::of(StepKind::ShowMarker, turn.mode));
        viewRival(context, outcome, t);
    } else if (turn.viewAccept >= 0 && turn.viewAccept <= 3) {
        outcome.click = SeatClick::UnderworldEnd;
        const int own = turn.viewAccept;
        turn.viewAccept = -1;
        turn.underworld = false;
        turn.exchange = 0;
        outcome.steps.push_back(Step::of(StepKind::SetSeat, own));
        outcome.steps.push_back(Step::of(StepKind::RefreshHand));
        outcome.steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
        outcome.steps.push_back(Step::of(StepKind::ShowHand, own));
    } else {
        outcome.click = SeatClick::UnderworldView;
        viewRival(context, outcome, t);
    }
}

// The user takes seat t: before a game the pieces go to the start position, during one the
// seat's hand is shown. (Back into an unfinished harvest needs no case here: the harvesting
// player's own seat has already ended the hand-out.)
void pickSeat(const SeatContext &context, SeatOutcome &outcome, int t) {
    outcome.click = SeatClick::PickSeat;
    outcome.mySeat = t;
    outcome.steps.push_back(Step::of(StepKind::SetSeat, t));
    outcome.steps.push_back(Step::of(StepKind::HidePrompt));
    if (!context.gameOn) outcome.steps.push_back(Step::of(StepKind::StartPosition));
    outcome.steps.push_back(Step::of(StepKind::SeatTaken));
    if (context.gameOn) outcome.steps.push_back(Step::of(StepKind::ShowHand, t));
}

// Nothing checks whose turn it was: anybody may pass it to anybody.
void passTurn(SeatOutcome &outcome, int t) {
    outcome.click = SeatClick::PassTurn;
    outcome.steps.push_back(Step::setSlot(Turn, t + 1));
    outcome.steps.push_back(Step::publishSlot(Turn));
    outcome.steps.push_back(Step::of(StepKind::RefreshHand));
}

} // namespace

SeatOutcome clickSeat(const SeatContext &context, int t) {
    SeatOutcome outcome;
    outcome.turn = context.turn;
    outcome.mySeat = context.mySeat;
    const bool isSeat = t >= 0 && t <= 3;

    if (context.seat == kSpectatorSeat && context.gameOn) {
        if (isSeat) {
            outcome.click = SeatClick::Watch;
            outcome.watchSeat = t;
            outcome.steps.push_back(Step::of(StepKind::ShowHand, t));
        }
        return outcome;
    }
    if (!isSeat) return outcome;

    // "Poseidon's Trident" and "Zeus' Strike" are acknowledged by the next seat click,
    // whatever else it does.
    const int top = context.hands[Discard];
    if (top == PoseidonsTrident || top == ZeusStrike) {
        outcome.steps.push_back(Step::setSlot(Discard, -top));
        outcome.steps.push_back(Step::publishSlot(Discard));
    }

    const TurnState &turn = context.turn;
    if (turn.harvest == t)
        endHarvest(context, outcome);
    else if (turn.skip)
        nameSpiteTarget(outcome, t);
    else if (turn.exchange == 1 || turn.underworld)
        chooseRival(context, outcome, t);
    else if (context.changingSeat || !context.gameOn)
        pickSeat(context, outcome, t);
    else
        passTurn(outcome, t);
    return outcome;
}

} // namespace omens
