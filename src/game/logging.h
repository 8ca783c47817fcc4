#pragma once

#include <QLoggingCategory>

// One logging category per part of the program: the game core here; omens.net, omens.client
// and omens.sound beside the code they name.
Q_DECLARE_LOGGING_CATEGORY(lcGame)
