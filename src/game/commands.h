#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <span>

// The game commands that clients send each other inside the text of a message line, such as
// "[cards=31=7,32=2,]" or "[speak=Shuffling the Deck.]": the one place that writes and reads them.
//
// Reading follows the receivers' long-standing rules: only the text between the first "[" and
// the first "]" counts, the command is told by the first letter of its word in lower case (so
// "[Request=2]" and "[rx=2]" are requests too), and the word is taken off with CutWord. Reading
// never throws: a number that must be strict and is not keeps its text, and the receiver reports
// it (throwIfMalformed) at the moment it would have used the number.
namespace omens {

// One "key=value," pair of a ball list (ball, cell) or a card slot list (slot, card).
struct ListEntry {
    int key = 0;
    int value = 0;
    // The value's text when it is no 32-bit number; value is then 0.
    std::optional<QString> malformed;

    bool operator==(const ListEntry &) const = default;
};

enum class CommandKind {
    Ask,     // the dealer refreshes: number is the Refresh entry 1..3
    Balls,   // entries: ball = cell
    Cards,   // entries: slot = card
    Harvest, // the dealer deals the harvest: seat is the harvester (4 when sent)
    Mode,    // seat enters send-to mode number
    Name,    // seat is called text
    Request, // the dealer deals a card to seat
    Speak,   // text is spoken
    Present, // number is a presence mask: its sender is still at the table (see presence.h)
    Unknown, // any other first letter: text is the whole message text, read as a ball list
};

struct GameCommand {
    CommandKind kind = CommandKind::Unknown;
    int seat = 0;
    int number = 0;
    QString text;
    QList<ListEntry> entries;
    // The text of the strictly read number (Ask's number, Harvest's and Request's seat, Mode's
    // number) when it is no 32-bit number; that field is then 0.
    std::optional<QString> malformed;

    bool operator==(const GameCommand &) const = default;

    static GameCommand ask(int entry);
    static GameCommand balls(QList<ListEntry> entries);
    static GameCommand cards(QList<ListEntry> entries);
    static GameCommand harvest(int seat);
    static GameCommand mode(int seat, int mode);
    static GameCommand name(int seat, const QString &name);
    static GameCommand request(int seat);
    static GameCommand speak(const QString &sentence);
    static GameCommand present(int mask);
};

// The command as it travels: "[word=payload]". An Unknown command is its text unchanged.
QString encode(const GameCommand &command);

// The command in a message text, or nothing when the text has no "[" before a "]" with at
// least one character between them.
std::optional<GameCommand> decode(const QString &messageText);

// "1=75,2=76,": every entry followed by a comma; a malformed value is written as its text.
QString encodeList(const QList<ListEntry> &entries);
// Reads a list item by item (CutItem, then CutInt for the key and the rest for the value) to
// its end, whatever the items hold.
QList<ListEntry> decodeList(const QString &list);
// The entries first..last of a table indexed by key (ball table, card slot table).
QList<ListEntry> tableEntries(std::span<const int> table, int first, int last);

// Throw the conversion error of a number that did not read, as converting its text would.
void throwIfMalformed(const GameCommand &command);
int valueOrThrow(const ListEntry &entry);

} // namespace omens
