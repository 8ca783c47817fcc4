/*
 * Tests the text form of game commands. decode reads the first bracketed command in a line, encode
 * writes one back, decodeList and encodeList handle key=value lists, and throwIfMalformed and
 * valueOrThrow raise an error only when a number that did not read is used. Each data function
 * fills rows that its test takes with QFETCH and checks with QCOMPARE. toString lets a failing
 * comparison print every field of a GameCommand. The helpers in the anonymous namespace build the
 * expected results for malformed and unknown input.
 */
#include "game/commands.h"
#include "game/presence.h"

#include <QTest>

#include <climits>
#include <stdexcept>

using namespace omens;

namespace omens {
// How QCOMPARE shows a command that differs.
char *toString(const GameCommand &c) {
    // Each list entry prints as key=value, followed by the kept text in parentheses when its value
    // did not read.
    QString entries;
    for (const ListEntry &e : c.entries)
        entries += QStringLiteral("%1=%2%3 ")
                       .arg(e.key)
                       .arg(e.value)
                       .arg(e.malformed ? QStringLiteral("('%1')").arg(*e.malformed) : QString());
    // QTest frees the returned string after printing it, so qstrdup hands it a heap copy. Every
    // field is listed so that any difference shows.
    return qstrdup(QStringLiteral("kind %1 seat %2 number %3 text '%4' malformed %5 entries %6")
                       .arg(int(c.kind))
                       .arg(c.seat)
                       .arg(c.number)
                       .arg(c.text)
                       .arg(c.malformed ? u'\'' + *c.malformed + u'\'' : QStringLiteral("-"))
                       .arg(entries)
                       .toUtf8()
                       .constData());
}
} // namespace omens

// Lets GameCommand be a column type, so QFETCH can take it back out of a test row.
Q_DECLARE_METATYPE(omens::GameCommand)

namespace {

// Copies the command and sets the text that did not read. For example, "[ask=x1]" should decode to
// ask(0) with malformed "x1".
GameCommand withMalformed(GameCommand c, const QString &text) {
    c.malformed = text;
    return c;
}

// The expected result for a line whose first letter names no command: kind Unknown, the whole line
// as text, and every other field left at its default.
GameCommand unknown(const QString &text) {
    GameCommand c;
    c.kind = CommandKind::Unknown;
    c.text = text;
    return c;
}

// A list item whose value did not read: value 0, with the text kept. For example, bad(1,
// "99999999999") stands for an item too large for an int.
ListEntry bad(int key, const QString &text) {
    return ListEntry{key, 0, text};
}

} // namespace

class GameCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void decodeCommand_data();
    void decodeCommand();
    void noCommand_data();
    void noCommand();
    void encodeWritesTheWireText_data();
    void encodeWritesTheWireText();
    void roundTrip_data();
    void roundTrip();
    void longListsRoundTrip();
    void listsReadTwiceReadAlike_data();
    void listsReadTwiceReadAlike();
    void malformedNumbersThrowWhenUsed();
    void presenceIsNoBallToAnEarlierVersion_data();
    void presenceIsNoBallToAnEarlierVersion();
};

void GameCommandsTest::decodeCommand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<GameCommand>("command");

    // The word: its first letter in lower case, cut off at "=", else ",", blank or "|".
    QTest::newRow("ask") << "[ask=2]" << GameCommand::ask(2);
    QTest::newRow("upper-case word") << "[ASK=3]" << GameCommand::ask(3);
    // Only the first letter picks the command, so "rx" reads as a request.
    QTest::newRow("first letter only") << "[rx=2]" << GameCommand::request(2);
    QTest::newRow("Request") << "[Request=2]" << GameCommand::request(2);
    QTest::newRow("word cut at a blank") << "[a 1]" << GameCommand::ask(1);
    QTest::newRow("word cut at a comma") << "[h,4]" << GameCommand::harvest(4);
    QTest::newRow("word cut at a bar") << "[r|3]" << GameCommand::request(3);
    QTest::newRow("blanks around the number") << "[request=  1 \t]" << GameCommand::request(1);
    QTest::newRow("text around the brackets")
        << "say [speak=Hi] and [ask=1]" << GameCommand::speak(QStringLiteral("Hi"));
    QTest::newRow("first ] ends it") << "[speak=a]b]" << GameCommand::speak(QStringLiteral("a"));

    // Strict numbers: kept as text (lower-cased, as the word was) when they do not read.
    QTest::newRow("ask no number") << "[ask=x1]" << withMalformed(GameCommand::ask(0), "x1");
    QTest::newRow("ask upper-case no number")
        << "[ASK=X1]" << withMalformed(GameCommand::ask(0), "x1");
    QTest::newRow("request empty") << "[request=]" << withMalformed(GameCommand::request(0), "");
    // 2147483648 is one past INT_MAX, so it is kept as text. INT_MIN on the next row still reads
    // as a number.
    QTest::newRow("request past 32 bits")
        << "[request=2147483648]" << withMalformed(GameCommand::request(0), "2147483648");
    QTest::newRow("ask INT_MIN") << "[ask=-2147483648]" << GameCommand::ask(INT_MIN);
    QTest::newRow("harvest any number") << "[harvest=-7]" << GameCommand::harvest(-7);
    QTest::newRow("harvest no number")
        << "[harvest=four]" << withMalformed(GameCommand::harvest(0), "four");

    // Mode and name: the seat reader stops at the first "=", else ","; the rest as received.
    QTest::newRow("mode") << "[mode=2,36]" << GameCommand::mode(2, 36);
    // A seat that does not read becomes 0 and keeps no text, unlike the number after it, which
    // keeps its text with case unchanged.
    QTest::newRow("mode seat no number") << "[mode=x,36]" << GameCommand::mode(0, 36);
    QTest::newRow("mode number no number, case kept")
        << "[MODE=2,X]" << withMalformed(GameCommand::mode(2, 0), "X");
    QTest::newRow("name") << "[name=2,Zeus]" << GameCommand::name(2, "Zeus");
    QTest::newRow("name case kept, trimmed")
        << "[Name=3,  Hera of Argos ]" << GameCommand::name(3, "Hera of Argos");
    // The seat is read up to the "=", so "1,A" is not a number and the seat is 0. The name is
    // whatever follows the "=".
    QTest::newRow("seat reader stops at =") << "[name=1,A=B]" << GameCommand::name(0, "B");
    QTest::newRow("empty name") << "[name=1,]" << GameCommand::name(1, "");
    // Decoding does no range check on the seat, so 12 comes through as 12.
    QTest::newRow("seat out of range") << "[name=12,X]" << GameCommand::name(12, "X");

    // Speech keeps its case; the receiver speaks it lower-cased.
    QTest::newRow("speak") << "[speak=The game is starting.]"
                           << GameCommand::speak("The game is starting.");
    QTest::newRow("speak with separators")
        << "[Speak=Hi, all = |you]" << GameCommand::speak("Hi, all = |you");

    // Lists: items at ",", else blank, else "|"; key before "=", the rest the value.
    QTest::newRow("balls") << "[balls=1=75,2=76,]"
                           << GameCommand::balls({{1, 75, {}}, {2, 76, {}}});
    QTest::newRow("cards upper case")
        << "[CARDS=31=-2147483648,40=7,]" << GameCommand::cards({{31, INT_MIN, {}}, {40, 7, {}}});
    QTest::newRow("items at blanks")
        << "[cards=1=75 2=76]" << GameCommand::cards({{1, 75, {}}, {2, 76, {}}});
    QTest::newRow("items at bars")
        << "[cards=1=75|2=76]" << GameCommand::cards({{1, 75, {}}, {2, 76, {}}});
    QTest::newRow("value past 32 bits")
        << "[cards=40=3,1=99999999999,40=4,]"
        << GameCommand::cards({{40, 3, {}}, bad(1, "99999999999"), {40, 4, {}}});
    // The empty item between the two commas becomes bad(0, ""). The final comma ends the list and
    // adds no item.
    QTest::newRow("empty item") << "[cards=1=5,,]" << GameCommand::cards({{1, 5, {}}, bad(0, "")});
    QTest::newRow("value lower-cased") << "[cards=1=A]" << GameCommand::cards({bad(1, "a")});
    QTest::newRow("key no number") << "[balls=x=5,]" << GameCommand::balls({{0, 5, {}}});
    // An item with no "=" keeps its key and gets an empty value that counts as malformed.
    QTest::newRow("item without =") << "[balls=7]" << GameCommand::balls({bad(7, "")});
    QTest::newRow("empty list") << "[b]" << GameCommand::balls({});

    // Any other first letter: the whole text goes to the ball reader.
    QTest::newRow("unknown word") << "[x=1]" << unknown("[x=1]");
    QTest::newRow("digit") << "a [9=10,] b" << unknown("a [9=10,] b");
    QTest::newRow("separator first [,x]") << "[,x]" << unknown("[,x]");
    QTest::newRow("blank first [ x]") << "[ x]" << unknown("[ x]");
    QTest::newRow("[=]") << "[=]" << unknown("[=]");
    QTest::newRow("[ request-1]") << "[ request-1]" << unknown("[ request-1]");
    // The command is read from the first "[", so its word starts with "[" and the whole line is
    // unknown.
    QTest::newRow("second [ inside") << "[[ask=1]" << unknown("[[ask=1]");
    QTest::newRow("upper-case letter outside ASCII") << "[\u0130=1]" << unknown("[\u0130=1]");
}

void GameCommandsTest::decodeCommand() {
    QFETCH(QString, text);
    QFETCH(GameCommand, command);
    // decode gives an empty optional when the line holds no command, so the test checks for a
    // value before comparing.
    const std::optional<GameCommand> decoded = decode(text);
    QVERIFY(decoded);
    QCOMPARE(*decoded, command);
}

void GameCommandsTest::noCommand_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("plain text") << "hello";
    QTest::newRow("nothing between") << "[]";
    QTest::newRow("] before [") << "][";
    // A "]" that comes before the first "[" stops the read, even though a whole command follows
    // it.
    QTest::newRow("] before [ with a command") << "]x[ask=1]";
    QTest::newRow("no ]") << "[ask=1";
    QTest::newRow("no [") << "ask=1]";
}

void GameCommandsTest::noCommand() {
    QFETCH(QString, text);
    QVERIFY(!decode(text));
}

void GameCommandsTest::encodeWritesTheWireText_data() {
    QTest::addColumn<GameCommand>("command");
    QTest::addColumn<QString>("text");
    // tableEntries writes the slots from its first index to its second. Indices outside 0 to 4 are
    // clipped, as the "range outside the table" row shows.
    const std::array<int, 5> table{0, 75, 76, -1, 2147483647};
    QTest::newRow("ask") << GameCommand::ask(2) << "[ask=2]";
    QTest::newRow("harvest") << GameCommand::harvest(4) << "[harvest=4]";
    QTest::newRow("request") << GameCommand::request(3) << "[request=3]";
    QTest::newRow("mode") << GameCommand::mode(0, 38) << "[mode=0,38]";
    QTest::newRow("name") << GameCommand::name(1, "Player 2") << "[name=1,Player 2]";
    QTest::newRow("name with %") << GameCommand::name(1, "%1 %2") << "[name=1,%1 %2]";
    QTest::newRow("speak") << GameCommand::speak("Shuffling the Deck.")
                           << "[speak=Shuffling the Deck.]";
    QTest::newRow("cards") << GameCommand::cards(tableEntries(table, 1, 2)) << "[cards=1=75,2=76,]";
    QTest::newRow("balls") << GameCommand::balls(tableEntries(table, 3, 4))
                           << "[balls=3=-1,4=2147483647,]";
    QTest::newRow("range outside the table") << GameCommand::balls(tableEntries(table, -2, 9))
                                             << "[balls=0=0,1=75,2=76,3=-1,4=2147483647,]";
    // When the end comes before the start, the list is empty. Nothing follows "=", not even a
    // comma, whereas each written item ends with ",".
    QTest::newRow("empty range") << GameCommand::cards(tableEntries(table, 3, 2)) << "[cards=]";
    // The kept text is written in place of the number, so the line goes out as it came in.
    QTest::newRow("malformed kept") << withMalformed(GameCommand::ask(0), "x1") << "[ask=x1]";
    QTest::newRow("unknown as it came") << unknown("[x=1] y") << "[x=1] y";
}

void GameCommandsTest::encodeWritesTheWireText() {
    QFETCH(GameCommand, command);
    QFETCH(QString, text);
    QCOMPARE(encode(command), text);
}

void GameCommandsTest::roundTrip_data() {
    QTest::addColumn<GameCommand>("command");
    QTest::newRow("ask") << GameCommand::ask(3);
    QTest::newRow("ask INT_MIN") << GameCommand::ask(INT_MIN);
    QTest::newRow("harvest") << GameCommand::harvest(4);
    QTest::newRow("request") << GameCommand::request(INT_MAX);
    QTest::newRow("mode") << GameCommand::mode(2, 37);
    QTest::newRow("mode, negative seat") << GameCommand::mode(-1, 39);
    QTest::newRow("name with separators") << GameCommand::name(3, "Ares, the | Bold");
    QTest::newRow("speak") << GameCommand::speak("Zeus is viewing Hera's hand.");
    QTest::newRow("cards") << GameCommand::cards({{31, -23, {}}, {32, 2, {}}});
    QTest::newRow("balls") << GameCommand::balls({{16, 108, {}}});
    QTest::newRow("malformed mode") << withMalformed(GameCommand::mode(1, 0), "3x");
    QTest::newRow("malformed request") << withMalformed(GameCommand::request(0), "");
    // These values hold a blank, a bar and an "=". All three are separators, yet each must read
    // back as the same malformed entry.
    QTest::newRow("malformed list values")
        << GameCommand::cards({bad(1, "9 9"), bad(2, "a|b"), bad(0, "=")});
    QTest::newRow("unknown") << unknown("[x=1]");
}

void GameCommandsTest::roundTrip() {
    QFETCH(GameCommand, command);
    const std::optional<GameCommand> decoded = decode(encode(command));
    QVERIFY(decoded);
    QCOMPARE(*decoded, command);
}

void GameCommandsTest::longListsRoundTrip() {
    // The whole card slot table, as a refresh sends it, and a list far longer than any sender's.
    std::array<int, 44> hands{};
    for (int slot = 1; slot <= 43; ++slot)
        hands[size_t(slot)] = (slot * 7) % 29 - 3;
    const GameCommand all = GameCommand::cards(tableEntries(hands, 1, 43));
    QCOMPARE(all.entries.size(), 43);
    // value_or turns a failed decode into a default command that compares unequal, instead of
    // dereferencing an empty optional.
    QCOMPARE(decode(encode(all)).value_or(GameCommand{}), all);

    QList<ListEntry> many;
    // 5000 items whose values sit near INT_MAX, so every number is ten digits long.
    for (int i = 0; i < 5000; ++i)
        many.append({i, INT_MAX - i, {}});
    const GameCommand balls = GameCommand::balls(many);
    QCOMPARE(decode(encode(balls)).value_or(GameCommand{}), balls);
}

void GameCommandsTest::listsReadTwiceReadAlike_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("no trailing comma") << "1=75,2=76";
    QTest::newRow("blanks and bars") << " 1 =75  2=76|3=4 ";
    QTest::newRow("value with blanks, cut at a comma") << "1=a b,2=3";
    QTest::newRow("value with =") << "1=2=3,";
    QTest::newRow("keys that are no numbers") << "abc=5,=6,7,";
    QTest::newRow("empty items") << ",,,";
    // A 3000-character value has to survive being read, written and read again.
    QTest::newRow("long value") << "1=" + QString(3000, u'x') + ",2=3,";
}

// A list that is read, written and read again gives the same entries: the window filters a
// received list and hands what is left on as text.
void GameCommandsTest::listsReadTwiceReadAlike() {
    QFETCH(QString, list);
    const QList<ListEntry> once = decodeList(list);
    // The second read is compared with the first read, not with the input text. Writing may change
    // the form, for example by adding commas, but not the entries.
    QCOMPARE(decodeList(encodeList(once)), once);
}

void GameCommandsTest::malformedNumbersThrowWhenUsed() {
    const std::optional<GameCommand> ask = decode(QStringLiteral("[ask=x1]"));
    QVERIFY(ask);
    // The macro checks only the type of the exception. The try block that follows checks its
    // message.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, throwIfMalformed(*ask));
    try {
        throwIfMalformed(*ask);
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'x1' is not a valid integer value"));
    }
    // If this call threw, the uncaught exception would fail the test.
    throwIfMalformed(GameCommand::ask(2)); // a good number throws nothing

    // The first item reads as 3. The second is too large for an int, so it is kept as text and
    // throws only when its value is asked for.
    const QList<ListEntry> entries = decodeList(QStringLiteral("40=3,1=99999999999,"));
    QCOMPARE(valueOrThrow(entries.at(0)), 3);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, valueOrThrow(entries.at(1)));
}

void GameCommandsTest::presenceIsNoBallToAnEarlierVersion_data() {
    QTest::addColumn<int>("mask");
    QTest::newRow("a seat") << 1;
    QTest::newRow("Green, standing in for Yellow and Red, dealing") << (8 | 16 | 64 | 256 | 512);
    QTest::newRow("every bit") << 0x7ff;
    QTest::newRow("Yellow dealing four Omen decks and four Grace sets")
        << (1 | presence::kDeals | presence::deckBits(4, 4));
    QTest::newRow("nothing") << 0;
}

// A presence line reads back as itself; a client of the earlier version knows a command by its
// first letter only and hands one it does not know, whole, to the ball list reader: there every
// item must be a number it can read (one it cannot is an error that skips the line) and none
// may name a ball and a cell.
void GameCommandsTest::presenceIsNoBallToAnEarlierVersion() {
    QFETCH(int, mask);
    // The mask must come back unchanged through encode and decode.
    const QString text = encode(GameCommand::present(mask));
    QCOMPARE(decode(text), GameCommand::present(mask));
    // Reads the whole line as a list, the way an older client reads a command it does not know.
    const QList<ListEntry> read = decodeList(text);
    QVERIFY(!read.isEmpty());
    for (const ListEntry &e : read) {
        QVERIFY2(!e.malformed, qPrintable(text));
        // This passes when the key is outside 1 to 16 or the value is outside 1 to 108, so no item
        // can be taken as a ball placed in a cell.
        QVERIFY2(e.key < 1 || e.key > 16 || e.value < 1 || e.value > 108, qPrintable(text));
    }
    // The letter is no command of the earlier version (a b c h m n r s).
    QVERIFY(!QStringLiteral("abchmnrs").contains(text.at(1)));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(GameCommandsTest)
#include "tst_gamecommands.moc"
