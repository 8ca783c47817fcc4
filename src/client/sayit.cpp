// Speaking through the window: SayIt and the Voice switch.
#include "client/frmchat.h"

#include "client/keyboard.h"
#include "client/soundthread.h"
#include "game/rulepages.h"

#include <QAction>

namespace omens {

// Called all over the game, so it stays cheap: a few comparisons and at most one append. An
// immediate repetition is dropped; a caller that must be heard again clears sLastSayIt first.
void TfrmChat::SayIt(const QString &text, const QString &shown) {
    // A refusal counts even unheard: F1 then opens the rule that made it.
    if (keyboard) keyboard->heardSaid(text);
    // Shown whether or not it is heard; a refusal stays in the log with its reason.
    if (lblSpoken) SayItShown(shown.isEmpty() ? text : shown);
    if (rulePageOfRefusal(text) >= 0) model.logLocal(QStringLiteral("Refused: ") + text);
    if (mnuVoice->isChecked() && text != sLastSayIt && SoundThread) SoundThread->AddVoice(text);
    sLastSayIt = text;
}

// The menu item is checkable, so a click in the menu toggles it by itself; this is the same
// toggle for callers outside the menu. It is deliberately not connected to triggered(), which
// would toggle a click twice.
void TfrmChat::mnuVoiceClick() {
    mnuVoice->toggle();
}

} // namespace omens
