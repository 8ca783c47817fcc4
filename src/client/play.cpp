// Playing cards: double-clicks on the discard pile, a hero card and the skip card.
#include "client/frmchat.h"

#include "game/commands.h"

#include "game/catalogue.h"

#include "client/imagecontrol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace omens {

void TfrmChat::imgCard1DblClick(ImageControl *sender) {
    // A spectator's hand places show another seat's cards: double-clicks there do nothing.
    if (state.iSeat == kSpectatorSeat) return;
    if (hands[Skip] == state.iSeat + 1) {
        SayIt(QStringLiteral("You must skip a turn."));
        SayIt(QStringLiteral("Double click on the Heras spite card to remove it."));
        return;
    }
    imgPopUp = sender;
    imgSelected = sender;
    switch (iMode) {
    case 0:
        if (!playCard(sender)) return;
        break;
    case 32:
    case 33:
    case 34:
        mnuYellowClick(iMode - 32);
        ++iMode;
        showModeMarker(iMode);
        break;
    case 35:
        mnuYellowClick(3);
        iMode = 51;
        state.iSeat = iHarvest;
        iHarvest = 5;
        showHand(state.iSeat);
        RefreshHand();
        SayIt(QStringLiteral("Take another turn."));
        break;
    case 36:
    case 37:
    case 38:
    case 39:
        mnuYellowClick(iMode - 36);
        iMode = 51;
        break;
    default:
        break;
    }
    if (iExchange == 3) {
        iExchange = 0;
        iMode = 51;
        RefreshHand();
    }
    if (iExchange == 2) {
        iExchange = 3;
        SayIt(QStringLiteral("Double click on a card to send it to ") + seatNameOf(state.iSeat));
        iMode = 36 + state.iSeat;
        showModeMarker(iMode);
        state.iSeat = iViewAccept;
        iViewAccept = -1;
        showHand(state.iSeat);
    }
    if (iMode == 51) {
        imgDouble->hide();
        setCardPanelColour(QColor());
        iMode = 0;
        if (state.iSeat >= 0 && state.iSeat <= 3 && iDiscard[state.iSeat] == AphroditesKiss)
            SayIt(QStringLiteral("Wait for a card to be returned.  Then, take another turn."));
    }
}

bool TfrmChat::playCard(ImageControl *sender) {
    const int shown = sender ? sender->tag() : 0;
    if (shown <= 0 || shown == kCardBack) {
        RefreshHand();
        return true;
    }
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3) return false;
    const int place = sender->helpContext();
    const int k = handSlot(seat, place);
    const int card = hands[k];
    if (card == HephaestusForge && !bUnderworld && !isOmen(hands[Discard])) {
        SayIt(QStringLiteral("Hephaestus forge can only be played on a omen card."));
        return false;
    }
    hands[k] = 0;
    iDiscard.fill(0);
    if (!bUnderworld) iDiscard[seat] = card;
    Loadcard(0, card);
    Loadcard(place, 0);
    const int previous = hands[Discard];
    hands[DiscardSeat] = seat;
    hands[Discard] = card;
    if (isHero(card)) {
        hands[heroSlot(card - kFirstHero)] = 0;
        SendACard(heroSlot(card - kFirstHero));
    }
    SendACard(Discard);
    if (card == HephaestusForge && !bUnderworld) {
        hands[handSlot(seat, kIncomingPlace)] = previous;
        RefreshHand();
        SayIt(QStringLiteral("Take another turn."));
    }
    SendMyHand(seat);
    if (bUnderworld) return true; // a buried card has no effect
    switch (card) {
    case AphroditesKiss: {
        const int partner = (seat + 2) % 4;
        SayIt(QStringLiteral("Double click on a card to send it to your partner."));
        iMode = 36 + partner;
        Submit(encode(GameCommand::mode(partner, 36 + seat)));
        showModeMarker(iMode);
        break;
    }
    case DemetersHarvest:
        Harvest();
        break;
    case HadesUnderworld:
        bUnderworld = true;
        iViewAccept = -1;
        SayIt(QStringLiteral("Click on a rivals button to view their hand."));
        SayIt(QStringLiteral(
            "Click on your player button to view your hand when you finish Hades Underworld."));
        hands[Underworld] = seat;
        SendACard(Underworld);
        break;
    case HermesExchange:
        iExchange = 1;
        iViewAccept = -1;
        SayIt(QStringLiteral("Click on a rivals button to view their hand."));
        hands[Underworld] = seat;
        SendACard(Underworld);
        break;
    case HerasSpite:
        bSkip = true;
        SayIt(QStringLiteral("Click on another players button to pick who will receive Heras "
                             "Spite."));
        break;
    default:
        break;
    }
    return true;
}

void TfrmChat::Harvest() {
    SayIt(QStringLiteral("Distribute 1 card to each player."));
    iHarvest = state.iSeat;
    state.iSeat = kHarvestSeat;
    imgCard[4]->hide();
    imgCard[5]->hide();
    iMode = 32;
    showModeMarker(iMode);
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
