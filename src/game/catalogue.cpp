/*
 * Turns card numbers and seat numbers into spoken English: a card's name, a one-line summary of
 * its rule, and a seat's colour. Omen cards are named by their number, which is also how many
 * cells they move. Any number without an entry gives an empty string, and callers treat that as
 * "no text". Heroes have a line here but no name; the hero's name is built from its seat colour
 * elsewhere.
 */
#include "catalogue.h"

namespace omens {

QString cardName(int card) {
    // An Omen's name is its own number, so card 6 reads "Omen 6".
    if (isOmen(card)) return QStringLiteral("Omen %1").arg(card);
    switch (card) {
    case AresAttack:
        return QStringLiteral("Ares' Attack");
    case ApollosChariot:
        return QStringLiteral("Apollo's Chariot");
    case ArtemisHunt:
        return QStringLiteral("Artemis' Hunt");
    case AphroditesKiss:
        return QStringLiteral("Aphrodites's Kiss");
    case AthenasDefense:
        return QStringLiteral("Athena's Defense");
    case DemetersHarvest:
        return QStringLiteral("Demeter's Harvest");
    case DionysusStumble:
        return QStringLiteral("Dionysus' Stumble");
    case HadesUnderworld:
        return QStringLiteral("Hades' Underworld");
    case HermesExchange:
        return QStringLiteral("Hermes' Exchange");
    case HephaestusForge:
        return QStringLiteral("Hephaestus' Forge");
    case HerasSpite:
        return QStringLiteral("Hera's Spite");
    case PoseidonsTrident:
        return QStringLiteral("Poseidon's Trident");
    case ZeusStrike:
        return QStringLiteral("Zeus' Strike");
    case HestiasHearth:
        return QStringLiteral("Hestia's Hearth");
    // Heroes, coins, card backs and send markers fall here and get no name.
    default:
        return {};
    }
}

QString cardLine(int card) {
    // 8 is tested before the general Omen case because it is the one Omen that moves backward. 1
    // is tested too because it needs the singular "cell".
    if (card == 8) return QStringLiteral("Move a column 8 cells back");
    if (card == 1) return QStringLiteral("Move a column 1 cell forward");
    if (isOmen(card)) return QStringLiteral("Move a column %1 cells forward").arg(card);
    // Every hero card shares this one line, whatever its seat.
    if (isHero(card)) return QStringLiteral("Your hero stands at the board's edge");
    switch (card) {
    case AresAttack:
        return QStringLiteral("Hit a rival column: back to its start");
    case ApollosChariot:
        return QStringLiteral("Swap two columns of different colours");
    case ArtemisHunt:
        return QStringLiteral("Hunt: move a column up to the nearest rival");
    case AphroditesKiss:
        return QStringLiteral("Swap a card with your partner");
    case AthenasDefense:
        return QStringLiteral("Protect your columns until your next turn");
    case DemetersHarvest:
        return QStringLiteral("Draw four cards and share them out");
    case DionysusStumble:
        return QStringLiteral("A rival column stumbles one step back");
    case HadesUnderworld:
        return QStringLiteral("Bury cards from a rival's hand");
    case HermesExchange:
        return QStringLiteral("Take a card from a rival, give one back");
    case HephaestusForge:
        return QStringLiteral("Take the Omen card on the pile, play again");
    case HerasSpite:
        return QStringLiteral("A player you choose skips a turn");
    case PoseidonsTrident:
        return QStringLiteral("Push a column back three cells");
    case ZeusStrike:
        return QStringLiteral("Strike a column back to its start");
    case HestiasHearth:
        return QStringLiteral("Return to your hearth");
    default:
        return {};
    }
}

// The seat numbers give the colours: 0 Yellow, 1 Blue, 2 Red, 3 Green. Partners sit two seats
// apart (Yellow with Red, Blue with Green). Seats outside 0..3 give an empty name.
QString seatColourName(int seat) {
    switch (seat) {
    case 0:
        return QStringLiteral("Yellow");
    case 1:
        return QStringLiteral("Blue");
    case 2:
        return QStringLiteral("Red");
    case 3:
        return QStringLiteral("Green");
    default:
        return {};
    }
}

} // namespace omens
