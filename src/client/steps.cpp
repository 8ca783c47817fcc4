// Carrying out what the card and turn rules decided.
#include "client/frmchat.h"

#include "client/imagecontrol.h"
#include "game/cells.h"
#include "game/commands.h"

#include <QLabel>

namespace omens {

void TfrmChat::applySteps(const Steps &steps) {
    model.applySteps(steps);
}

} // namespace omens
