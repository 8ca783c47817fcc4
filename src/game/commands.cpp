/*
 * Turns GameCommand values into the bracketed "[word=payload]" text that travels in a message
 * line, and reads such text back. encode picks the word from the kind and writes each strictly
 * read number through strictText, so a number that failed to read goes out as the text it arrived
 * with. decode takes the kind from the first lowered letter of the inner text and cuts the payload
 * with CutWord, CutInt and CutItem. The ball and card commands share encodeList and decodeList. A
 * malformed number stays inside the command until throwIfMalformed or valueOrThrow converts it, at
 * the moment the receiver uses it.
 */
#include "game/commands.h"

#include "game/text.h"
#include "game/tokens.h"

#include <algorithm>

namespace omens {

namespace {

// A number that the receiver converts strictly: its value, or its text kept for the report.
void readStrict(const QString &text, int &value, std::optional<QString> &malformed) {
    // For text that toIntStrict accepts, the value is kept and any earlier malformed text is
    // cleared; otherwise the value is 0 and the text is kept for the later report.
    if (const std::optional<int> n = toIntStrict(text)) {
        value = *n;
        malformed.reset();
    } else {
        value = 0;
        malformed = text;
    }
}

// A relayed command whose number did not read reaches the next receiver with the same text, not as
// 0.
QString strictText(int value, const std::optional<QString> &malformed) {
    return malformed ? *malformed : QString::number(value);
}

// For example, bracketed("ask", "2") gives "[ask=2]".
QString bracketed(QStringView word, const QString &payload) {
    return u'[' + word.toString() + u'=' + payload + u']';
}

} // namespace

GameCommand GameCommand::ask(int entry) {
    GameCommand c;
    c.kind = CommandKind::Ask;
    c.number = entry;
    return c;
}

GameCommand GameCommand::balls(QList<ListEntry> entries) {
    GameCommand c;
    c.kind = CommandKind::Balls;
    c.entries = std::move(entries);
    return c;
}

GameCommand GameCommand::cards(QList<ListEntry> entries) {
    GameCommand c;
    c.kind = CommandKind::Cards;
    c.entries = std::move(entries);
    return c;
}

GameCommand GameCommand::harvest(int seat) {
    GameCommand c;
    c.kind = CommandKind::Harvest;
    c.seat = seat;
    return c;
}

GameCommand GameCommand::mode(int seat, int mode) {
    GameCommand c;
    c.kind = CommandKind::Mode;
    c.seat = seat;
    c.number = mode;
    return c;
}

GameCommand GameCommand::name(int seat, const QString &name) {
    GameCommand c;
    c.kind = CommandKind::Name;
    c.seat = seat;
    c.text = name;
    return c;
}

GameCommand GameCommand::request(int seat) {
    GameCommand c;
    c.kind = CommandKind::Request;
    c.seat = seat;
    return c;
}

GameCommand GameCommand::speak(const QString &sentence) {
    GameCommand c;
    c.kind = CommandKind::Speak;
    c.text = sentence;
    return c;
}

GameCommand GameCommand::present(int mask) {
    GameCommand c;
    c.kind = CommandKind::Present;
    c.number = mask;
    return c;
}

QString encode(const GameCommand &command) {
    const GameCommand &c = command;
    switch (c.kind) {
    case CommandKind::Ask:
        return bracketed(u"ask", strictText(c.number, c.malformed));
    case CommandKind::Balls:
        return bracketed(u"balls", encodeList(c.entries));
    case CommandKind::Cards:
        return bracketed(u"cards", encodeList(c.entries));
    case CommandKind::Harvest:
        return bracketed(u"harvest", strictText(c.seat, c.malformed));
    case CommandKind::Mode:
        // Only the mode number is strict; the seat always goes out as a plain number.
        return bracketed(u"mode",
                         QString::number(c.seat) + u',' + strictText(c.number, c.malformed));
    case CommandKind::Name:
        return bracketed(u"name", QString::number(c.seat) + u',' + c.text);
    case CommandKind::Request:
        return bracketed(u"request", strictText(c.seat, c.malformed));
    case CommandKind::Speak:
        return bracketed(u"speak", c.text);
    case CommandKind::Present:
        // The comma and the "=0" after the bracket make every item of the whole text a key and
        // a number, so that an earlier version, which reads an unknown command as a ball list,
        // finds no ball in it (key 0 is none) and no number it cannot read.
        return bracketed(u"present", QString::number(c.number) + u',') + QStringLiteral("=0");
    case CommandKind::Unknown:
        break;
    }
    // An Unknown command's text is the whole message it was decoded from, so encoding it again
    // gives that message back unchanged.
    return c.text;
}

std::optional<GameCommand> decode(const QString &messageText) {
    const qsizetype open = messageText.indexOf(u'[');
    const qsizetype close = messageText.indexOf(u']');
    // Rejects a missing "[" or "]", a "]" that comes before the "[", and "[]" with nothing inside
    // it.
    if (open < 0 || open + 1 >= close) return std::nullopt;

    // Lists and numbers are read from the lower-cased text (which changes nothing in a number
    // but the report of one that is not); mode, name and speech from the text as received.
    const QString received = messageText.mid(open + 1, close - open - 1);
    QString lowered = received.toLower();
    // An inner text that starts with a separator ("[,x]") has no word, and no letter either.
    const QChar letter = lowered.isEmpty() ? QChar() : lowered.at(0);
    CutWord(lowered);
    QString payload = received;
    CutWord(payload);

    GameCommand c;
    switch (letter.unicode()) {
    case u'a':
        c.kind = CommandKind::Ask;
        readStrict(lowered, c.number, c.malformed);
        break;
    case u'b':
        c.kind = CommandKind::Balls;
        c.entries = decodeList(lowered);
        break;
    case u'c':
        c.kind = CommandKind::Cards;
        c.entries = decodeList(lowered);
        break;
    case u'h':
        c.kind = CommandKind::Harvest;
        readStrict(lowered, c.seat, c.malformed);
        break;
    case u'm':
        c.kind = CommandKind::Mode;
        // CutInt keeps no text for the report, so only the mode number that follows the seat can
        // be reported as malformed.
        c.seat = CutInt(payload);
        readStrict(payload, c.number, c.malformed);
        break;
    case u'n':
        c.kind = CommandKind::Name;
        // The rest after the seat is the name, with its case kept.
        c.seat = CutInt(payload);
        c.text = payload;
        break;
    case u'r':
        c.kind = CommandKind::Request;
        readStrict(lowered, c.seat, c.malformed);
        break;
    case u's':
        c.kind = CommandKind::Speak;
        c.text = payload;
        break;
    case u'p':
        c.kind = CommandKind::Present;
        // The "=0" that encode puts after the bracket lies outside the inner text, so this reads
        // only the mask before the comma.
        c.number = CutInt(lowered);
        break;
    default:
        c.kind = CommandKind::Unknown;
        // The whole message is kept, not only its bracketed part.
        c.text = messageText;
        break;
    }
    return c;
}

QString encodeList(const QList<ListEntry> &entries) {
    QString list;
    for (const ListEntry &e : entries)
        list += QString::number(e.key) + u'=' + strictText(e.value, e.malformed) + u',';
    return list;
}

QList<ListEntry> decodeList(const QString &list) {
    QList<ListEntry> entries;
    QString rest = list;
    // An item whose value does not read is still added, with value 0 and its text kept, so one bad
    // item does not drop the items after it.
    while (!rest.isEmpty()) {
        QString item = CutItem(rest);
        ListEntry e;
        e.key = CutInt(item);
        readStrict(item, e.value, e.malformed);
        entries.append(e);
    }
    return entries;
}

QList<ListEntry> tableEntries(std::span<const int> table, int first, int last) {
    QList<ListEntry> entries;
    // first is raised to 0 and last is cut at the table's end, so a 41-entry table with first -3
    // and last 100 gives keys 0..40; first above last gives an empty list.
    for (int k = std::max(first, 0); k <= last && k < qsizetype(table.size()); ++k)
        entries.append(ListEntry{k, table[size_t(k)], std::nullopt});
    return entries;
}

void throwIfMalformed(const GameCommand &command) {
    // Does nothing when the number read; otherwise the kept text goes to toIntOrThrow, and its
    // error reaches the caller.
    if (command.malformed) toIntOrThrow(*command.malformed);
}

int valueOrThrow(const ListEntry &entry) {
    return entry.malformed ? toIntOrThrow(*entry.malformed) : entry.value;
}

} // namespace omens
