/*
 * Keeps, in their order, the texts of the Speak steps and the commands of the Submit steps.
 */
#include "game/steps.h"

namespace omens {

QStringList spokenIn(const Steps &steps) {
    QStringList phrases;
    for (const Step &step : steps)
        if (step.kind == StepKind::Speak) phrases << step.text;
    return phrases;
}

QList<GameCommand> submittedIn(const Steps &steps) {
    QList<GameCommand> commands;
    for (const Step &step : steps)
        if (step.kind == StepKind::Submit) commands << step.command;
    return commands;
}

} // namespace omens
