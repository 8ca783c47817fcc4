#pragma once

#include <QHash>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

// The stamps a message line carries. "<G>name.n</G>" names its sender (a name drawn at random
// for each client) and its number among the sender's lines. A line that states again what the
// writer's table holds (a whole table, values sent again) also carries "<V>name.n,...</V>": the
// last line of each sender the writer had read when it wrote it. Old readers skip both tags.
namespace omens {

struct LineStamp {
    QString sender;
    quint64 n = 0;
};

// The "<G>" stamp of a message line; nothing when it has none or it does not read.
std::optional<LineStamp> stampOf(const QString &line);
// The "<V>" tag's numbers by sender (empty when the line has none).
QHash<QString, quint64> seenOf(const QString &line);
// A "<V>" tag of these numbers (nothing for none).
QString seenTag(const QHash<QString, quint64> &seen);

// Who last set each key of a table (a slot, a piece), as far as this client knows.
class Setters {
public:
    explicit Setters(int size) : m_setters(size_t(size)) {}
    void note(int key, const std::optional<LineStamp> &by) {
        if (key >= 0 && size_t(key) < m_setters.size()) m_setters[size_t(key)] = by;
    }
    // The key was last set by a line that a writer who read so much had not read yet: the
    // writer's value for it is older than ours. A sender the writer does not list counts as
    // read (a writer that came back knows its table, not who wrote it).
    bool unreadBy(int key, const QHash<QString, quint64> &seen) const {
        if (key < 0 || size_t(key) >= m_setters.size() || !m_setters[size_t(key)]) return false;
        const LineStamp &by = *m_setters[size_t(key)];
        const auto it = seen.find(by.sender);
        return it != seen.end() && by.n > *it;
    }
    void clear() { std::fill(m_setters.begin(), m_setters.end(), std::nullopt); }

private:
    std::vector<std::optional<LineStamp>> m_setters;
};

} // namespace omens
