#pragma once

#include "game/model.h"

namespace omens {

// Points the model's outcome at one for as long as it lives (nested calls share the outer one).
class OutcomeScope {
public:
    OutcomeScope(ApplyOutcome *&slot, ApplyOutcome &outcome) : m_slot(slot), m_before(slot) {
        if (!m_slot) m_slot = &outcome;
    }
    ~OutcomeScope() { m_slot = m_before; }
    OutcomeScope(const OutcomeScope &) = delete;
    OutcomeScope &operator=(const OutcomeScope &) = delete;

private:
    ApplyOutcome *&m_slot;
    ApplyOutcome *m_before;
};

} // namespace omens
