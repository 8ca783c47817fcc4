#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Tables beyond the two rooms, as the relay and its clients speak of them.
//
// A table is found by its code: six characters of a 32-symbol alphabet (30 bits) that has no two
// look-alikes (no I, L, O or U), easy to read aloud and to type. Typed codes are read leniently:
// lower case is upper case, O is 0, I and L are 1, and spaces and hyphens are left out.
//
// The lines (each code R, then its fields):
//   client to relay
//     30  open a new table: P its name when it is open to everyone (no P: private), G the game,
//         V how many spectators it takes (fewer than the relay's bound)
//     31  ask for the table of code C
//     33  news of the client's own table: G the game, Z 1 while a game runs and 0 after,
//         P a name to open it to everyone, O 0 to make it private again
//     34  list the open tables
//     user line (5) at a table: as in a room, # the table's room number, and C its code; Y 1 from
//         a computer that stands in for a person, which gives the seat back when the person comes
//   relay to client
//     32  the table of code C has room number # (P its name if open): the client joins it with
//         a user line and a room line naming that room, as it changes rooms
//     35  one open table: C code (empty for the rooms 50 and 51), # room, P name, G game,
//         U players, F free seats, Z 1 while a game runs
//     37  the end of a list: U the number of open tables listed
//     36  a refusal, X the sentence to show; with I the seat that was refused, with C the code
// None of the relay's lines carries #, so a client of the previous version leaves them alone.
namespace omens::tables {

inline constexpr int kOpen = 30;
inline constexpr int kAsk = 31;
inline constexpr int kFound = 32;
inline constexpr int kNews = 33;
inline constexpr int kList = 34;
inline constexpr int kListed = 35;
inline constexpr int kRefused = 36;
inline constexpr int kListEnd = 37;

inline constexpr int kCodeLength = 6;
// The symbols of a code, in the order of their values.
inline constexpr char kCodeSymbols[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Room numbers of tables: above the rooms, and short enough for the client's fixed-size fields.
inline constexpr int kFirstTableRoom = 1000;
inline constexpr int kLastTableRoom = 999999;

// The code of a 30-bit value.
QString codeFor(quint32 value);
// The code as typed, made canonical; nothing when it cannot be one.
std::optional<QString> readCode(QStringView typed);
// Whether a room number is a table's rather than one of the rooms 50 and 51.
inline bool isTableRoom(int room) {
    return room >= kFirstTableRoom && room <= kLastTableRoom;
}
inline bool isFixedRoom(int room) {
    return room == 50 || room == 51;
}
// "Yellow", "Blue", "Red", "Green".
QString seatColour(int seat);

} // namespace omens::tables
