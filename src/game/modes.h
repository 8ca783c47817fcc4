#pragma once

#include <QString>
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

// What the setup dialog chose when it closed: the shape of the next game and the names the
// four seats keep in the settings file.
struct GameSetup {
    int players = 4;
    int omens = 2;
    int graces = 1;
    bool heroes = true;
    bool rivalry = true;
    std::array<QString, 4> names;
    // Seats played by a computer player on this machine (never Yellow, the player's own).
    std::array<bool, 4> computer{};
};

// Whether a seat has a player of its own with this many players, or is played by another seat.
inline constexpr bool seatPlayed(int seat, int players) {
    switch (seat) {
    case 0:
        return true;
    case 1:
        return players >= 2;
    case 3:
        return players >= 3;
    case 2:
        return players >= 4;
    default:
        return false;
    }
}

// Who plays for whom with fewer than four players: the names each seat shows and the seat each
// colour's buttons pick (a seat nobody plays is played by Yellow, or Blue for Green).
struct SeatSharing {
    std::array<QString, 4> names;
    std::array<int, 4> seatOf{0, 1, 2, 3};
};
inline SeatSharing shareSeats(int players, const std::array<QString, 4> &own) {
    SeatSharing s{own, {0, 1, 2, 3}};
    if (players < 2) {
        s.names[1] = s.names[0];
        s.seatOf[1] = 0;
    }
    if (players < 3) {
        s.names[3] = s.names[1];
        s.seatOf[3] = 1;
    }
    if (players < 4) {
        s.names[2] = s.names[0];
        s.seatOf[2] = 0;
    }
    return s;
}

// The seat that plays a colour's turn with this many players.
inline int seatPlaying(int colour, int players) {
    const SeatSharing sharing = shareSeats(players, {});
    int seat = sharing.seatOf[size_t(colour & 3)];
    // A button may point at a seat that is itself played by another (Green at Blue alone).
    for (int i = 0; i < 4 && sharing.seatOf[size_t(seat)] != seat; ++i)
        seat = sharing.seatOf[size_t(seat)];
    return seat;
}

} // namespace omens
