// Decodes arbitrary message texts as game commands and checks three things:
// - what decodes is encoded and decodes again to the same command (a name or a mode number that
//   holds "=" excepted: the seat reader stops at the first "=", so such a text never comes back);
// - a ball or card list read, written and read again gives the same entries;
// - the codec reads every command as the receivers read the text by hand before there was one
//   (the reference below): same command letter, same numbers and texts, and a number that does
//   not read fails with the same message at the same point.
#include "game/commands.h"
#include "game/text.h"
#include "game/tokens.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace omens;

namespace {

[[noreturn]] void fail(const char *what, const QString &text) {
    fprintf(stderr, "%s: %s\n", what, text.toUtf8().constData());
    std::abort();
}

// What converting a text strictly gives: the value, or the error's message.
std::string strict(const QString &text) {
    try {
        return std::to_string(toIntOrThrow(text));
    } catch (const std::runtime_error &e) {
        return std::string("error ") + e.what();
    }
}

std::string strict(int value, const std::optional<QString> &malformed) {
    return malformed ? strict(*malformed) : std::to_string(value);
}

// A list applied as the ball and card readers applied it: key=value pairs until the first value
// that does not convert, whose error ends the list.
std::string listByHand(QString rest) {
    std::string trace;
    while (!rest.isEmpty()) {
        QString item = CutItem(rest);
        const int key = CutInt(item);
        const std::string value = strict(item);
        trace += std::to_string(key) + '=' + value + ',';
        if (value.starts_with("error")) break;
    }
    return trace;
}

std::string listByCodec(const QList<ListEntry> &entries) {
    std::string trace;
    for (const ListEntry &e : entries) {
        const std::string value = strict(e.value, e.malformed);
        trace += std::to_string(e.key) + '=' + value + ',';
        if (value.starts_with("error")) break;
    }
    return trace;
}

// The receivers' reading by hand, step by step, against the decoded command.
void compareWithReadingByHand(const QString &text, const std::optional<GameCommand> &decoded) {
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (!(open >= 0 && open + 1 < close)) {
        if (decoded) fail("a command where there is none", text);
        return;
    }
    if (!decoded) fail("no command where there is one", text);
    const GameCommand &c = *decoded;
    const QString received = text.mid(open + 1, close - open - 1);
    QString rest = received.toLower();
    const QChar letter = rest.isEmpty() ? QChar() : rest.at(0);
    CutWord(rest);
    QString payload = received;
    CutWord(payload);
    switch (letter.unicode()) {
    case u'a':
        if (c.kind != CommandKind::Ask || strict(c.number, c.malformed) != strict(rest))
            fail("ask", text);
        break;
    case u'b':
    case u'c':
        if (c.kind != (letter == u'b' ? CommandKind::Balls : CommandKind::Cards) ||
            listByCodec(c.entries) != listByHand(rest))
            fail("list", text);
        break;
    case u'h':
    case u'r':
        if (c.kind != (letter == u'h' ? CommandKind::Harvest : CommandKind::Request) ||
            strict(c.seat, c.malformed) != strict(rest))
            fail("harvest or request", text);
        break;
    case u'm': {
        const int seat = CutInt(payload);
        if (c.kind != CommandKind::Mode || c.seat != seat ||
            strict(c.number, c.malformed) != strict(payload))
            fail("mode", text);
        break;
    }
    case u'n': {
        const int seat = CutInt(payload);
        if (c.kind != CommandKind::Name || c.seat != seat || c.text != payload) fail("name", text);
        break;
    }
    case u's':
        if (c.kind != CommandKind::Speak || c.text.toLower() != rest) fail("speak", text);
        break;
    default:
        // The whole text goes to the ball reader.
        if (c.kind != CommandKind::Unknown || c.text != text) fail("unknown", text);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<GameCommand> decoded = decode(text);
    compareWithReadingByHand(text, decoded);

    const QList<ListEntry> list = decodeList(text);
    if (decodeList(encodeList(list)) != list) fail("list read twice", text);

    if (!decoded) return 0;
    const bool seatReaderStops =
        (decoded->kind == CommandKind::Name && decoded->text.contains(u'=')) ||
        (decoded->kind == CommandKind::Mode && decoded->malformed &&
         decoded->malformed->contains(u'='));
    const std::optional<GameCommand> again = decode(encode(*decoded));
    if (!seatReaderStops && again != decoded) fail("round trip", text);
    return 0;
}
