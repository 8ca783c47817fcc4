// The seat buttons: targets, turns and the skip card.
#include "shell/frmchat.h"

#include "game/commands.h"

#include "cards/catalogue.h"

#include "board/cells.h"
#include "shell/imagecontrol.h"
#include "util/text.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

// Drives the seat buttons and what the card panel shows for them. The skip card flies from the
// pile to the seat named in slot 38. A seat click is read against the pending modes in a fixed
// order: acknowledging Trident or Strike, ending a harvest, naming the seat to skip, Exchange,
// Underworld, then taking a seat. Each mode handled returns; with none, the click goes out as slot
// 33 holding the seat plus one.
void TfrmChat::SkipToPlayer() {
    const int v = hands[38];
    // Slot 38 holds the skipping seat plus one, so 0 means no skip; seat 2 is stored as 3.
    if (v < 1 || v > 4) return;
    const QPoint to = edgePlace(v - 1, imgSkip->size());
    imgSkip->move(imgDiscard->pos());
    imgSkip->show();
    hands[31] = 0;
    Loadcard(0, 0);
    Animate(imgSkip, imgDiscard->left(), imgDiscard->top(), to.x(), to.y());
    SayIt(state.sNames[v - 1] + QStringLiteral(" must skip a turn."));
}

void TfrmChat::showHand(int seat) {
    // The harvest view shows slots 25..28 in places 1..4 and hides the two places it has no card
    // for.
    if (seat == kHarvestSeat) {
        for (int place = 1; place <= 4; ++place)
            Loadcard(place, hands[24 + place]);
        imgCard[4]->hide();
        imgCard[5]->hide();
        return;
    }
    if (seat < 0 || seat > 3) return;
    for (int place = 1; place <= 6; ++place)
        Loadcard(place, hands[6 * seat + place]);
}

void TfrmChat::showModeMarker(int mode) {
    if (mode < 32 || mode > 39) return;
    // Modes 32..39 name each seat twice, so 37 and 33 both give seat 1.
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
    // A spectator's click only changes which hand is watched; nothing is sent.
    if (state.iSeat == kSpectatorSeat && state.bGameOn) {
        if (t >= 0 && t < 4) {
            iWatchSeat = t;
            showHand(t);
        }
        return;
    }
    if (t < 0 || t > 3) return;
    if (hands[31] == 22 || hands[31] == 23) {
        // "Poseidon's Trident" and "Zeus' Strike" are acknowledged by the next seat click.
        hands[31] = -hands[31];
        SendACard(31);
    }
    if (iHarvest == t) {
        // 5 lies outside the seats, so no harvest is pending any more.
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
        hands[38] = t + 1;
        SendACard(38);
        RefreshHand();
        SayIt(QStringLiteral("Now, take another turn."));
        return;
    }
    const int player = hands[41];
    // The partner of the seat in slot 41; in rivalry it can be neither Exchange's nor Underworld's
    // rival.
    const bool partnerOfPlayer = player >= 0 && player <= 3 && t == (player + 2) % 4;
    auto viewRival = [&] {
        // The own seat is kept in iViewAccept so the next Underworld click can return to it.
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
        // A second click after a rival's hand was viewed ends the Underworld and restores the own
        // seat.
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
            // A seat whose harvest is pending sees the harvest places instead of its hand.
            if (iHarvest == state.iSeat) state.iSeat = kHarvestSeat;
            showHand(state.iSeat);
        }
        return;
    }
    hands[33] = t + 1;
    SendACard(33);
    RefreshHand();
}

} // namespace omens
