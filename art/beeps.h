#pragma once

#include <QByteArray>

// The client's beeps: short soft-edged sine tones, one file and pitch for each kind of beep.
namespace omens::art {

inline constexpr int kBeepRate = 22050; // samples per second, mono, 16-bit

struct Beep {
    const char *file; // in Wav/; the client names the same files for its beep kinds
    double hz;
    int ms;
};

// Default, error, question, exclamation, asterisk.
inline constexpr Beep kBeeps[] = {
    {"beep.wav", 880.0, 150},           {"beep-error.wav", 220.0, 300},
    {"beep-question.wav", 988.0, 160},  {"beep-exclamation.wav", 660.0, 200},
    {"beep-asterisk.wav", 1175.0, 140},
};

// The beep as a RIFF/WAVE file (PCM, mono, 16-bit).
QByteArray beepWav(const Beep &beep);

} // namespace omens::art
