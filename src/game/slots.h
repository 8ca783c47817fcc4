#pragma once

#include <array>

// The card slot table every client keeps, entries 1..43 (entry 0 is unused), and names for its
// slots. The numbers themselves travel in "[cards=...]" payloads and must not change.
namespace omens {

using HandTable = std::array<int, 44>;

inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 43;

// Hands: seat s (0 Yellow, 1 Blue, 2 Red, 3 Green) owns slots 6s + 1 .. 6s + 6, its places
// 1..6. Places 1..5 hold the ordinary hand; the sixth place is where incoming cards land.
inline constexpr int kHandPlaces = 6;
inline constexpr int kIncomingPlace = 6;
inline constexpr int kLastHandSlot = 4 * kHandPlaces; // 24

enum Slot : int {
    HarvestFirst = 25, // the four harvest cards, 25..28
    HarvestLast = 28,
    // 29 and 30 are reserved: nothing sets them, they stay 0.
    Discard = 31,     // top of the discard pile, 0 for none; negative once a Trident or Strike
                      // has been acknowledged
    DiscardSeat = 32, // the seat that played the top discard (see the values below)
    Turn = 33,        // seat + 1 of the player whose turn is announced, 0 for none
    HeroYellow = 34,  // hero slots 34..37: the hero card (25 + seat) while it lies at the edge
    HeroBlue = 35,
    HeroRed = 36,
    HeroGreen = 37,
    Skip = 38,       // seat + 1 of the player who must skip a turn, 0 for none
    GameOn = 39,     // 1 while a game runs
    Remaining = 40,  // cards left in the dealer's deck
    Underworld = 41, // the seat that last played "Hades' Underworld" or "Hermes' Exchange"
    Players = 42,    // number of players
    Rivalry = 43,    // 1 for a rivalry game, 0 for cooperation
};

// Values of DiscardSeat besides a seat 0..3: after the opening deal, and while a board is being
// set up or laid out (pieces are then set down without gliding).
inline constexpr int kNoDiscardSeat = -1;
inline constexpr int kSettingUpSeat = 5;

inline constexpr int handSlot(int seat, int place) {
    return kHandPlaces * seat + place;
}
inline constexpr int heroSlot(int seat) {
    return HeroYellow + seat;
}
// Place 1..4 of the harvest.
inline constexpr int harvestSlot(int place) {
    return HarvestFirst - 1 + place;
}
inline constexpr int kHarvestCards = HarvestLast - HarvestFirst + 1;

// What a double-click on a hand place does (TurnState::mode). The numbers only travel inside
// "[mode=...]", which carries a send-to mode.
inline constexpr int kModePlay = 0; // play the card
// Hand a harvest card to Yellow, Blue, Red, Green, one after the other.
inline constexpr int kModeHarvestYellow = 32;
inline constexpr int kModeHarvestGreen = 35;
// Send the card to Yellow, Blue, Red, Green.
inline constexpr int kModeSendYellow = 36;
inline constexpr int kModeSendGreen = 39;
// The card is sent; the double-click's closing checks end the mode.
inline constexpr int kModeFinished = 51;

inline constexpr int kModeHarvestTo(int seat) {
    return kModeHarvestYellow + seat;
}
inline constexpr int kModeSendTo(int seat) {
    return kModeSendYellow + seat;
}
inline constexpr bool isHarvestMode(int mode) {
    return mode >= kModeHarvestYellow && mode <= kModeHarvestGreen;
}
inline constexpr bool isSendMode(int mode) {
    return mode >= kModeSendYellow && mode <= kModeSendGreen;
}
// The seat a harvest or send-to mode passes the card to.
inline constexpr int modeTarget(int mode) {
    return isHarvestMode(mode) ? mode - kModeHarvestYellow : mode - kModeSendYellow;
}

// The turn state the window keeps beside the slot table (not shared between clients).
struct TurnState {
    // What a double-click on a hand place does: one of the modes above.
    int mode = kModePlay;
    // "Hermes' Exchange": 0 none, 1 choose a rival, 2 take a rival's card, 3 give one back.
    int exchange = 0;
    bool underworld = false; // "Hades' Underworld" is being played
    bool skip = false;
    bool draw4 = false; // hands are kept one card smaller
    // While a harvest is handed out, the harvesting player's own seat; 5 for none.
    int harvest = 5;
    // -1, or while the player views another seat's hand, the own seat to return to.
    int viewAccept = 0;
    std::array<int, 4> discard{}; // the card each seat played last
};

} // namespace omens
