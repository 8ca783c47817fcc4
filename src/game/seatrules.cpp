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

} // namespace

SeatOutcome clickSeat(const SeatContext &context, int t) {
    SeatOutcome outcome;
    outcome.turn = context.turn;
    outcome.mySeat = context.mySeat;
    Steps &steps = outcome.steps;
    const bool isSeat = t >= 0 && t <= 3;

    if (context.seat == kSpectatorSeat && context.gameOn) {
        if (isSeat) {
            outcome.click = SeatClick::Watch;
            outcome.watchSeat = t;
            steps.push_back(Step::of(StepKind::ShowHand, t));
        }
        return outcome;
    }
    if (!isSeat) return outcome;

    // "Poseidon's Trident" and "Zeus' Strike" are acknowledged by the next seat click,
    // whatever else it does.
    const int top = context.hands[Discard];
    if (top == PoseidonsTrident || top == ZeusStrike) {
        steps.push_back(Step::setSlot(Discard, -top));
        steps.push_back(Step::publishSlot(Discard));
    }

    TurnState &turn = outcome.turn;
    if (turn.harvest == t) {
        outcome.click = SeatClick::EndHarvest;
        turn.harvest = 5;
        turn.mode = 0;
        steps.push_back(Step::of(StepKind::SetSeat, context.mySeat));
        steps.push_back(Step::of(StepKind::HideMarker));
        steps.push_back(Step::of(StepKind::RefreshHand));
        steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
        steps.push_back(Step::of(StepKind::ShowHand, context.mySeat));
        return outcome;
    }
    if (turn.skip) {
        outcome.click = SeatClick::SpiteTarget;
        turn.skip = false;
        steps.push_back(Step::of(StepKind::LoadPlace, 0, 0));
        steps.push_back(Step::setSlot(Skip, t + 1));
        steps.push_back(Step::publishSlot(Skip));
        steps.push_back(Step::of(StepKind::RefreshHand));
        steps.push_back(Step::speak(QStringLiteral("Now, take another turn.")));
        return outcome;
    }

    const int player = context.hands[Underworld];
    const bool partnerOfPlayer = player >= 0 && player <= 3 && t == (player + 2) % 4;
    if (turn.exchange == 1) {
        if (context.rivalry && partnerOfPlayer) return outcome;
        outcome.click = SeatClick::ExchangeRival;
        steps.push_back(
            Step::speak(QStringLiteral("Double click on a card to send it to yourself.")));
        turn.exchange = 2;
        turn.mode = 36 + context.seat;
        steps.push_back(Step::of(StepKind::ShowMarker, turn.mode));
        viewRival(context, outcome, t);
        return outcome;
    }
    if (turn.underworld) {
        if (context.rivalry && partnerOfPlayer) return outcome;
        if (turn.viewAccept >= 0 && turn.viewAccept <= 3) {
            outcome.click = SeatClick::UnderworldEnd;
            const int own = turn.viewAccept;
            turn.viewAccept = -1;
            turn.underworld = false;
            turn.exchange = 0;
            steps.push_back(Step::of(StepKind::SetSeat, own));
            steps.push_back(Step::of(StepKind::RefreshHand));
            steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
            steps.push_back(Step::of(StepKind::ShowHand, own));
        } else {
            outcome.click = SeatClick::UnderworldView;
            viewRival(context, outcome, t);
        }
        return outcome;
    }

    if (context.changingSeat || !context.gameOn) {
        outcome.click = SeatClick::PickSeat;
        outcome.mySeat = t;
        steps.push_back(Step::of(StepKind::SetSeat, t));
        steps.push_back(Step::of(StepKind::HidePrompt));
        if (!context.gameOn) steps.push_back(Step::of(StepKind::StartPosition));
        steps.push_back(Step::of(StepKind::SeatTaken));
        if (context.gameOn) {
            // Back into a harvest this seat had not finished handing out.
            const int shown = turn.harvest == t ? kHarvestSeat : t;
            if (shown != t) steps.push_back(Step::of(StepKind::SetSeat, shown));
            steps.push_back(Step::of(StepKind::ShowHand, shown));
        }
        return outcome;
    }

    outcome.click = SeatClick::PassTurn;
    steps.push_back(Step::setSlot(Turn, t + 1));
    steps.push_back(Step::publishSlot(Turn));
    steps.push_back(Step::of(StepKind::RefreshHand));
    return outcome;
}

} // namespace omens
