// The card rules of a double-click on a hand place. The seat shown changes on the way (a harvest
// handed out, an exchange turning round), and the closing checks read the seat shown then.
#include "game/cardrules.h"

#include "game/appstate.h"
#include "game/catalogue.h"

namespace omens {

namespace {

bool isPlayingSeat(int seat) {
    return seat >= 0 && seat <= 3;
}

QString nameOf(const CardContext &context, int seat) {
    return seat >= 0 && seat < int(context.names.size()) ? context.names[size_t(seat)] : QString();
}

// The seat shown once the steps so far are done.
int shownSeat(const CardContext &context, const Steps &steps) {
    int seat = context.seat;
    for (const Step &step : steps)
        if (step.kind == StepKind::SetSeat) seat = step.index;
    return seat;
}

void appendHarvest(CardOutcome &outcome, int seat) {
    outcome.steps.push_back(Step::speak(QStringLiteral("Distribute 1 card to each player.")));
    outcome.turn.harvest = seat;
    outcome.steps.push_back(Step::of(StepKind::SetSeat, kHarvestSeat));
    outcome.turn.mode = kModeHarvestYellow;
    outcome.steps.push_back(Step::of(StepKind::ShowMarker, kModeHarvestYellow));
    outcome.steps.push_back(Step::of(StepKind::DealHarvest));
}

// The effect of a card just played; the movement cards and the Graces announced elsewhere have
// none here.
void startEffect(CardOutcome &outcome, int card, int seat) {
    switch (card) {
    case AphroditesKiss: {
        const int partner = (seat + 2) % 4;
        outcome.steps.push_back(
            Step::speak(QStringLiteral("Double click on a card to send it to your partner.")));
        outcome.turn.mode = kModeSendTo(partner);
        outcome.steps.push_back(Step::submit(GameCommand::mode(partner, kModeSendTo(seat))));
        outcome.steps.push_back(Step::of(StepKind::ShowMarker, outcome.turn.mode));
        break;
    }
    case DemetersHarvest:
        appendHarvest(outcome, seat);
        break;
    case HadesUnderworld:
        outcome.turn.underworld = true;
        outcome.turn.viewAccept = -1;
        outcome.steps.push_back(
            Step::speak(QStringLiteral("Click on a rivals button to view their hand.")));
        outcome.steps.push_back(Step::speak(QStringLiteral(
            "Click on your player button to view your hand when you finish Hades Underworld.")));
        outcome.steps.push_back(Step::setSlot(Underworld, seat));
        outcome.steps.push_back(Step::publishSlot(Underworld));
        break;
    case HermesExchange:
        outcome.turn.exchange = 1;
        outcome.turn.viewAccept = -1;
        outcome.steps.push_back(
            Step::speak(QStringLiteral("Click on a rivals button to view their hand.")));
        outcome.steps.push_back(Step::setSlot(Underworld, seat));
        outcome.steps.push_back(Step::publishSlot(Underworld));
        break;
    case HerasSpite:
        outcome.turn.skip = true;
        outcome.steps.push_back(Step::speak(QStringLiteral(
            "Click on another players button to pick who will receive Heras Spite.")));
        break;
    default:
        break;
    }
}

// Mode 0: the card of the place goes onto the discard pile (buried while "Hades' Underworld"
// runs) and its effect begins. False when the play is refused or impossible: nothing follows.
bool play(const CardContext &context, CardOutcome &outcome) {
    Steps &steps = outcome.steps;
    TurnState &turn = outcome.turn;
    if (context.shownCard <= 0 || context.shownCard == kCardBack) {
        outcome.click = CardClick::Refill;
        steps.push_back(Step::of(StepKind::RefreshHand));
        return true;
    }
    const int seat = context.seat;
    const int place = context.place;
    if (!isPlayingSeat(seat) || place < 1 || place > kHandPlaces) return false;
    const int k = handSlot(seat, place);
    const int card = context.hands[k];
    const bool buried = turn.underworld;
    if (card == HephaestusForge && !buried && !isOmen(context.hands[Discard])) {
        outcome.click = CardClick::Refused;
        steps.push_back(Step::speak(kForgeMessage));
        return false;
    }
    outcome.click = buried ? CardClick::Buried : CardClick::Played;
    steps.push_back(Step::setSlot(k, 0));
    turn.discard.fill(0);
    if (!buried) turn.discard[size_t(seat)] = card;
    steps.push_back(Step::of(StepKind::LoadPlace, 0, card));
    steps.push_back(Step::of(StepKind::LoadPlace, place, 0));
    const int previous = context.hands[Discard];
    steps.push_back(Step::setSlot(DiscardSeat, seat));
    steps.push_back(Step::setSlot(Discard, card));
    if (isHero(card)) {
        const int hero = heroSlot(card - kFirstHero);
        steps.push_back(Step::setSlot(hero, 0));
        steps.push_back(Step::publishSlot(hero));
    }
    steps.push_back(Step::publishSlot(Discard));
    if (card == HephaestusForge && !buried) {
        // The Omen card it was played on comes back into the hand.
        steps.push_back(Step::setSlot(handSlot(seat, kIncomingPlace), previous));
        steps.push_back(Step::of(StepKind::RefreshHand));
        steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
    }
    steps.push_back(Step::publishHand(seat));
    if (buried) return true; // a buried card has no effect

    startEffect(outcome, card, seat);
    return true;
}

} // namespace

CardOutcome startHarvest(const CardContext &context) {
    CardOutcome outcome;
    outcome.turn = context.turn;
    appendHarvest(outcome, context.seat);
    return outcome;
}

CardOutcome doubleClickHand(const CardContext &context) {
    CardOutcome outcome;
    outcome.turn = context.turn;
    // A spectator's hand places show another seat's cards: double-clicks there do nothing.
    if (context.seat == kSpectatorSeat) return outcome;
    Steps &steps = outcome.steps;
    if (context.hands[Skip] == context.seat + 1) {
        outcome.click = CardClick::Refused;
        steps.push_back(Step::speak(kMustSkipMessage));
        steps.push_back(
            Step::speak(QStringLiteral("Double click on the Heras spite card to remove it.")));
        return outcome;
    }
    outcome.selects = true;
    TurnState &turn = outcome.turn;
    const int mode = turn.mode;
    if (mode == kModePlay) {
        if (!play(context, outcome)) return outcome;
    } else if (isHarvestMode(mode) && mode != kModeHarvestGreen) {
        outcome.click = CardClick::Sent;
        steps.push_back(Step::of(StepKind::SendCard, modeTarget(mode)));
        turn.mode = mode + 1;
        steps.push_back(Step::of(StepKind::ShowMarker, turn.mode));
    } else if (mode == kModeHarvestGreen) {
        // The last card is handed out: back to the own hand.
        outcome.click = CardClick::Sent;
        steps.push_back(Step::of(StepKind::SendCard, 3));
        turn.mode = kModeFinished;
        const int own = turn.harvest;
        turn.harvest = 5;
        steps.push_back(Step::of(StepKind::SetSeat, own));
        steps.push_back(Step::of(StepKind::ShowHand, own));
        steps.push_back(Step::of(StepKind::RefreshHand));
        steps.push_back(Step::speak(QStringLiteral("Take another turn.")));
    } else if (isSendMode(mode)) {
        outcome.click = CardClick::Sent;
        steps.push_back(Step::of(StepKind::SendCard, modeTarget(mode)));
        turn.mode = kModeFinished;
    } else {
        outcome.click = CardClick::Other;
    }

    if (turn.exchange == 3) {
        // The own card went to the rival: the exchange is over.
        turn.exchange = 0;
        turn.mode = kModeFinished;
        steps.push_back(Step::of(StepKind::RefreshHand));
    }
    if (turn.exchange == 2) {
        // The rival's card was taken: now one of the own cards goes back to the rival.
        turn.exchange = 3;
        const int rival = shownSeat(context, steps);
        steps.push_back(Step::speak(QStringLiteral("Double click on a card to send it to ") +
                                    nameOf(context, rival)));
        turn.mode = kModeSendTo(rival);
        steps.push_back(Step::of(StepKind::ShowMarker, turn.mode));
        const int own = turn.viewAccept;
        turn.viewAccept = -1;
        steps.push_back(Step::of(StepKind::SetSeat, own));
        steps.push_back(Step::of(StepKind::ShowHand, own));
    }
    if (turn.mode == kModeFinished) {
        const int seat = shownSeat(context, steps);
        steps.push_back(Step::of(StepKind::EndMode));
        turn.mode = kModePlay;
        if (isPlayingSeat(seat) && turn.discard[size_t(seat)] == AphroditesKiss)
            steps.push_back(Step::speak(
                QStringLiteral("Wait for a card to be returned.  Then, take another turn.")));
    }
    return outcome;
}

} // namespace omens
