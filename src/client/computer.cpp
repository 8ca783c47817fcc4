// Computer players in the window: the seats the setup marked are played by omens-bot processes
// on the client's relay and room, started and ended with the game.
#include "client/frmchat.h"

#include "client/computerplayers.h"
#include "client/frmchatprop.h"
#include "game/modes.h"

#include <QCheckBox>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcClient)

namespace omens {

namespace {
// A relay heard this recently answers; otherwise it is asked before a relay is started here.
constexpr qint64 kRecentlyHeardMs = 3000;
} // namespace

void TfrmChat::updateComputerPlayers() {
    if (!computerPlayers) return;
    ComputerPlayers::Wanted wanted;
    for (int seat = 1; seat < 4; ++seat)
        if (computerPlayers->marks[size_t(seat)] && seatPlayed(seat, state.iPlayers))
            wanted[size_t(seat)] =
                ComputerPlayers::Player{state.sNames[size_t(seat)],
                                        RelayAddress{state.sRelayHost, state.iRelayPort},
                                        link.room(),
                                        computerPlayers->pace,
                                        state.sStateDir,
                                        computerPlayers->level};
    const bool heard = relayConnection && relayConnection->heard() &&
                       relayConnection->silentMs() < kRecentlyHeardMs;
    computerPlayers->update(wanted, heard);
}

void TfrmChat::computerPlayerLost(int seat) {
    if (!computerPlayers || seat < 1 || seat > 3) return;
    computerPlayers->marks[size_t(seat)] = false;
    if (frmChatProp && frmChatProp->chkComputer[size_t(seat)])
        frmChatProp->chkComputer[size_t(seat)]->setChecked(false);
    SetNames();
    SayIt(QStringLiteral("The computer playing %1 has stopped.").arg(state.sNames[size_t(seat)]));
}

} // namespace omens
