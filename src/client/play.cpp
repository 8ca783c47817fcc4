// Playing cards: double-clicks on the discard pile, a hero card and the skip card.
#include "client/frmchat.h"

#include "game/cardrules.h"
#include "game/catalogue.h"
#include "game/commands.h"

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

} // namespace

void TfrmChat::imgCard1DblClick(ImageControl *sender) {
    CardContext context = cardContext(hands, turnState(), state);
    if (sender) {
        context.place = sender->helpContext();
        context.shownCard = sender->tag();
    }
    const CardOutcome outcome = doubleClickHand(context);
    if (outcome.selects) {
        imgPopUp = sender;
        imgSelected = sender;
    }
    setTurnState(outcome.turn);
    applySteps(outcome.steps);
}

void TfrmChat::Harvest() {
    const CardOutcome outcome = startHarvest(cardContext(hands, turnState(), state));
    setTurnState(outcome.turn);
    applySteps(outcome.steps);
}

void TfrmChat::dealHarvest() {
    imgCard[4]->hide();
    imgCard[5]->hide();
    if (state.bDealer) {
        for (int slot = HarvestFirst; slot <= HarvestLast; ++slot)
            hands[slot] = DealCard();
        // Published like the dealer's answer to another harvester, so every table holds them.
        const QList<ListEntry> dealt = tableEntries(hands, HarvestFirst, HarvestLast);
        Submit(encode(GameCommand::cards(dealt)));
        PlaceCards(encodeList(dealt));
    } else {
        Submit(encode(GameCommand::harvest(kHarvestSeat)));
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, kCardBack);
        // The window keeps working while the dealer's answer is awaited.
        QDeadlineTimer deadline(qint64(5000 * m_timeScale));
        QTimer wake;
        wake.start(20);
        while ((hands[HarvestFirst] == 0) && !deadline.hasExpired() && !m_closing)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (m_closing) return;
    }
    for (int place = 1; place <= 4; ++place)
        Loadcard(place, hands[harvestSlot(place)]);
}

void TfrmChat::mnuYellowClick(int t) {
    if (!imgPopUp || state.iSeat == kSpectatorSeat || t < 0 || t > 3) return;
    const int card = imgPopUp->tag();
    if (card < 1 || card > kLastGrace) return;
    const int source = handSlot(state.iSeat, imgPopUp->helpContext());
    const int target = handSlot(t, kIncomingPlace);
    for (int k = handSlot(t, 1); k <= handSlot(t, kHandPlaces); ++k) {
        if (hands[k] == 0) {
            hands[k] = hands[target];
            SendACard(k);
            break;
        }
    }
    hands[target] = card;
    SendACard(target);
    hands[source] = 0;
    SendACard(source);
    imgPopUp->setTag(0);
    QPixmap empty;
    empty.load(state.sBaseDir + QStringLiteral("Cards/0.png"));
    imgPopUp->setPicture(empty);
}

void TfrmChat::imgDiscardDblClick() {
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3 || hands[DiscardSeat] != seat || hands[Discard] <= 0) return;
    if (isHero(hands[Discard])) {
        hands[heroSlot(seat)] = hands[Discard];
        SendACard(heroSlot(seat));
    } else {
        hands[handSlot(seat, kIncomingPlace)] = hands[Discard];
        SendMyHand(seat);
    }
    hands[Discard] = 0;
    hands[DiscardSeat] = kNoDiscardSeat;
    SendACard(Discard);
}

void TfrmChat::imgHeroYDblClick(ImageControl *hero) {
    const int h = hero->helpContext() - 9;
    const int seat = state.iSeat;
    const int players = state.iPlayers;
    const bool allowed = h == seat || players == 1 || (players == 2 && h == seat + 2) ||
                         (players == 3 && h == seat + 2 && h == 3);
    if (allowed) {
        hands[heroSlot(h)] = 0;
        SendACard(heroSlot(h));
    } else if (h >= 0 && h <= 3) {
        SayIt(QStringLiteral("That Hero card belongs to ") + state.sNames[h]);
    }
}

void TfrmChat::imgSkipDblClick() {
    if (hands[Skip] != state.iSeat + 1) return;
    hands[Skip] = 0;
    SendACard(Skip);
    imgSkip->hide();
}

} // namespace omens
