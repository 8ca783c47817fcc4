#pragma once

#include <QChar>
#include <QString>

// The line format spoken with the relay: runs of fields "<X>value</X>" named by one character.
namespace omens {

// The field for a non-empty value; an empty text (no field at all) for an empty value.
QString AddS(const QString &value, QChar tag);
// The field with the integer in decimal; always written, also for 0.
QString AddI(int value, QChar tag);
// The decoded value of the first field with this tag ("||" becomes a line break), or empty.
QString GetS(const QString &line, QChar tag);
// The value of the tag's field as an integer; 0 when absent, empty or not a number.
int GetI(const QString &line, QChar tag);
// The line without the first field of this tag.
QString KillS(const QString &line, QChar tag);
// Each CR LF pair becomes "||" so a multi-line text travels inside one line.
QString GroomMessage(const QString &text);

} // namespace omens
