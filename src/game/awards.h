#pragma once

#include <QString>
#include <array>

// Temples, victories and the awards file: what the victory check decides, and the counts kept
// in Awards.ini.
namespace omens {

// Pieces on each seat's temple cells, and pieces anywhere in the Yellow/Red and Blue/Green
// home lanes.
struct TempleCounts {
    std::array<int, 4> temple{};
    int laneYR = 0;
    int laneBG = 0;
};
TempleCounts countTemples(const std::array<int, 17> &balls);

struct Victory {
    bool yellowRed = false; // the Yellow+Red team (or, played together, everybody) has won
    bool blueGreen = false;
    // The winning pair (0 Yellow+Red, 1 Blue+Green) and the bonus coins before the cap of 5.
    int pos = 0;
    int bonus = 0;
};
// Rivalry with two or more players: a team wins with its eight pieces home. Together (or
// alone) only all sixteen count. The bonus is what the losing team has not brought into its
// lanes, or, played together, the cards remaining.
Victory decideVictory(const TempleCounts &counts, bool rivalry, int players, int cardsRemaining);

// Who is congratulated, and the verb that follows the names (" is" or " are each").
struct Winners {
    QString names;
    QString verb;
};
Winners winnersOf(int pos, bool rivalry, int players, const std::array<QString, 4> &seatNames);

// The key of a pair of partners: their two names in byte order, joined by " and ".
QString pairKey(const QString &first, const QString &second);

// Victories and bonus coins: 0..3 the seats, 4 the Yellow+Red pair, 5 the Blue+Green pair.
struct AwardCounts {
    std::array<int, 6> victory{};
    std::array<int, 6> bonus{};
};

// Reads the counts for these seat names; missing keys and counts that are not numbers read as
// 0. A missing or damaged file never fails.
AwardCounts readAwards(const QString &path, const std::array<QString, 4> &seatNames);
// Writes the twelve counts under the names' keys; every other name's counts stay in the file.
// The file is replaced whole or not at all; false when it cannot be read or written.
bool writeAwards(const QString &path, const std::array<QString, 4> &seatNames,
                 const AwardCounts &counts);

} // namespace omens
