#pragma once

#include "client/speech.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QReadWriteLock>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)

namespace omens {

// The background thread that speaks and plays, so the window never waits for either. It keeps
// two short queues, phrases and sound requests, and works them in turns of 100 ms at the lowest
// priority: each turn hands at most one phrase to the voice, then plays at most one sound.
//
// A sound request is a file path, "beep" with an optional kind in its sixth character ("beep 1"
// asterisk, "beep 2" exclamation, "beep 3" error, "beep 4" question, anything else the default
// beep), or empty for the chord sound under the system sound folder.
//
// The window appends, the thread takes; both queues sit behind one read/write lock. Failures of
// the voice or the player never leave the thread: a phrase that fails is lost, a sound request
// that fails empties the sound queue.
class TSoundThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kQueueLimit = 5;
    static constexpr int kTurnMs = 100;

    // winDir: the system sound folder, with a trailing separator. Missing services get the real
    // ones: the player is made here, the voice on the thread when it starts (loading it takes a
    // moment and needs no window).
    explicit TSoundThread(const QString &winDir, std::unique_ptr<SpeechEngine> voice = {},
                          std::unique_ptr<SoundPlayer> player = {}, QObject *parent = nullptr);
    // Asks the thread to stop after its current turn and waits for it.
    ~TSoundThread() override;

    // Queue a phrase / a sound request / the default beep; dropped while 5 are waiting.
    void AddVoice(const QString &phrase);
    void AddWav(const QString &request);
    void AddBeep();

    // Ends the loop after the current turn, without waiting for the sleep between turns.
    void stop();

protected:
    void run() override;

private:
    QString TakePhrase();
    QString TakeSound();
    void SpeakPhrase(const QString &phrase);
    void PlaySoundRequest(QString request);
    void sleepBetweenTurns();

    std::unique_ptr<SpeechEngine> FVoice; // empty when the voice could not be made
    QStringList FWaveSL;                  // sound requests, oldest first
    QStringList FSpeakSL;                 // phrases, oldest first
    QReadWriteLock FSync;                 // guards both queues and the voice

    const QString m_winDir;
    std::unique_ptr<SoundPlayer> m_player;
    bool m_realVoice; // make the espeak-ng voice when the thread starts
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
};

// The beep kind a "beep..." request names by its sixth character.
BeepKind beepKindOf(const QString &request);

} // namespace omens
