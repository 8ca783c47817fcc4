// Playing cards: double-clicks on the hand places, the discard pile, a hero card and the skip
// card, and the send routine.
#include "client/frmchat.h"

#include "game/cardrules.h"
#include "game/catalogue.h"
#include "game/commands.h"
#include "game/pilerules.h"

#include "client/imagecontrol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace omens {

namespace {

CardContext cardContext(const HandTable &hands, const TurnState &turn, const AppState &state) {
    CardContext context;
    context.hands = hands;
    context.turn = turn;
    context.seat = state.iSeat;
    context.names = state.sNames;
    return context;
}

PileContext pileContext(const HandTable &hands, const AppState &state) {
    PileContext context;
    context.hands = hands;
    context.seat = state.iSeat;
    context.players = state.iPlayers;
    context.names = state.sNames;
    return context;
}

} // namespace

void TfrmChat::imgCard1DblClick(ImageControl *sender) {
    CardContext context = cardContext(hands, model.turnState(), state);
    if (sender) {
        context.place = sender->helpContext();
        context.shownCard = sender->tag();
    }
    const CardOutcome outcome = doubleClickHand(context);
    if (outcome.selects) {
        imgPopUp = sender;
        imgSelected = sender;
    }
    model.setTurnState(outcome.turn);
    applySteps(outcome.steps);
}

void TfrmChat::Harvest() {
    const CardOutcome outcome = startHarvest(cardContext(hands, model.turnState(), state));
    model.setTurnState(outcome.turn);
    applySteps(outcome.steps);
}

void TfrmChat::mnuYellowClick(int t) {
    model.sendTo(t);
}

void TfrmChat::imgDiscardDblClick() {
    applySteps(takeBackDiscard(pileContext(hands, state)));
}

void TfrmChat::imgHeroYDblClick(ImageControl *hero) {
    // Hero images carry their seat in their help context.
    applySteps(takeHero(pileContext(hands, state), hero->helpContext() - 9));
}

void TfrmChat::imgSkipDblClick() {
    const Steps steps = liftSkip(pileContext(hands, state));
    if (steps.empty()) return;
    applySteps(steps);
    imgSkip->hide();
}

} // namespace omens
