#pragma once

#include <QByteArray>

// The victory fanfare, synthesised: brass-like voices built from harmonics under an envelope.
namespace omens::art {

inline constexpr int kFanfareRate = 44100; // samples per second, mono, 16-bit

// The whole sound as a RIFF/WAVE file (PCM, mono, 16-bit).
QByteArray fanfareWav();

} // namespace omens::art
