/*
 * Synthesises each beep as a sine tone at 0.3 amplitude with linear fades, packed as a mono 16-bit
 * WAV.
 */
#include "beeps.h"

#include "wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace omens::art {

QByteArray beepWav(const Beep &beep) {
    const int count = kBeepRate * beep.ms / 1000;
    const int fade = kBeepRate * 8 / 1000; // soft edges, no clicks
    QByteArray samples;
    samples.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        // The fade lasts 176 samples (22050 × 8 / 1000) at each end, the lesser ramp applying.
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        appendSample16(samples,
                       0.3 * envelope * std::sin(2.0 * std::numbers::pi * beep.hz * i / kBeepRate));
    }
    return monoWav16(samples, kBeepRate);
}

} // namespace omens::art
