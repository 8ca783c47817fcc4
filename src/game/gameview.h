#pragma once

#include <QString>
#include <optional>

namespace omens {

struct BallChange;
struct Step;
struct VictoryNews;

// A hand place and the card it shows.
struct ShownPlace {
    int place = 0; // 1..6; 0 for none
    int card = 0;
};

// What a client shows of its game while the model applies it. The model calls each hook at the
// moment a window shows that change, between the table changes around it, so what is drawn,
// spoken and sent keeps the order of play. A hook may run the event loop (a glide, a pause):
// lines received meanwhile are applied inside it, so a hook reads the tables as they stand.
// Every hook does nothing by default; a client without a window reads the outcome instead.
class GameView {
public:
    virtual ~GameView() = default;

    // A game command goes to the room now, in order with everything else that is sent.
    virtual void submit(const QString &command) { (void)command; }
    // The commands submitted between these two are one whole table (see crossOwnLines).
    virtual void wholeTableBegins() {}
    virtual void wholeTableEnds() {}
    virtual void say(const QString &sentence) { (void)sentence; }
    // A sentence heard as spoken and shown as written (a received sentence is spoken lowered).
    virtual void sayShown(const QString &sentence, const QString &shown) {
        (void)shown;
        say(sentence);
    }
    // A warning of the move rules: heard even when it repeats the last sentence.
    virtual void warn(const QString &sentence) { say(sentence); }
    // A game command of this client's room arrived (before the repeat filter).
    virtual void commandArrived(const QString &command) { (void)command; }
    virtual void namesChanged() {}
    // The game's log gained an entry or its last entry was rewritten (GameModel::log).
    virtual void logChanged() {}
    // This seat was put in a send-to mode (36..39) by its partner.
    virtual void modeEntered(int mode) { (void)mode; }

    // --- Card slots applied
    // The slot values are written: the hand's places show them.
    virtual void cardsPlaced() {}
    // The skip card leaves the discard pile for the edge of the seat that must skip.
    virtual void skipPlaced(int seat) { (void)seat; }
    // The skip card goes back onto the discard pile.
    virtual void skipLifted() {}
    // The game began or ended (or stays so): what shows only while a game is on.
    virtual void gameShown() {}
    // A hero card glides from its edge onto the discard pile, or from the pile back.
    virtual void heroToPile(int seat) { (void)seat; }
    virtual void heroBack(int seat) { (void)seat; }
    // The hero cards, the cards remaining and the discard pile show the tables.
    virtual void pileShown() {}
    // A turn was shown: seat 0..3 (-1: the turn slot held no seat); announced is what was
    // spoken for it, empty when no game is on.
    virtual void turnShown(int seat, const QString &announced) {
        (void)seat;
        (void)announced;
    }
    // Slots applied without a turn: the pile's caption says who discarded.
    virtual void discardShown() {}
    // The deck's count changed (the dealer's).
    virtual void cardsCounted() {}
    // A card of the own hand (place 1..6) was asked of the dealer.
    virtual void cardRequested(int place) { (void)place; }

    // --- Pieces applied
    // A piece the player moved is about to be written (and sent when it lands on a cell).
    virtual void pieceMoving(const BallChange &change) { (void)change; }
    virtual void ballsPlaced() {}
    // A victory is being shown: no temple is counted again until a new game.
    virtual bool victoryShown() const { return false; }
    // A victory was decided, once per game.
    virtual void victory(const VictoryNews &news) { (void)news; }

    // The dealer laid out a new board (before dealing).
    virtual void boardSetUp() {}

    // --- A player's action carried out
    // The client is closing: what is left of an action is dropped.
    virtual bool closing() const { return false; }
    // A step of a rule that only shows something (a hand, a place, the send-to marker, ...).
    virtual void showStep(const Step &step) { (void)step; }
    // The card a hand place (1..6) shows, as the client shows it; none: its slot's.
    virtual std::optional<int> cardShownAt(int place) const {
        (void)place;
        return std::nullopt;
    }
    // A double-click chose the card of this place (0 for none) for the card menu.
    virtual void placeSelected(int place) { (void)place; }
    // The place the card menu was opened on, as the client shows it; none: the model's own.
    virtual std::optional<ShownPlace> chosenPlace() const { return std::nullopt; }
    // A spectator's seat button: the hand of this seat is the one shown.
    virtual void watchSeat(int seat) { (void)seat; }
    // A harvest is being handed out: its cards are dealt or asked for next.
    virtual void harvestStarts() {}
    // Its cards are dealt (asked: of the dealer, whose answer may still be on its way).
    virtual void harvestDealt(bool asked) { (void)asked; }
    // The user took the seat the client shows.
    virtual void seatTaken() {}
};

} // namespace omens
