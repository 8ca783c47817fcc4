/*
 * Extracts the M field of each newline-separated relay queue line, keeping queue order and
 * skipping lines whose M field is empty.
 */
#include "queue.h"

#include "game/tagged.h"

namespace omens {

QStringList queuedCommands(const QByteArray &queue) {
    QStringList commands;
    for (const QByteArray &line : queue.split('\n')) {
        const QString command = GetS(QString::fromUtf8(line), u'M');
        if (!command.isEmpty()) commands << command;
    }
    return commands;
}

} // namespace omens
