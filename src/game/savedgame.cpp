/*
 * Turns a SavedGame into indented JSON and back, and keeps it in one file per room and seat.
 * Encoding writes card slots and ball cells as "key=value," text lists, names and last discards as
 * arrays, and the deck only at the dealer. Decoding checks the kind, the exact format, every
 * value's range and that each list names every key once, and it stops with a reason at the first
 * fault. writeSavedGame goes through QSaveFile so a file is replaced whole, and readSavedGame caps
 * what it reads before decoding.
 */
#include "game/savedgame.h"

#include "game/catalogue.h"
#include "game/cells.h"
#include "game/commands.h"
#include "game/model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace omens {

namespace {

// decodeSavedGame accepts only this exact number, so changing it makes every older file read as
// "another format".
constexpr int kFormat = 1;
const char *const kKind = "omens-running-game";

// Indexes values directly by key, e.g. first=1, last=2 with values[1]=7 and values[2]=3 gives
// "1=7,2=3,", trailing comma included.
QString listOf(const int *values, int first, int last) {
    QString text;
    for (int k = first; k <= last; ++k)
        text += QString::number(k) + u'=' + QString::number(values[k]) + u',';
    return text;
}

// Every key first..last exactly once, each value accepted by fits.
template <size_t N, typename Fits>
bool readList(const QString &text, int first, int last, std::array<int, N> &into, Fits fits) {
    // A key is range-checked before it indexes seen or into, so N must be larger than last. A
    // malformed entry, a repeated key or a value that fits refuses fails the whole list.
    std::array<bool, N> seen{};
    for (const ListEntry &entry : decodeList(text)) {
        if (entry.malformed || entry.key < first || entry.key > last) return false;
        if (seen[size_t(entry.key)] || !fits(entry.key, entry.value)) return false;
        seen[size_t(entry.key)] = true;
        into[size_t(entry.key)] = entry.value;
    }
    // Every key must have appeared. On failure into may already be partly written, which the
    // caller's discarded SavedGame absorbs.
    for (int k = first; k <= last; ++k)
        if (!seen[size_t(k)]) return false;
    return true;
}

// JSON numbers arrive as doubles, so fractions are refused (2.5 becomes int 2, which differs from
// 2.5). A missing key is not a double and also fails.
bool readInt(const QJsonObject &o, const char *key, int low, int high, int &into) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (d != double(int(d)) || int(d) < low || int(d) > high) return false;
    into = int(d);
    return true;
}

// Only a real JSON boolean counts; 0 or 1 is refused.
bool readBool(const QJsonObject &o, const char *key, bool &into) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool()) return false;
    into = v.toBool();
    return true;
}

} // namespace

// Equality is by encoded text, so the deck counts only when dealer is true, since it is written
// only then.
bool SavedGame::operator==(const SavedGame &other) const {
    return encodeSavedGame(*this) == encodeSavedGame(other);
}

QByteArray encodeSavedGame(const SavedGame &game) {
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kKind));
    o.insert(QStringLiteral("format"), kFormat);
    o.insert(QStringLiteral("room"), game.room);
    o.insert(QStringLiteral("seat"), game.seat);
    o.insert(QStringLiteral("cards"), listOf(game.hands.data(), kFirstSlot, kLastSlot));
    o.insert(QStringLiteral("balls"), listOf(game.balls.data(), 1, kBallCount));
    QJsonArray names;
    for (const QString &name : game.names)
        names.append(name);
    o.insert(QStringLiteral("names"), names);
    o.insert(QStringLiteral("players"), game.players);
    o.insert(QStringLiteral("omens"), game.omens);
    o.insert(QStringLiteral("graces"), game.graces);
    o.insert(QStringLiteral("heroes"), game.heroes);
    o.insert(QStringLiteral("rivalry"), game.rivalry);
    o.insert(QStringLiteral("toAct"), game.toAct);
    o.insert(QStringLiteral("turnShown"), game.turnShown);
    o.insert(QStringLiteral("draw4"), game.draw4);
    QJsonArray discard;
    for (const int card : game.discard)
        discard.append(card);
    o.insert(QStringLiteral("discard"), discard);
    o.insert(QStringLiteral("victoryDecided"), game.victoryDecided);
    o.insert(QStringLiteral("awardPending"), game.awardPending);
    o.insert(QStringLiteral("dealer"), game.dealer);
    if (game.dealer) {
        QJsonArray cards;
        // The deck's cards are kept from index 1, so the array is built from 1..iMaxCards.
        for (int i = 1; i <= game.deck.iMaxCards; ++i)
            cards.append(game.deck.cards[size_t(i)]);
        QJsonObject deck;
        deck.insert(QStringLiteral("cards"), cards);
        deck.insert(QStringLiteral("dealt"), game.deck.iDeal);
        deck.insert(QStringLiteral("reshuffles"), game.deck.bShuffle);
        o.insert(QStringLiteral("deck"), deck);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<SavedGame> decodeSavedGame(const QByteArray &text, QString *error) {
    // Stores the reason only when the caller passed somewhere to put it.
    auto fail = [error](const QString &why) -> std::optional<SavedGame> {
        if (error) *error = why;
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
    // Both a parse error and valid JSON that is not an object end here.
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("not a saved game (%1)").arg(parse.errorString()));
    const QJsonObject o = document.object();
    if (o.value(QStringLiteral("kind")).toString() != QLatin1String(kKind))
        return fail(QStringLiteral("not a saved game"));
    int format = 0;
    if (!readInt(o, "format", kFormat, kFormat, format))
        return fail(QStringLiteral("a saved game of another format"));

    SavedGame g;
    // The && chain stops at the first missing or out-of-range value, and all of them share one
    // message.
    bool ok = readInt(o, "room", 50, 51, g.room) && readInt(o, "seat", 0, 5, g.seat) &&
              readInt(o, "players", 1, 4, g.players) && readInt(o, "omens", 1, 4, g.omens) &&
              readInt(o, "graces", 0, 4, g.graces) && readBool(o, "heroes", g.heroes) &&
              readBool(o, "rivalry", g.rivalry) && readInt(o, "toAct", -1, 3, g.toAct) &&
              readInt(o, "turnShown", 0, 4, g.turnShown) && readBool(o, "draw4", g.draw4) &&
              readBool(o, "victoryDecided", g.victoryDecided) &&
              readBool(o, "awardPending", g.awardPending) && readBool(o, "dealer", g.dealer);
    if (!ok) return fail(QStringLiteral("a value is missing or out of range"));
    // Each slot's value is checked by slotHolds for that slot.
    if (!readList(o.value(QStringLiteral("cards")).toString(), kFirstSlot, kLastSlot, g.hands,
                  [](int slot, int value) { return slotHolds(slot, value); }))
        return fail(QStringLiteral("the card slots are damaged"));
    if (!readList(o.value(QStringLiteral("balls")).toString(), 1, kBallCount, g.balls,
                  [](int, int cell) { return cell >= 1 && cell <= kCellCount; }))
        return fail(QStringLiteral("the ball table is damaged"));
    const QJsonArray names = o.value(QStringLiteral("names")).toArray();
    // Exactly four names are needed; a longer name is cut to 15 characters rather than refused.
    if (names.size() != 4) return fail(QStringLiteral("the names are damaged"));
    for (int i = 0; i < 4; ++i) {
        if (!names[i].isString()) return fail(QStringLiteral("the names are damaged"));
        g.names[size_t(i)] = names[i].toString().left(15);
    }
    const QJsonArray discard = o.value(QStringLiteral("discard")).toArray();
    if (discard.size() != 4) return fail(QStringLiteral("the last cards played are damaged"));
    for (int i = 0; i < 4; ++i) {
        // toInt(-1) turns a non-number into -1, so it fails the range 0..kFirstHero+3.
        const int card = discard[i].toInt(-1);
        if (card < 0 || card > kFirstHero + 3)
            return fail(QStringLiteral("the last cards played are damaged"));
        g.discard[size_t(i)] = card;
    }
    if (g.dealer) {
        const QJsonObject deck = o.value(QStringLiteral("deck")).toObject();
        const QJsonArray cards = deck.value(QStringLiteral("cards")).toArray();
        // The size is checked before filling, because cards are stored from index 1 upward.
        if (cards.size() > Deck::kCapacity) return fail(QStringLiteral("the deck is damaged"));
        g.deck.iMaxCards = int(cards.size());
        for (int i = 0; i < int(cards.size()); ++i) {
            // A non-number becomes 0 and is refused like any card outside 1..kLastGrace.
            const int card = cards[i].toInt(0);
            if (card < 1 || card > kLastGrace) return fail(QStringLiteral("the deck is damaged"));
            g.deck.cards[size_t(i + 1)] = card;
        }
        // The dealt count may not exceed the number of cards read.
        if (!readInt(deck, "dealt", 0, g.deck.iMaxCards, g.deck.iDeal) ||
            !readBool(deck, "reshuffles", g.deck.bShuffle))
            return fail(QStringLiteral("the deck is damaged"));
        // More copies of a card than the game's decks hold cannot have been dealt from them.
        const Deck::CardCounts mode = Deck::composition(g.omens, g.graces);
        // Counts the copies of each card in the deck to compare with what the setup's decks can
        // hold.
        Deck::CardCounts all{};
        for (int i = 1; i <= g.deck.iMaxCards; ++i)
            ++all[size_t(g.deck.cards[size_t(i)])];
        for (int card = 1; card <= kLastGrace; ++card)
            if (all[size_t(card)] > mode[size_t(card)])
                return fail(QStringLiteral("the deck is damaged"));
    }
    return g;
}

// stateDir is joined as given, so it must end with a separator; e.g. room 50, seat 2 gives
// stateDir + "Games/room50-seat2.json".
QString savedGamePath(const QString &stateDir, int room, int seat) {
    return stateDir + QStringLiteral("Games/room%1-seat%2.json").arg(room).arg(seat);
}

bool writeSavedGame(const QString &path, const SavedGame &game, QString *error) {
    // The result of mkpath is ignored; a folder that cannot be made shows up as the open failure
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(encodeSavedGame(game));
    // Until commit succeeds the earlier file stays in place, so a failed write leaves the last
    // good game.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<SavedGame> readSavedGame(const QString &path, QString *error) {
    QFile file(path);
    // A missing file returns nothing and leaves error untouched, which tells a caller "no game"
    // apart from "damaged game".
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    // A saved game is a few kilobytes; anything far larger is not one.
    const QByteArray text = file.read(1 << 20);
    return decodeSavedGame(text, error);
}

bool removeSavedGame(const QString &path) {
    // True when the file was absent or its removal succeeded.
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace omens
