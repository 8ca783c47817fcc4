#include "tokens.h"

#include "game/text.h"

namespace omens {

namespace {

// The first of the separators, tried in order; the end of the list when none occurs.
qsizetype firstOf(const QString &list, std::initializer_list<QChar> separators) {
    for (QChar c : separators) {
        const qsizetype p = list.indexOf(c);
        if (p >= 0) return p;
    }
    return list.size();
}

QString cutAt(QString &list, qsizetype p, qsizetype keep = -1) {
    const QString token = list.left(p);
    list = trimControl(list.mid(p + 1, keep));
    return token;
}

} // namespace

QString CutWord(QString &list) {
    qsizetype p = list.indexOf(u'=');
    if (p <= 0) p = firstOf(list, {u',', u' ', u'|'});
    return cutAt(list, p);
}

QString CutItem(QString &list) {
    return cutAt(list, firstOf(list, {u',', u' ', u'|'}));
}

int CutInt(QString &list) {
    const QString token = cutAt(list, firstOf(list, {u'=', u',', u' '}), 1000);
    if (token.isEmpty()) return 0;
    return toIntStrict(token).value_or(0);
}

} // namespace omens
