#pragma once

#include "client/speech.h"

#include <QAudioDevice>
#include <QString>

namespace omens {

// The file of a beep kind's sound, in the Wav/ folder of the client's pictures and sounds.
QString beepFileName(BeepKind kind);
// That Wav/ folder for this executable, with a trailing separator.
QString defaultSoundFolder();

// One wait on a local event loop of the calling thread that always ends: when finish() is called
// (also before the wait, which then ends at once), when its time runs out, or soon after the
// thread is asked to stop. A thread with no event loop of its own waits on signals with it.
class BoundedWait {
public:
    enum class End { Finished, TimedOut, Stopped };

    // Waits at most ms; at once Stopped when the thread has been asked to stop already.
    End run(int ms);
    // Ends a running wait as Finished (from a signal of what is waited for).
    void finish();
    // Ends a running wait ms from now at the latest.
    void endIn(int ms);

private:
    class Loop;
    Loop *m_loop = nullptr;
    bool m_finished = false;
};

// Plays sound files and beeps through the machine's default audio output with Qt Multimedia's
// QSoundEffect. The beeps are WAVE files too, one for each kind, in the sound folder. Every call
// is synchronous and bounded: it returns when the sound has played, after its length plus a
// second at most, or soon after the calling thread is asked to stop. With no audio output every
// call returns at once.
//
// Create it on the thread that owns the application (it asks Qt for the default output once);
// play on any one thread that may run a local event loop: each sound is made, played and
// ended on the calling thread.
class SoundEffectPlayer : public SoundPlayer {
public:
    // tryWithoutOutput (tests): load and play even when the machine has no audio output, into
    // whatever Qt then plays to.
    explicit SoundEffectPlayer(const QString &soundFolder = defaultSoundFolder(),
                               bool tryWithoutOutput = false);

    // A file that cannot be played gives the default beep instead.
    void playFile(const QString &path) override;
    void beep(BeepKind kind) override;

    bool hasOutput() const { return !m_device.isNull(); }
    bool willPlay() const { return hasOutput() || m_tryWithoutOutput; }
    // The last file handed to the output, which did not refuse it.
    QString lastPlayed() const { return m_lastPlayed; }

private:
    enum class Result { Played, Unplayable, Stopped };
    Result play(const QString &path);

    QAudioDevice m_device;
    QString m_soundFolder;
    bool m_tryWithoutOutput;
    QString m_lastPlayed;
};

} // namespace omens
