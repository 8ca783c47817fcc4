/*
 * Appends a timestamped message line to a text file named after the day, inside an Exceptions
 * folder under the base directory, and returns without writing when the folder or the file cannot
 * be opened.
 */
#include "exceptionlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace omens {

void LogException(const QString &baseDir, const QString &message) {
    const QString folder = baseDir + QStringLiteral("Exceptions/");
    const QString file = folder + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral(".txt");
    const QString stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    if (!QDir().mkpath(folder)) return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    out.write((stamp + QStringLiteral(": ") + message + QStringLiteral("\r\n")).toUtf8());
}

} // namespace omens
