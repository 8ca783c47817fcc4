#pragma once

#include "game/commands.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a card or turn rule asks of the window, in the order it is to be done. The order matters:
// publishing a slot applies it on this client at once, and that may glide a card, speak or
// change the table (a hero card taken from the edge lands on the discard pile), so the rules
// list the writes, the publishing and the phrases as one sequence.
namespace omens {

enum class StepKind {
    SetSlot,       // slot index := value on this client's table, not published
    PublishSlot,   // slot index goes out as the table holds it then (Discard with DiscardSeat)
    PublishHand,   // seat index's six places go out, tidied to the hand size
    Submit,        // command goes to the room
    Speak,         // text is spoken on this client
    RefreshHand,   // the shown seat's hand is filled up to the hand size
    SetSeat,       // the seat this client shows := index (4: the harvest view)
    ShowHand,      // places 1..6 show seat index's slots (4: the harvest's four cards)
    LoadPlace,     // place index shows card value (place 0: the discard pile)
    ShowMarker,    // the send-to marker and card panel colour of mode index
    HideMarker,    // the marker is hidden; the card panel keeps its colour
    EndMode,       // the marker is hidden and the card panel gets its ordinary colour
    SendCard,      // the send routine (sendCard) to seat index, from the table as it is then
    DealHarvest,   // the harvest's four cards are dealt here or asked of the dealer, then shown
    HidePrompt,    // the prompt to pick a seat goes away
    StartPosition, // the pieces stand at the start position, no game being started by it
    SeatTaken,     // the shown seat is the user's: its buttons marked, "Playing" and the name
};

struct Step {
    StepKind kind = StepKind::Speak;
    int index = 0;
    int value = 0;
    QString text;
    GameCommand command;

    bool operator==(const Step &) const = default;

    static Step setSlot(int slot, int value) { return {StepKind::SetSlot, slot, value, {}, {}}; }
    static Step publishSlot(int slot) { return {StepKind::PublishSlot, slot, 0, {}, {}}; }
    static Step publishHand(int seat) { return {StepKind::PublishHand, seat, 0, {}, {}}; }
    static Step submit(const GameCommand &command) { return {StepKind::Submit, 0, 0, {}, command}; }
    static Step speak(const QString &text) { return {StepKind::Speak, 0, 0, text, {}}; }
    static Step of(StepKind kind, int index = 0, int value = 0) {
        return {kind, index, value, {}, {}};
    }
};

using Steps = std::vector<Step>;

// The phrases and the commands among the steps, in their order.
QStringList spokenIn(const Steps &steps);
QList<GameCommand> submittedIn(const Steps &steps);

} // namespace omens
