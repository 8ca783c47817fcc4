#pragma once

#include "bot/strategy.h"
#include "game/modes.h"

#include <QtGlobal>
#include <array>
#include <vector>

// Whole games between computer players in one process: one game model per played seat, each
// with its computer player, and a room that hands every line to the other models at once, in
// the order they were sent. No relay, no window, no waiting.
namespace omens {

struct SimulationSetup {
    GameMode mode = kPresets[0];
    std::array<StrategyOptions, 4> players{}; // by seat
    quint64 seed = 1;
    int maxTurns = 400;
    // The searching players know the order of the dealer's deck (a ceiling, not a player).
    bool knowDeck = false;
};

struct SimulationResult {
    int winner = -1; // the winning pair: 0 Yellow+Red, 1 Blue+Green (cooperation: 0); -1 none
    int bonus = 0;
    int turns = 0;                // turns passed
    int cards = 0;                // cards played
    int actions = 0;              // actions taken by all players
    bool deckOut = false;         // the deck ran out and could not be rebuilt
    bool exhausted = false;       // ... and then a whole round passed without a card played: lost
    bool stalled = false;         // nobody had anything to do and the game was not over
    bool tablesAgree = true;      // every model holds the same slots and pieces at the end
    int templePieces = 0;         // pieces standing in their temples at the end (16: all home)
    std::vector<qint64> actionNs; // how long each action took to decide and carry out
};

SimulationResult simulateGame(const SimulationSetup &setup);

// The line the room carries for a command from a seat.
QString roomLine(int seat, int room, const QString &command);

} // namespace omens
