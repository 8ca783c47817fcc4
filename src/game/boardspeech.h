#pragma once

#include "game/geometry.h"
#include "game/slots.h"

#include <QString>
#include <array>

// The sentences that tell the game to a player who cannot see the board: the hand, the turn,
// a column, the whole board, and a move somebody else made. Pure: tables in, text out.
namespace omens {

// What the keys answer when there is nothing to act on.
inline const QString kNoColumnMovesMessage = QStringLiteral("No column can move.");
inline const QString kColumnCannotMoveMessage = QStringLiteral("This column cannot move.");
inline const QString kHeroNotAtEdgeMessage = QStringLiteral("Your hero card is not at your edge.");
inline const QString kNoSkipCardMessage = QStringLiteral("No skip card lies on the board.");

// A piece by its colour and its number within the seat: ball 6 is "Blue column 2".
QString columnName(int ball);

// What a card picture shows, for a screen reader: "Omen 6: move a column 6 cells forward",
// "Yellow Hero: your hero stands at the board's edge", "A victory coin", "A card face down",
// "Send to Blue"; empty for no picture.
QString cardDescription(int card);

// A piece and where it stands: "Yellow column 2, cell 45", "Blue column 1, the Blue start".
QString pieceDescription(const BallTable &balls, int ball);

// Where a cell lies in words: "cell 45", "the Blue temple", "the Blue home lane", "the Blue start".
QString cellPhrase(int cell);

// Forward steps from a cell to the first temple cell of the seat's lane, or -1 when the piece
// is in the temple already or waiting at the start.
int stepsToTemple(int seat, int cell);

// The cards in places 1..6 of a seat: "Omen 6, Omen 7, Aphrodites's Kiss." ("No cards." for none).
// The harvest view (seat 4) reads the four harvest cards.
QString handSentence(const HandTable &hands, int seat);

// One place of the hand: "2: Hera's Spite." or "2: empty."
QString placeSentence(const HandTable &hands, int seat, int place);

// Whose turn it is and the cards left in the deck: "It is Player 2's turn, Blue. 42 cards
// remain." The turn slot is cleared once the turn has been shown; turnShown (seat + 1, 0 for
// none) is the one shown last. The own seat is "your turn"; no game on says so.
QString turnSentence(const HandTable &hands, const std::array<QString, 10> &names, int mySeat,
                     int turnShown);

// One column: "Yellow column 2 on cell 45, 12 steps from the temple; Blue column 1 4 cells
// behind." The rival named is the nearest piece of the other team up to twelve cells behind
// (none in cooperation).
QString columnSentence(const BallTable &balls, int ball, bool rivalry);

// Where a piece would go: "To cell 7." or "To cell 7, hitting Blue column 1."
QString targetSentence(const BallTable &balls, int ball, int cell);

// The whole board seat by seat: "Yellow: 3 columns at the start, column 4 on cell 2, 67 steps
// from the temple. Blue: ..."
QString boardSentence(const BallTable &balls);

// A move told briefly, from the table before and after it: "Blue moved a column 6 cells and
// hit Red." Empty when nothing changed or when so many pieces changed that it was a new
// layout rather than a move.
QString moveSentence(const BallTable &before, const BallTable &after);

} // namespace omens
