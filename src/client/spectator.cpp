// Watching instead of playing, and the "Change To" switch that lets a click pick a seat.
#include "client/frmchat.h"

#include <QAction>
#include <QPushButton>

namespace omens {

// The menu items are checkable and toggle themselves when clicked; these are the same toggles
// for callers outside the menu. The work is done on the change of the check mark.
void TfrmChat::mnuSpectatorClick() {
    mnuSpectator->toggle();
}

void TfrmChat::mnuChangeToClick() {
    mnuChangeTo->toggle();
}

void TfrmChat::btnChangeToClick() {
    SayIt(QStringLiteral("Click a position button."));
}

void TfrmChat::spectatorToggled(bool marked) {
    if (marked) {
        // The cards on display stay until the next card snapshot redraws them.
        state.iSeat = kSpectatorSeat;
        SayIt(QStringLiteral("You are now watching as a Spectator."));
        state.sIdent = QStringLiteral("Omens5");
        showTurnMarks();
        return;
    }
    state.iSeat = state.iMySeat;
    if (state.bGameOn && state.iSeat < 4) showHand(state.iSeat);
    seatTaken();
}

} // namespace omens
