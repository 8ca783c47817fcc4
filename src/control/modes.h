#pragma once

#include <array>

// The shapes a game can take: number of players, decks, Grace sets, heroes, rivalry.
namespace omens {

struct GameMode {
    const char *caption;
    int players;
    int omens;
    int graces;
    bool heroes;
    bool rivalry;
};

// The five named modes, in the order the setup dialog lists them.
inline constexpr std::array<GameMode, 5> kPresets{{
    {"4 Player Rivalry", 4, 2, 1, true, true},
    {"3 Player Rivalry", 3, 2, 1, true, true},
    {"2 Player Rivalry", 2, 2, 1, true, true},
    {"2 Player Cooperation", 2, 1, 0, true, false},
    {"Solitaire", 1, 1, 0, true, false},
}};

} // namespace omens
