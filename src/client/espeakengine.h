#pragma once

#include "client/speech.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace omens {

// The game's voice: espeak-ng speaking English through the machine's audio output. espeak-ng
// queues each phrase on its own thread and speaks them in order, so speak() returns at once.
//
// espeak-ng is one library state per process. Every engine shares it: the first engine loads the
// voice and opens the output, later ones reuse it, and all calls go through one mutex, so several
// windows in one process are safe. When the voice data or the audio output is missing, that is
// found once, logged once, and every engine then drops its phrases without a sound.
class EspeakEngine : public SpeechEngine {
public:
    // Loads the voice on first use; may take a moment, so create it on the sound thread.
    EspeakEngine();
    ~EspeakEngine() override;
    EspeakEngine(const EspeakEngine &) = delete;
    EspeakEngine &operator=(const EspeakEngine &) = delete;

    // Queues the phrase (plain text, never markup). Throws when espeak-ng refuses it (its
    // queue is full); silently drops it when speech is unavailable.
    void speak(const QString &phrase) override;

    // False when this process cannot speak aloud.
    bool available() const { return m_available; }

private:
    bool m_available = false;
};

// A phrase rendered to mono 16-bit samples with the game's voice, without playing it.
struct RenderedPhrase {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
};

// Renders a phrase in espeak-ng's retrieval mode (used to check the voice). espeak-ng runs in one
// output mode per process: once phrases have been spoken aloud here, rendering gives nothing,
// and once a phrase has been rendered, EspeakEngine stays silent.
RenderedPhrase renderPhrase(const QString &phrase);

} // namespace omens
