// Starting and ending a game: the starting client sets everything up and broadcasts it whole.
#include "client/frmchat.h"

#include "game/commands.h"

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
    bBlockSpeak = false;
    setCardPanelColour(QColor());
    iMode = 0;
    imgDouble->hide();
    iExchange = 0;

    if (iNewGameState == 0) {
        state.bDealer = state.iSeat == 0;
        bAwardPending = true;
        iNewGameState = 1;
        btnNewGame->setText(QStringLiteral("End Game"));
        bDraw4 = state.bDealer && state.iPlayers == 3;
        Send(21, link.sRoomTag);
        Send(25, AddI(link.iChatRoom, u'#'));
        SetupBoard();
        deck.bShuffle = true;
        Shuffle();
        for (int seat = 0; seat < 4; ++seat)
            Submit(encode(GameCommand::name(seat, state.sNames[seat])));
        SetNames();
        SayIt(QStringLiteral("The game is starting."));
        Submit(encode(GameCommand::speak(QStringLiteral("The game is starting."))));
        bHome.fill(false);
        SetupHands();
        SendBalls();
        SendCards();
        state.bGameOn = true;
        lblSelect->hide();
        btnSetup->setVisible(state.bDealer);
        hands[GameOn] = 1;
        SendACard(GameOn);
    } else {
        for (QPushButton *button : btnPlayer)
            button->show();
        iNewGameState = 0;
        btnNewGame->setText(QStringLiteral("New Game"));
        state.bGameOn = false;
        lblSelect->show();
        btnSetup->show();
        hands[GameOn] = 0;
        SendACard(GameOn);
    }
}

} // namespace omens
