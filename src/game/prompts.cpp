/*
 * Builds the short phrases the player hears or reads while a card waits for another choice: whose
 * hand is shown, what to do with the board after a column Grace, and a warning before an Omen no
 * column can use.
 */
#include "game/prompts.h"

#include "game/catalogue.h"
#include "game/reach.h"

namespace omens {

QString handOwnerCaption(const QString &name) {
    return name + QStringLiteral("'s hand");
}

// A count of zero or less switches to the empty-hand wording, e.g. "Blue" with 2 gives "Blue's
// hand: double-click a card to bury it, 2 left. Then click your own button."
QString buryPrompt(const QString &name, int cardsLeft) {
    if (cardsLeft <= 0)
        return handOwnerCaption(name) + QStringLiteral(" is empty. Click your own button.");
    return handOwnerCaption(name) +
           QStringLiteral(": double-click a card to bury it, %1 left. Then click your own button.")
               .arg(cardsLeft);
}

QString takePrompt(const QString &name) {
    return handOwnerCaption(name) + QStringLiteral(": double-click the card you take.");
}

QString harvestPrompt(const QString &name) {
    return QStringLiteral("Double-click the card for ") + name + u'.';
}

QString columnGracePrompt(int card) {
    switch (card) {
    case AresAttack:
        return QStringLiteral("Drop a rival column onto itself to send it back to its start.");
    case ApollosChariot:
        return QStringLiteral("Drag a column onto a column of another colour to swap them.");
    case HestiasHearth:
        return QStringLiteral("Drop a column of your team onto itself to move it to its hearth.");
    default:
        return {};
    }
}

// Plays the card on a copy of the context as the context's own seat, then asks movableColumns; any
// movable column means no hint.
QString wastedOmenHint(const MoveContext &context, int card) {
    if (!isOmen(card)) return {};
    MoveContext played = context;
    played.card = card;
    played.cardSeat = context.seat;
    if (!movableColumns(played).isEmpty()) return {};
    const QString cells =
        card == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(card);
    return kWastedOmenPrefix + cells + (card == 8 ? QStringLiteral(" back.") : QStringLiteral("."));
}

} // namespace omens
