#pragma once

#include "game/appstate.h"
#include "game/deck.h"
#include "game/gamelog.h"
#include "game/gameview.h"
#include "game/geometry.h"
#include "game/modes.h"
#include "game/moves.h"
#include "game/pilerules.h"
#include "game/savedgame.h"
#include "game/slots.h"
#include "game/steps.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One client's game without a window: the card slot table, the ball table, the names and the
// seat, the dealer's deck, and what applying a received game command does to them. Applying
// never waits and shows nothing itself: it tells the caller what to submit to the room, what to
// speak and whose turn to show, in the outcome and, as it happens, through the view. The window
// holds one model and shows it through the view's hooks.
namespace omens {

class RelayLink;

// Whether a slot can hold the value: a card number (0..28) in the hands, the harvest, the
// reserved and the hero slots, a card shown either way up on the discard pile, a seat or a
// count elsewhere. Every value a client writes fits; anything else is a damaged entry.
bool slotHolds(int slot, int value);

// A game command to submit to the room. Commands of one whole-table group (a whole table sent
// on request, and what it set off while it was applied here) travel as consecutive lines that
// are remembered together while they are on their way; group 0 is no such group.
struct Submission {
    QString command;
    int wholeTableGroup = 0;

    bool operator==(const Submission &) const = default;
};

// A victory the ball table shows, decided once per game.
struct VictoryNews {
    int pos = 0;   // the winning pair: 0 Yellow+Red, 1 Blue+Green
    int bonus = 0; // bonus coins, at most 5
};

// What applying did beyond the tables.
struct ApplyOutcome {
    QList<Submission> submissions; // in the order they go out
    QStringList spoken;            // every sentence to speak, in order
    int turnShown = 0;             // the seat whose turn was announced, plus 1; 0 for none
    bool namesChanged = false;
    int modeEntered = 0; // a send-to mode 36..39 this seat entered, 0 for none
    std::optional<VictoryNews> victory;
    // A player's action: it was refused or did nothing (ignored clicks, a move the rules refuse).
    bool refused = false;
    // A harvest is being dealt by another client: its cards show once slots 25..28 arrive.
    bool harvestAsked = false;
    bool seatTaken = false; // the shown seat became the user's (the identity follows it)
    // The running game was ended: its end came (End Game's game slot of 0), not a whole table
    // that shows no game (a new game's first table, or an old table read again).
    bool gameEnded = false;

    QStringList commands() const;
};

class GameModel {
public:
    // random: the deck's random source; empty: seeded from the clock at every shuffle.
    explicit GameModel(Deck::Random random = {});

    // Who we are and the game being set up (names 0..3 the seats, 5 "a Spectator", ...).
    AppState state;
    HandTable hands{};
    BallTable balls{};
    Deck deck; // used on the dealer's client only

    // Beside the tables, as the window keeps them.
    std::array<bool, 4> bHome{};
    std::array<int, 4> iDiscard{}; // the card each seat played last (the hand size reads it)
    bool bDraw4 = false;           // hands are kept one card smaller
    int iMode = 0;                 // the send-to mode this seat was put in
    int iLastSkip = 0;
    int iTurnShown = 0; // the seat whose turn was last shown, plus 1; 0 for none
    bool bBlockSpeak = false;
    bool bAnswering = false; // the dealer is answering another client's request
    int iAsksAnswered = 0;
    QString sPrior1;
    std::array<QString, 4> sHands; // card slot lists: 0 the last applied, 1..3 turn starts
    std::array<QString, 4> sBalls; // ball lists, likewise
    // Where each hero card's picture lies: shown at its edge of the board, or on the discard
    // pile after it was taken.
    struct HeroPicture {
        bool shown = false;
        bool atDiscard = false;
        bool operator==(const HeroPicture &) const = default;
    };
    std::array<HeroPicture, 4> heroes{};

    // The rest of the turn state the window keeps beside the tables (see TurnState).
    int iExchange = 0;
    bool bUnderworld = false;
    bool bSkip = false;
    int iHarvest = 5;
    int iViewAccept = 0;
    int popUpPlace = 0; // the place the send routine takes its card from
    // A change of seat is on offer during a game (the window's "Change To" button).
    bool changingSeat = false;
    // The colour whose turn it is, as far as this client knows: Yellow from the deal on, then
    // each announced turn; -1 before that (a client that came in during a game learns it at the
    // next turn).
    int iToAct = -1;

    TurnState turnState() const;
    void setTurnState(const TurnState &turn);

    // The tables at the window's first show: no cards, the pieces at their starting cells.
    void reset();

    // --- The player's actions, as the window's handlers of the same names carry them out. Each
    // applies here at once and tells what goes to the room and what is spoken.

    // The card place p (1..6) shows: the shown seat's slot, the harvest's while handing out.
    int shownCard(int place) const;

    // --- What the window marks beside the game's own words
    // The colour to act while a game is on; -1 for none, or not known here.
    int seatToAct() const;
    // The seat the user plays, whatever hand the places show; -1 for a spectator.
    int userSeat() const;
    // The colour to act is played at this client.
    bool ownTurn() const;
    // The seat whose hand the places show when it is not the user's own (a rival's during
    // "Hades' Underworld" or "Hermes' Exchange"); -1 otherwise.
    int shownHandOwner() const;
    // The hint before the card of place 1..6 is played: an Omen that no column the user moves
    // can use, while a card would be played; empty otherwise.
    QString wastedOmenHint(int place) const;
    // A double-click on hand place 1..6 (0: "Play This Card").
    ApplyOutcome playPlace(int place);
    // A click on seat t's button.
    ApplyOutcome clickSeat(int t);
    // The automatic move of ball k (dropped on itself).
    ApplyOutcome autoMove(int k);
    // Ball k dropped on ball t (t == k: the automatic move).
    ApplyOutcome dropOnPiece(int k, int t);
    // Ball k dropped on a cell of the board (0: away from every cell, where it stays unsent).
    ApplyOutcome dropOnBoard(int k, int cell);
    // Double-clicks on the discard pile, on seat h's hero card and on the skip card.
    ApplyOutcome takeBackDiscard();
    ApplyOutcome takeHero(int h);
    ApplyOutcome liftSkip();
    // "View My Hand": back to the own seat's hand, out of any card-passing mode.
    ApplyOutcome viewMyHand();
    // The card menu's chooser: the Omen or Grace card takes the own hand's sixth place.
    ApplyOutcome drawChosenCard(int card);
    // "Draw a Card": one more card for the own hand, dealt here or asked of the dealer.
    ApplyOutcome drawACard();
    // "Draw a New Hand": the own hand is given up and filled again.
    ApplyOutcome drawNewHand();
    // The harvest begins at this seat, as the Harvest card sets it off.
    ApplyOutcome harvest();
    // The setup dialog's choice: the seats' names, the number of players and the rivalry go
    // to the room.
    ApplyOutcome applySetup(const GameSetup &setup);
    // The developer's layouts with two temples of one team complete: pair 0 Yellow and Red,
    // 1 Blue and Green.
    ApplyOutcome endGameLayout(int pair);
    // Carries out what a card or turn rule decided, as the window's applySteps does.
    void applySteps(const Steps &steps);
    MoveContext moveContext() const;

    // A received message line of the chat room (any other room's, or one without a room, is
    // dropped). pendingLines: our own lines the relay passes on after this one
    // (RelayLink::linesAfterThoseRead). A number that does not read throws the conversion
    // error, as the window does, after what was applied before it; the outcome then holds
    // what was to be submitted up to that point.
    void applyMessage(const QString &line, int chatRoom, const QByteArray &pendingLines,
                      ApplyOutcome &outcome);
    ApplyOutcome applyMessage(const QString &line, int chatRoom,
                              const QByteArray &pendingLines = {});

    // The line the relay link carries for a command, as the window's Submit builds it, stamped
    // by the link (RelayLink::stampTag); empty for a command that is empty after trimming.
    static QString messageLine(RelayLink &link, const QString &command);
    // Queues the outcome's commands on the link and remembers the whole tables among them.
    void submitThrough(RelayLink &link, const ApplyOutcome &outcome);
    // applyMessage with the link's room and lines on their way, then submitThrough; on a
    // conversion error what was to be submitted goes out before the error is rethrown.
    ApplyOutcome receive(RelayLink &link, const QString &line);

    // The dealer's operations, as the window's of the same names.
    ApplyOutcome refreshBoard(int n);
    // The dealer that came back sends the current board and cards by itself.
    ApplyOutcome answerCatchUp();
    // --- A game taken up again (see SavedGame and GameKeeper)
    // The running game as this client would keep it on disk.
    SavedGame savedGame(int room) const;
    // Takes up a saved game: the tables, names, setup values and turn; the deck at the dealer
    // (who deals only once it takes up the deal). The view is told as if the tables arrived.
    void resume(const SavedGame &game);
    // The Yellow seat that came back asks for the board and cards: another seat sends them, as
    // the dealer would.
    ApplyOutcome answerDealerBack();
    // Asks the dealer (or whoever answers) for the current board and cards.
    ApplyOutcome askForBoard();
    // This client becomes the dealer of the game under way: the deck is the given one when it
    // fits the tables (no card both held and still to deal), otherwise rebuilt from the cards
    // nobody holds; then the board and cards go out whole, with whose turn it is. False, and
    // nothing done, while no game runs. kept says which deck it took.
    bool takeUpDeal(const std::optional<Deck> &saved, bool *kept = nullptr);
    // The Omen decks and Grace sets the running game must have been dealt from, as far as the
    // tables tell: the own setup values when they fit what is held, otherwise the preset of the
    // same players and rivalry, with more decks where the hands hold more copies.
    void inferDecks();

    // Sets up and deals a new game from this (Yellow, dealing) client, as New Game does.
    ApplyOutcome newGame();
    // Ends the game from this client, as End Game does.
    ApplyOutcome endGame();
    // A sentence for the whole room: said and logged here, and sent to be said everywhere.
    ApplyOutcome announce(const QString &sentence);
    // This client deals from now on, for a dealer that left: the deck is made again from the
    // mode's cards (Omen decks and Grace sets) that no hand, harvest place or pile holds.
    void takeOverDeal(int omens, int graces);

    // Places a seat keeps filled: 5, or 6 right after playing an Omen 6; one less with bDraw4.
    int handSize() const;
    QString cardPayload(int first, int last) const;
    QString ballPayload(int first, int last) const;

    // What happened at the table, in words (see GameLog).
    const GameLog &log() const { return m_log; }
    // This client's own news for the log (a refusal, the relay's reach); the view is told.
    void logLocal(const QString &text);
    // A sentence this client says to the room, logged as every other client logs it.
    void logSpoken(const QString &sentence);

    // The client that shows this game, told of every change as it is made; none for a client
    // without a window. The view outlives the model's use of it.
    void setView(GameView *view) { m_view = view; }
    // Lines of a whole table this client put on the link, remembered while they may be on
    // their way (see crossOwnLines).
    void rememberWholeTable(const QByteArray &lines);

    // --- The steps the operations above are made of, for the window's operations of the same
    // names. Called outside any operation they report through the view only.
    void submit(const QString &command);
    void say(const QString &sentence);
    void placeCards(const QString &payload);
    void placeBalls(const QString &payload);
    void showTurn();
    void moveHero(int seat);
    void checkWinner();
    void refreshHand();
    // The harvest's four cards: dealt here, or asked of the dealer.
    void dealHarvest();
    // The send routine: the chosen card goes to seat t's sixth place.
    void sendTo(int t);

    void sendACard(int slot);
    void sendMyHand(int seat);
    void sendCards();
    void sendABall(int k);
    void sendBalls();

    void shuffle();
    int dealCard();
    void dealACard(int seat);
    void cardsDealt();
    void setupHands();
    void setupBoard();

private:
    void wholeTable(void (GameModel::*send)());
    // A whole-table group opens unless one is open already; returns the group open before.
    int beginGroup();
    void endGroup(int before);

    void applyReceivedList(bool ballList, const QString &list);
    void refresh(int n);

    void applyMoves(const MoveOutcome &moves);
    // A phrase heard even when it repeats the last one.
    void warn(const QString &sentence);
    // What to do next once a player's action left a choice pending.
    void promptChoice();
    PileContext pileContext() const;
    ApplyOutcome pileAction(const Steps &steps);

    // Runs a change of the log and tells the view when it changed anything.
    template <typename Change> void logged(Change change);
    GameLog::Names seatNames() const;

    Deck::Random m_random;
    GameLog m_log;
    GameView *m_view = nullptr;
    ApplyOutcome *m_out = nullptr; // the outcome being filled
    int m_group = 0;               // the whole-table group being submitted, 0 for none
    int m_lastGroup = 0;
    QSet<QByteArray> m_snapshotLines;
    QByteArray m_pending; // our lines on their way while a line is applied
};

} // namespace omens
