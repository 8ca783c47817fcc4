// Starting and ending a game: the starting client sets everything up and broadcasts it whole.
#include "client/frmchat.h"

#include "client/computerplayers.h"
#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "game/tagged.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

namespace {
// How long End Game waits for the press that confirms it.
constexpr qint64 kEndGameConfirmMs = 3000;
} // namespace

void TfrmChat::btnNewGameClick() {
    // A spectator publishes nothing, so a game it started or ended would be its own alone.
    if (state.iSeat == kSpectatorSeat) {
        SayIt(QStringLiteral("Spectators cannot start or end a game."));
        return;
    }
    // One press does not end a game in progress: it asks for a second one soon after. A game
    // already won loses nothing and ends at once.
    if (iNewGameState != 0 && state.bGameOn && !bBlockSpeak && m_endGameAsked.hasExpired()) {
        m_endGameAsked.setRemainingTime(kEndGameConfirmMs);
        sLastSayIt.clear(); // asked again after a while, it is heard again
        SayIt(QStringLiteral("Press End Game again to end the game"));
        return;
    }
    m_endGameAsked = QDeadlineTimer();
    // What the keys had selected belongs to the game that ends.
    if (keyboard) keyboard->clearSelection();
    setCardPanelColour(QColor());
    imgDouble->hide();

    if (iNewGameState == 0) {
        // Computer players ended with the last game come back for this one.
        updateComputerPlayers();
        bAwardPending = true;
        iNewGameState = 1;
        btnNewGame->setText(QStringLiteral("End Game"));
        Send(21, link.roomTag());
        Send(25, AddI(link.room(), u'#'));
        // The board is laid out, shuffled, dealt and published by the model; it shows here as
        // it goes.
        model.newGame();
        lblSelect->hide();
        btnSetup->setVisible(state.bDealer);
    } else {
        computerPlayers->stopAll();
        for (QPushButton *button : btnPlayer)
            button->show();
        iNewGameState = 0;
        btnNewGame->setText(QStringLiteral("New Game"));
        lblSelect->show();
        btnSetup->show();
        model.endGame();
    }
}

void TfrmChat::applySetup(const GameSetup &setup) {
    // The marks first: the names the model sets are shown with a gear on a computer's seat.
    for (int seat = 0; seat < 4; ++seat)
        computerPlayers->marks[size_t(seat)] =
            seat != 0 && setup.computer[size_t(seat)] && seatPlayed(seat, setup.players);

    // Shared seats: the buttons of a seat nobody plays pick the seat that plays for it.
    const SeatSharing shared = shareSeats(setup.players, setup.names);
    for (int i = 0; i < 4; ++i) {
        btnPlayer[size_t(i)]->setProperty("tag", shared.seatOf[size_t(i)]);
        btnPlayerBoard[size_t(i)]->setProperty("tag", shared.seatOf[size_t(i)]);
    }
    // The names, the number of players and the rivalry go to the room from the model.
    model.applySetup(setup);
    updateComputerPlayers();
}

} // namespace omens
