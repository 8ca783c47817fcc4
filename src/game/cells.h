#pragma once

// The board's 108 numbered cells and the fixed facts about each seat's cells.
namespace omens {

inline constexpr int kCellCount = 108;
inline constexpr int kTrackCells = 68;
inline constexpr int kBallCount = 16;
inline constexpr int kDesignSize = 1000;  // cell centres are given on a 1000 x 1000 grid
inline constexpr int kBoardPixels = 1828; // side of the board picture

struct CellCentre {
    int x;
    int y;
};

// Centre of a cell 1..108 in design units; {0, 0} for any other number.
CellCentre cellCentre(int cell);

// Seats: 0 Yellow, 1 Blue, 2 Red, 3 Green. Partner of s is (s + 2) % 4.
inline constexpr int entryCell(int seat) {
    return 17 * seat + 2;
}
inline constexpr int hearthCell(int seat) {
    return seat == 0 ? 66 : 17 * seat - 2;
}
inline constexpr int laneEntrance(int seat) {
    return 10 * seat + 74;
}
inline constexpr int laneEnd(int seat) {
    return 10 * seat + 69;
}
inline constexpr int firstTempleCell(int seat) {
    return 10 * seat + 69;
}
inline constexpr int lastTempleCell(int seat) {
    return 10 * seat + 72;
}
inline constexpr int firstStartCell(int seat) {
    return 10 * seat + 75;
}
inline constexpr int lastStartCell(int seat) {
    return 10 * seat + 78;
}
inline constexpr int seatOfBall(int ball) {
    return (ball - 1) / 4;
}
// Start cell of ball k (1..16): its own one of its seat's four start cells.
inline constexpr int startCellOfBall(int ball) {
    return 10 * seatOfBall(ball) + 74 + (ball - 4 * seatOfBall(ball));
}
inline constexpr bool isHubCell(int cell) {
    return cell == 17 || cell == 34 || cell == 51 || cell == 68;
}
inline constexpr bool isBridgeEnd(int cell) {
    return cell == 5 || cell == 12 || cell == 22 || cell == 29 || cell == 39 || cell == 46 ||
           cell == 56 || cell == 63;
}
// The bridge ends a piece crosses from: forwards (an Omen takes the bridge) and backwards (an
// Omen 8 takes it).
inline constexpr bool isBridgeForward(int cell) {
    return cell == 5 || cell == 22 || cell == 39 || cell == 56;
}
inline constexpr bool isBridgeBackward(int cell) {
    return cell == 12 || cell == 29 || cell == 46 || cell == 63;
}
// The cells from which an Omen 2 goes back: each hub, the cell before it and the two after.
inline constexpr bool isBackTwoCell(int cell) {
    constexpr int kBackTwoCells[] = {1, 2, 16, 17, 18, 19, 33, 34, 35, 36, 50, 51, 52, 53, 67, 68};
    for (int c : kBackTwoCells)
        if (c == cell) return true;
    return false;
}
// The seat's home lane (its temple cells and the lane up to its entrance), and its start cells.
inline constexpr bool inOwnLane(int cell, int seat) {
    return cell >= laneEnd(seat) && cell <= laneEntrance(seat);
}
inline constexpr bool isOwnStartCell(int cell, int seat) {
    return cell >= firstStartCell(seat) && cell <= lastStartCell(seat);
}
// The seat whose area (home lane and start cells) holds a cell, or -1 for a track cell.
inline constexpr int seatAreaOf(int cell) {
    return cell >= 69 && cell <= 108 ? (cell - 69) / 10 : -1;
}

// Where the balls stand when a game begins, balls 1..16 in order, and as a ball payload.
inline constexpr const char *kInitialBallPayload =
    "1=75,2=76,3=77,4=2,5=85,6=86,7=87,8=19,9=95,10=96,11=97,12=36,13=105,14=106,15=107,16=53,";
inline constexpr const char *kInitialBallList =
    "75,76,77,2,85,86,87,19,95,96,97,36,105,106,107,53,";

} // namespace omens
