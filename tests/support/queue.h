#pragma once

#include <QByteArray>
#include <QStringList>

namespace omens {

// The game commands waiting in a relay queue (the M fields of its message lines), oldest first.
QStringList queuedCommands(const QByteArray &queue);

} // namespace omens
