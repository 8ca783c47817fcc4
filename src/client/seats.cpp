// The seat buttons: targets, turns and the skip card.
#include "client/frmchat.h"

#include "game/commands.h"

#include "game/catalogue.h"

#include "client/imagecontrol.h"
#include "game/cells.h"
#include "game/text.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

void TfrmChat::SkipToPlayer() {
    const int v = hands[Skip];
    if (v < 1 || v > 4) return;
    const QPoint to = edgePlace(v - 1, imgSkip->size());
    imgSkip->move(imgDiscard->pos());
    imgSkip->show();
    hands[Discard] = 0;
    Loadcard(0, 0);
    Animate(imgSkip, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
    SayIt(state.sNames[v - 1] + QStringLiteral(" must skip a turn."));
}

void TfrmChat::showHand(int seat) {
    if (seat == kHarvestSeat) {
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, hands[harvestSlot(place)]);
        imgCard[4]->hide();
        imgCard[5]->hide();
        return;
    }
    if (seat < 0 || seat > 3) return;
    for (int place = 1; place <= 6; ++place)
        Loadcard(place, hands[handSlot(seat, place)]);
}

void TfrmChat::showModeMarker(int mode) {
    if (mode < 32 || mode > 39) return;
    const int seat = (mode - 32) % 4;
    Loadcard(12, kFirstSendMarker + seat);
    setCardPanelColour(sendModeColour(seat));
}

void TfrmChat::ShowMySeat() {
    for (int seat = 0; seat < 4; ++seat) {
        QFont font = btnPlayer[seat]->font();
        font.setBold(seat == state.iSeat);
        btnPlayer[seat]->setFont(font);
        btnPlayerBoard[seat]->setIcon(seat == state.iSeat ? btnPlayer[seat]->icon() : QIcon());
        btnPlayerBoard[seat]->setFont(font);
    }
}

void TfrmChat::seatTaken() {
    btnNewGame->setVisible(state.iSeat == 0);
    btnSetup->setVisible(state.iSeat == 0);
    state.sIdent = cutChars(QStringLiteral("Omens%1").arg(state.iSeat), 16);
    SayIt(QStringLiteral("Playing ") + state.sNames[state.iSeat] + u'.');
}

void TfrmChat::btnPlayer1Click(int t) {
    if (state.iSeat == kSpectatorSeat && state.bGameOn) {
        if (t >= 0 && t < 4) {
            iWatchSeat = t;
            showHand(t);
        }
        return;
    }
    if (t < 0 || t > 3) return;
    if (hands[Discard] == PoseidonsTrident || hands[Discard] == ZeusStrike) {
        // "Poseidon's Trident" and "Zeus' Strike" are acknowledged by the next seat click.
        hands[Discard] = -hands[Discard];
        SendACard(Discard);
    }
    if (iHarvest == t) {
        iHarvest = 5;
        state.iSeat = state.iMySeat;
        imgDouble->hide();
        iMode = 0;
        RefreshHand();
        SayIt(QStringLiteral("Take another turn."));
        showHand(state.iSeat);
        return;
    }
    if (bSkip) {
        bSkip = false;
        Loadcard(0, 0);
        hands[Skip] = t + 1;
        SendACard(Skip);
        RefreshHand();
        SayIt(QStringLiteral("Now, take another turn."));
        return;
    }
    const int player = hands[Underworld];
    const bool partnerOfPlayer = player >= 0 && player <= 3 && t == (player + 2) % 4;
    auto viewRival = [&] {
        iViewAccept = state.iSeat;
        state.iSeat = t;
        if (player != t)
            Submit(encode(GameCommand::speak(seatNameOf(player) + QStringLiteral(" is viewing ") +
                                             state.sNames[t] + QStringLiteral("'s hand."))));
        showHand(t);
    };
    if (iExchange == 1) {
        if (state.bRivalry && partnerOfPlayer) return;
        SayIt(QStringLiteral("Double click on a card to send it to yourself."));
        iExchange = 2;
        iMode = 36 + state.iSeat;
        showModeMarker(iMode);
        viewRival();
        return;
    }
    if (bUnderworld) {
        if (state.bRivalry && partnerOfPlayer) return;
        if (iViewAccept >= 0 && iViewAccept <= 3) {
            state.iSeat = iViewAccept;
            iViewAccept = -1;
            bUnderworld = false;
            iExchange = 0;
            RefreshHand();
            SayIt(QStringLiteral("Take another turn."));
            showHand(state.iSeat);
        } else {
            viewRival();
        }
        return;
    }
    if (!btnChangeTo->isHidden() || !state.bGameOn) {
        state.iSeat = t;
        lblSelect->hide();
        if (!state.bGameOn) {
            PlaceBalls(QString::fromLatin1(kInitialBallPayload));
            state.bGameOn = false;
        }
        if (state.iSeat < 4) state.iMySeat = state.iSeat;
        ShowMySeat();
        seatTaken();
        if (state.bGameOn) {
            if (iHarvest == state.iSeat) state.iSeat = kHarvestSeat;
            showHand(state.iSeat);
        }
        return;
    }
    hands[Turn] = t + 1;
    SendACard(Turn);
    RefreshHand();
}

} // namespace omens
