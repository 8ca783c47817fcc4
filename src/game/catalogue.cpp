#include "catalogue.h"

namespace omens {

QString cardName(int card) {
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
    default:
        return {};
    }
}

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
