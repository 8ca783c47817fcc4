#pragma once

#include "game/commands.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// The relay passes our own lines still on their way after the line being read, so every other
// table ends with their values. A received ball or card list therefore leaves alone what our
// own moves on their way set. Where our own whole table (an answer to a request, or values sent
// again) crosses the list, the list's values must go out again after it, so that the table
// undoes them nowhere.
namespace omens {

struct CrossedList {
    QList<ListEntry> kept; // the entries to apply here
    QList<int> sendAgain;  // keys, in order, whose values go out again once applied
};

// pending: our lines on their way (relay lines, each ended by a line feed). snapshotLines: the
// lines of our whole tables; those no longer on their way are forgotten here.
CrossedList crossOwnLines(const QByteArray &pending, QSet<QByteArray> &snapshotLines,
                          CommandKind kind, const QString &list);

// Sets a flag for as long as it lives, and puts back what it was.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_before; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_before;
};

} // namespace omens
