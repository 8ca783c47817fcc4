/*
 * Defines the game core's logging category, "omens.game", which the header declares.
 */
#include "game/logging.h"

Q_LOGGING_CATEGORY(lcGame, "omens.game")
