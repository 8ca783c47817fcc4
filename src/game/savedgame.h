#pragma once

#include "game/deck.h"
#include "game/geometry.h"
#include "game/slots.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// The running game as one client keeps it on disk, so that a client started again (after a
// crash, a closed window, a power cut) picks the game up where its last applied change left it.
namespace omens {

struct SavedGame {
    int room = 50;
    int seat = 0;
    HandTable hands{};
    BallTable balls{};
    std::array<QString, 4> names;
    // The setup values of the game.
    int players = 4;
    int omens = 2;
    int graces = 1;
    bool heroes = true;
    bool rivalry = true;
    // The turn as this client knew it.
    int toAct = -1;
    int turnShown = 0;
    bool draw4 = false;
    std::array<int, 4> discard{}; // the card each seat played last
    // The victory was decided here (and announced); whether its award is still to be counted.
    bool victoryDecided = false;
    bool awardPending = false;
    // At the dealer: the deck as it stood.
    bool dealer = false;
    Deck deck;

    bool operator==(const SavedGame &other) const;
};

// The file's text; a whole file is needed to read it back.
QByteArray encodeSavedGame(const SavedGame &game);
// The game the text holds; nothing when it is no saved game or any part of it is damaged
// (the reason in error).
std::optional<SavedGame> decodeSavedGame(const QByteArray &text, QString *error = nullptr);

// Where the game of a room and seat is kept, under the state folder.
QString savedGamePath(const QString &stateDir, int room, int seat);
// Written whole or not at all; false with the reason in error.
bool writeSavedGame(const QString &path, const SavedGame &game, QString *error = nullptr);
// Nothing when there is no file; a damaged one is reported in error and not read.
std::optional<SavedGame> readSavedGame(const QString &path, QString *error = nullptr);
// Removes the file; true when there is none left.
bool removeSavedGame(const QString &path);

} // namespace omens
