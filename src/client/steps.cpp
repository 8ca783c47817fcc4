// Carrying out what the card and turn rules decided: the model does, and shows it through the
// window's view.
#include "client/frmchat.h"

namespace omens {

void TfrmChat::applySteps(const Steps &steps) {
    model.applySteps(steps);
}

} // namespace omens
