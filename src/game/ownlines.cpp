/*
 * Picks which entries of a received ball or card list to apply while our own lines are still in
 * transit. It first forgets the snapshot lines no longer pending. It then keeps list entries no
 * pending move of the same kind covers, and names the kept keys that a pending snapshot also
 * covers.
 */
#include "game/ownlines.h"

#include "game/tagged.h"

#include <algorithm>

namespace omens {

namespace {

QSet<int> keysOf(const QList<ListEntry> &entries) {
    QSet<int> keys;
    for (const ListEntry &e : entries)
        keys.insert(e.key);
    return keys;
}

} // namespace

CrossedList crossOwnLines(const QByteArray &pending, QSet<QByteArray> &snapshotLines,
                          CommandKind kind, const QString &list) {
    // The test is a byte search in the whole pending text. A snapshot line found nowhere in it has
    // already passed the relay and is erased here.
    for (auto it = snapshotLines.begin(); it != snapshotLines.end();)
        it = pending.contains(*it) ? std::next(it) : snapshotLines.erase(it);
    QSet<int> moves, snapshots;
    for (const QByteArray &raw : pending.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (GetI(line, u'R') != 1) continue;
        const std::optional<GameCommand> command = decode(GetS(line, u'M'));
        if (!command || command->kind != kind) continue;
        (snapshotLines.contains(raw) ? snapshots : moves).unite(keysOf(command->entries));
    }
    CrossedList crossed;
    crossed.kept = decodeList(list);
    // Entries a pending move of ours will set are dropped, so its value is the one every table
    // ends with.
    crossed.kept.removeIf([&](const ListEntry &e) { return moves.contains(e.key); });
    crossed.sendAgain = (keysOf(crossed.kept) & snapshots).values();
    std::sort(crossed.sendAgain.begin(), crossed.sendAgain.end());
    return crossed;
}

} // namespace omens
