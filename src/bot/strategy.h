#pragma once

#include "game/geometry.h"
#include "game/moves.h"
#include "game/slots.h"

#include <array>
#include <functional>
#include <random>
#include <vector>

// How a computer player chooses what to play: every card in hand and every legal use of it is
// tried on a copy of the table with the move rules themselves, and the position that results is
// scored. Pure: the same position and generator state give the same choice.
namespace omens {

enum class Level {
    Greedy, // the first card in hand order that moves an own column, each move by its immediate
            // progress; other Graces only when nothing else can be played
    Easy,   // the scored choice with much noise
    Scored, // the scored choice without noise
    Normal, // the best scored choices, each played out to the colour's next turn on deals of
            // the cards nobody has seen, every seat playing as Scored
    Hard,   // the same two rounds deep, and the colour's best choice then counted
};

// One seat's view of the table; every client holds the whole of it.
struct Position {
    HandTable hands{}; // the card slot table
    BallTable balls{}; // balls[1..16]
    int seat = 0;      // the seat to play, 0..3
    int colour = -1;   // the colour whose turn it is (a seat may play two); -1: the seat's own
    int players = 4;
    bool rivalry = true;
    int omens = 2; // the decks and sets the game was dealt from: what the unseen cards are
    int graces = 1;
    std::array<bool, 4> home{}; // a seat's temple is complete
    // A seat that played "Athena's Defense" and whose next turn has not begun: its columns may
    // not be hit, swapped, struck, pushed or hunted.
    std::array<bool, 4> defended{};
};

// One piece action after the card is on the pile.
struct Drop {
    int ball = 0;
    // 0: the automatic move (the ball dropped on itself); otherwise the cell it is dropped on,
    // onto the piece standing there if any (a hit or a swap).
    int cell = 0;
    bool operator==(const Drop &) const = default;
};

struct Plan {
    enum class Kind {
        Card, // a card of the hand
        Hero, // the seat's hero card from the board's edge
        None, // nothing to play: the hand is empty and the hero stays, or the seat must skip
    } kind = Kind::None;
    int place = 0;               // hand place 1..6 of the card (Kind::Card)
    int card = 0;                // the card played (a hero: 25 + seat)
    int heroValue = 0;           // the Omen value 1..10 the hero counts as
    std::vector<Drop> drops;     // in order
    int targetSeat = -1;         // "Hera's Spite": who skips; Exchange / Underworld: the rival
    int takePlace = 0;           // "Hermes' Exchange": the rival's place taken
    int givePlace = 0;           // and the own place given back (never the Exchange's own place)
    std::vector<int> buryPlaces; // "Hades' Underworld": places 1..6 of the rival's hand
    int sendPlace = 0;           // "Aphrodites's Kiss": own place sent to the partner
    BallTable after{};           // the ball table once every drop is carried out
    bool withoutEffect = false;  // the card has no use now: it only goes onto the pile
    double score = 0;
};

struct StrategyOptions {
    Level level = Level::Hard;
    // Hard: the choices played out (the best scored ones), the deals of the unseen cards each is
    // played out on, and the time one choice may take in milliseconds (0: no limit; the scored
    // choice's first play-out ends whatever the time). Normal plays out fewer of each.
    int candidates = 8;
    int deals = 12;
    int budgetMs = 100;
    // For measuring only: the deck's real order, next card first. The search then plays on that
    // one deal instead of guessing: a player who knows what no player can.
    std::function<std::vector<int>()> deckOrder{};
};

// The card to play now; called again after a card that gives another turn. A seat always plays
// a card when it holds one: when no card can be used, the least harmful one goes onto the pile
// without drops. Kind::None while the seat must skip (slot 38) or holds no card and keeps its
// hero.
Plan choosePlan(const Position &position, const StrategyOptions &options, std::mt19937_64 &random);

// "Demeter's Harvest": which harvest place (1..4, slots 25..28) goes to Yellow, Blue, Red,
// Green (index = seat), each place once.
std::array<int, 4> chooseHarvest(const Position &position, const StrategyOptions &options,
                                 std::mt19937_64 &random);

// A card of the own hand to hand to a seat (a kiss answered or sent): its place 1..6, 0 when
// the hand is empty.
int chooseCardToSend(const Position &position, int toSeat, const StrategyOptions &options,
                     std::mt19937_64 &random);

// The value of a position for the team of `seat`; higher is better. The plans are scored by it.
double evaluate(const Position &position, int seat);

// What the cards in the hands and the heroes at the board's edge are worth to the team of
// `seat`, less what the rivals' are worth to them: the part of a position that `evaluate` leaves
// to the cards still to be played.
double resources(const Position &position, int seat);

// Cooperation and solitaire: how near the table is to every column home, in plays still needed
// (negative) and what the hands and heroes promise.
double togetherValue(const Position &position);

// Every choice the scored strategy weighs for the seat to play, with its score, the best first
// (a card without a use only when no card has one). Empty while the seat must skip.
std::vector<Plan> rankedPlans(const Position &position);

// The position once a plan is carried out, as the rules carry it out: the card on the pile,
// the pieces moved, and each Grace's exchange (a Kiss answered, a harvest handed out from
// `draw`, buried or exchanged cards, the Omen the Forge takes back, the seat that must skip,
// the colours defended). `draw` gives the next card of the deck, 0 when it is empty.
Position afterPlan(const Position &position, const Plan &plan, const std::function<int()> &draw);

// Carries out one drop the way a player's drop is judged: on the piece standing on the cell
// when there is one, otherwise on the board; cell 0 is the automatic move.
MoveOutcome performDrop(const MoveContext &context, const Drop &drop);

// The move rules' view of a position with `card` on the pile, played by the seat to play.
MoveContext moveContextOf(const Position &position, int card);

} // namespace omens
