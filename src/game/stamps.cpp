/*
 * Reads the "<G>" stamp of a line and the "<V>" list of stamps into a table by sender, and writes
 * such a table back as a "<V>" field. Both readers go through readStamp, so a "<V>" entry reads
 * just as a "<G>" stamp does.
 */
#include "game/stamps.h"

#include "game/tagged.h"

namespace omens {

namespace {

std::optional<LineStamp> readStamp(const QString &text) {
    // The number follows the last dot, so a name may hold dots: "a.b.7" reads as sender "a.b",
    // number 7. No dot, or a dot first (an empty name), gives nothing.
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot <= 0) return std::nullopt;
    bool ok = false;
    const quint64 n = text.mid(dot + 1).toULongLong(&ok);
    if (!ok) return std::nullopt;
    return LineStamp{text.left(dot), n};
}

} // namespace

std::optional<LineStamp> stampOf(const QString &line) {
    return readStamp(GetS(line, u'G'));
}

QHash<QString, quint64> seenOf(const QString &line) {
    QHash<QString, quint64> seen;
    const QString tag = GetS(line, u'V');
    if (tag.isEmpty()) return seen;
    // An entry that does not read is skipped, and a sender listed twice keeps its later number.
    for (const QString &part : tag.split(u',', Qt::SkipEmptyParts))
        if (const std::optional<LineStamp> stamp = readStamp(part))
            seen.insert(stamp->sender, stamp->n);
    return seen;
}

QString seenTag(const QHash<QString, quint64> &seen) {
    if (seen.isEmpty()) return {};
    QStringList parts;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        parts << it.key() + u'.' + QString::number(it.value());
    parts.sort(); // the same table, the same line
    return AddS(parts.join(u','), u'V');
}

} // namespace omens
