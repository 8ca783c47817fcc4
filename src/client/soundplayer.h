#pragma once

#include "client/speech.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <optional>

namespace omens {

// Samples ready for an audio output.
struct PcmSound {
    QAudioFormat format;
    QByteArray data; // whole frames only

    qint64 durationMs() const;
};

// The PCM samples of a RIFF WAVE file: 8, 16, 24 or 32-bit integer or 32-bit float, 1 to 8
// channels (24-bit comes back widened to 32). Nothing for anything else or a damaged header; a
// data chunk cut short by the end of the file plays what is there.
std::optional<PcmSound> readWav(const QByteArray &bytes);
// The same from a file; nothing when it cannot be read or is larger than 64 MiB.
std::optional<PcmSound> readWavFile(const QString &path);

// The short tone given for a beep kind; each kind has its own pitch.
PcmSound beepTone(BeepKind kind);

// Plays sound files and beeps through the machine's default audio output (Qt Multimedia's
// QAudioSink, fed from memory by our own WAV reader). Every call is synchronous and bounded: it
// returns when the sound has played, after its length plus a second at most, or soon after
// the calling thread is asked to stop. With no audio output every call returns at once.
//
// Create it on the thread that owns the application (it asks Qt for the default output once);
// play on any one thread that may run a local event loop.
class AudioSinkPlayer : public SoundPlayer {
public:
    AudioSinkPlayer();

    // A file that is not a WAVE we can read gives the default beep instead.
    void playFile(const QString &path) override;
    void beep(BeepKind kind) override;

    bool hasOutput() const { return !m_device.isNull(); }

private:
    void play(const PcmSound &sound);

    QAudioDevice m_device;
};

} // namespace omens
