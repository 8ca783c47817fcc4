#pragma once

#include <QString>

// Card numbers: every card and every picture a card place can show is a number 0..35.
namespace omens {

inline constexpr int kNoCard = 0;
inline constexpr int kFirstGrace = 11;
inline constexpr int kLastGrace = 24;
inline constexpr int kFirstHero = 25; // hero card of seat s is 25 + s
inline constexpr int kVictoryCoin = 29;
inline constexpr int kBonusCoin = 30;
inline constexpr int kCardBack = 31;
inline constexpr int kFirstSendMarker = 32; // send-to marker of seat s is 32 + s
inline constexpr int kPictureCount = 36;

enum Card : int {
    AresAttack = 11,
    ApollosChariot = 12,
    ArtemisHunt = 13,
    AphroditesKiss = 14,
    AthenasDefense = 15,
    DemetersHarvest = 16,
    DionysusStumble = 17,
    HadesUnderworld = 18,
    HermesExchange = 19,
    HephaestusForge = 20,
    HerasSpite = 21,
    PoseidonsTrident = 22,
    ZeusStrike = 23,
    HestiasHearth = 24,
};

inline constexpr bool isOmen(int card) {
    return card >= 1 && card <= 10;
}
inline constexpr bool isGrace(int card) {
    return card >= kFirstGrace && card <= kLastGrace;
}
inline constexpr bool isHero(int card) {
    return card >= kFirstHero && card < kFirstHero + 4;
}

// The card's name as the card chooser shows it ("Omen 5", "Ares' Attack"); empty for the
// picture-only numbers 0 and 25..35.
QString cardName(int card);

// The line printed on the card's face ("Move a column 6 cells forward", "Swap a card with your
// partner", "Your hero stands at the board's edge"); empty for the other pictures.
QString cardLine(int card);

// Seat colours and names, 0 Yellow, 1 Blue, 2 Red, 3 Green.
QString seatColourName(int seat);

} // namespace omens
