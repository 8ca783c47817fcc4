#pragma once

#include <QString>

namespace omens {

// A text-to-speech voice. speak() queues the phrase and returns at once; phrases are spoken in
// the order given. It may throw; callers swallow the failure and lose the phrase.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual void speak(const QString &phrase) = 0;
};

// Beep kinds, as sound requests name them.
enum class BeepKind {
    Default = 0,
    Error = 0x10,
    Question = 0x20,
    Exclamation = 0x30,
    Asterisk = 0x40
};

// Sound files and system beeps. Both return when the sound has finished (a beep is a fraction of a
// second). Both may throw; the sound thread then empties its sound queue.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void playFile(const QString &path) = 0;
    virtual void beep(BeepKind kind) = 0;
};

} // namespace omens
