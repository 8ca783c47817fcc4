#pragma once

#include <QByteArray>

// The tables an omens-bot prints with --verbose ("cards: ..." and "balls: ..." lines), as the
// whole-game tests compare them between players.
namespace omens::test {

// The last table of this kind ("cards: " or "balls: ") in what a player printed.
inline QByteArray lastPrintedTable(const QByteArray &out, const QByteArray &kind) {
    const qsizetype at = out.lastIndexOf(kind);
    if (at < 0) return {};
    return out.mid(at + kind.size(), out.indexOf('\n', at) - at - kind.size());
}

// A card list without slot 33 (the turn, emptied once a turn is shown) and 39 (0 once the game
// ends), which players may see at different moments.
inline QByteArray withoutTurnAndGame(const QByteArray &cards) {
    QByteArray kept;
    for (const QByteArray &entry : cards.split(',')) {
        if (entry.startsWith("33=") || entry.startsWith("39=") || entry.isEmpty()) continue;
        kept += entry + ',';
    }
    return kept;
}

} // namespace omens::test
