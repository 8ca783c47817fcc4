// Starting and ending a game: the starting client sets everything up and broadcasts it whole.
#include "client/frmchat.h"

#include "game/commands.h"

#include "client/computerplayers.h"
#include "client/imagecontrol.h"
#include "game/tagged.h"

#include <QLabel>
#include <QPushButton>

namespace omens {

void TfrmChat::btnNewGameClick() {
    // A spectator publishes nothing, so a game it started or ended would be its own alone.
    if (state.iSeat == kSpectatorSeat) {
        SayIt(QStringLiteral("Spectators cannot start or end a game."));
        return;
    }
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
    state.iPlayers = setup.players;
    state.iOmens = setup.omens;
    state.iGraces = setup.graces;
    state.bHeroes = setup.heroes;
    state.bRivalry = setup.rivalry;
    for (int seat = 0; seat < 4; ++seat)
        state.sNames[size_t(6 + seat)] = setup.names[size_t(seat)];
    for (int seat = 0; seat < 4; ++seat)
        computerPlayers->marks[size_t(seat)] =
            seat != 0 && setup.computer[size_t(seat)] && seatPlayed(seat, setup.players);

    // Shared seats: the buttons of a seat nobody plays pick the seat that plays for it.
    const SeatSharing shared = shareSeats(setup.players, setup.names);
    for (int i = 0; i < 4; ++i) {
        state.sNames[size_t(i)] = shared.names[size_t(i)];
        btnPlayer[size_t(i)]->setProperty("tag", shared.seatOf[size_t(i)]);
        btnPlayerBoard[size_t(i)]->setProperty("tag", shared.seatOf[size_t(i)]);
    }
    for (int i = 0; i < 4; ++i)
        Submit(encode(GameCommand::name(i, state.sNames[size_t(i)])));
    SetNames();
    // Both slots are written before either goes out: placing slot 42 takes the mode back from
    // slot 43 at every seat but Yellow.
    hands[Players] = state.iPlayers;
    hands[Rivalry] = state.bRivalry ? 1 : 0;
    SendACard(Players);
    SendACard(Rivalry);
    updateComputerPlayers();
}

} // namespace omens
