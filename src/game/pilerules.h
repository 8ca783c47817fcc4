#pragma once

#include "game/slots.h"
#include "game/steps.h"

#include <QString>
#include <array>

// What double-clicks on the cards lying on the board do (the discard pile, a hero card at an
// edge, the skip card) and the send routine that passes the selected card to a seat. The rules
// decide; the window carries out the steps.
namespace omens {

// What the rules read.
// Taking a hero card of another seat is refused with these words and the owner's name.
inline const QString kHeroBelongsMessage = QStringLiteral("That Hero card belongs to ");

struct PileContext {
    HandTable hands{};
    int seat = 0;    // the seat this client shows (iSeat): 0..3, 4 harvest, 5 spectator
    int players = 4; // iPlayers
    std::array<QString, 10> names{}; // sNames
    int place = 0;                   // the selected place (imgPopUp), 1..6; 0 for none
    int shownCard = 0;               // the card the selected place shows
};

// A double-click on the discard pile: the seat that played the top card takes it back, a hero
// card to its edge, any other card into the sixth place. Nothing of its effect is undone.
Steps takeBackDiscard(const PileContext &context);

// Whether a seat may take the hero card of seat hero (0..3): its own, and with fewer players
// those of the seats it plays for. A spectator takes none.
bool mayTakeHero(int seat, int players, int hero);

// A double-click on the hero card of seat hero at the board's edge: the card goes onto the
// discard pile when this seat may take it, otherwise its owner is named.
Steps takeHero(const PileContext &context, int hero);

// A double-click on the skip card by the seat that must skip lifts it. The window hides the
// card's picture once the steps are done.
Steps liftSkip(const PileContext &context);

// The send routine: the card of the selected place, in the hand shown (a rival's during an
// exchange, the four harvest cards during a harvest), goes to seat target's sixth place; what
// lay there moves to the first empty place of that hand. Each changed slot goes out by itself.
Steps sendCard(const PileContext &context, int target);

} // namespace omens
