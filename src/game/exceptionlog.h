#pragma once

#include <QString>

namespace omens {

// Appends "HH:mm:ss.zzz: message" to <baseDir>Exceptions/<YYYY-MM-DD>.txt, creating the
// folder when needed. Never fails: a line that cannot be written is lost.
void LogException(const QString &baseDir, const QString &message);

} // namespace omens
