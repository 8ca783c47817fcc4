#include "tagged.h"

#include "game/text.h"

namespace omens {

namespace {
QString openTag(QChar tag) {
    return QStringLiteral("<") + tag + QStringLiteral(">");
}
QString closeTag(QChar tag) {
    return QStringLiteral("</") + tag + QStringLiteral(">");
}
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString AddS(const QString &value, QChar tag) {
    if (value.isEmpty()) return {};
    return openTag(tag) + value + closeTag(tag);
}

QString AddI(int value, QChar tag) {
    return openTag(tag) + QString::number(value) + closeTag(tag);
}

QString GetS(const QString &line, QChar tag) {
    const QString open = openTag(tag);
    const qsizetype at = line.indexOf(open);
    if (at < 0) return {};
    const qsizetype start = at + open.size();
    // The closing tag is looked for from the start of the line, as the writer never puts one
    // inside a value; one that stands before the value means there is no value.
    const qsizetype end = line.indexOf(closeTag(tag));
    if (end < start) return {};
    QString value = line.mid(start, end - start);
    value.replace(QStringLiteral("||"), kCrLf);
    if (value.startsWith(kCrLf)) value.remove(0, 2);
    if (value.size() > 1 && value.endsWith(kCrLf)) value.chop(2);
    return value;
}

int GetI(const QString &line, QChar tag) {
    const QString value = GetS(line, tag);
    if (value.isEmpty()) return 0;
    return toIntStrict(value).value_or(0);
}

QString KillS(const QString &line, QChar tag) {
    const QString close = closeTag(tag);
    const qsizetype open = line.indexOf(openTag(tag));
    const qsizetype end = line.indexOf(close);
    if (open < 0 || open >= end) return line;
    return line.left(open) + line.mid(end + close.size());
}

QString GroomMessage(const QString &text) {
    QString result = text;
    result.replace(kCrLf, QStringLiteral("||"));
    return result;
}

} // namespace omens
