// What the window marks and the player is told beside the game's own words: whose turn it is,
// whose hand is shown, what a pending choice asks for, and an Omen that would be wasted.
#include "game/model.h"

#include "game/catalogue.h"
#include "game/modes.h"
#include "game/prompts.h"

#include <algorithm>

namespace omens {

int GameModel::seatToAct() const {
    return state.bGameOn && iToAct >= 0 && iToAct <= 3 ? iToAct : -1;
}

int GameModel::userSeat() const {
    const int seat = state.iSeat;
    if (seat == kHarvestSeat) return iHarvest >= 0 && iHarvest <= 3 ? iHarvest : -1;
    if (seat < 0 || seat > 3) return -1;
    // A rival's hand is shown: the own seat is the one to go back to.
    if ((bUnderworld || iExchange == 2) && iViewAccept >= 0 && iViewAccept <= 3) return iViewAccept;
    return seat;
}

bool GameModel::ownTurn() const {
    const int colour = seatToAct();
    const int mine = userSeat();
    return colour >= 0 && mine >= 0 && seatPlaying(colour, state.iPlayers) == mine;
}

int GameModel::shownHandOwner() const {
    const int seat = state.iSeat;
    if (seat < 0 || seat > 3) return -1;
    return seat != userSeat() ? seat : -1;
}

QString GameModel::wastedOmenHint(int place) const {
    const int seat = state.iSeat;
    // Only a card that would be played now: not one sent, buried or refused.
    if (!state.bGameOn || seat < 0 || seat > 3 || iMode != kModePlay || bUnderworld ||
        hands[Skip] == seat + 1)
        return {};
    return omens::wastedOmenHint(moveContext(), shownCard(place));
}

void GameModel::warn(const QString &sentence) {
    if (m_out) m_out->spoken << sentence;
    if (m_view) m_view->warn(sentence);
}

void GameModel::promptChoice() {
    const auto nameOf = [this](int seat) { return state.sNames[size_t(seat)]; };
    const int seat = state.iSeat;
    if (seat == kHarvestSeat && isHarvestMode(iMode)) {
        say(harvestPrompt(nameOf(modeTarget(iMode))));
    } else if (seat >= 0 && seat <= 3 && iViewAccept >= 0 && iViewAccept <= 3) {
        if (bUnderworld) {
            const auto first = hands.begin() + handSlot(seat, 1);
            const int left =
                int(std::count_if(first, first + kHandPlaces, [](int card) { return card > 0; }));
            say(buryPrompt(nameOf(seat), left));
        } else if (iExchange == 2) {
            say(takePrompt(nameOf(seat)));
        }
    }
}

} // namespace omens
