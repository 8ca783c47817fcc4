#include "fanfare.h"

#include "wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace omens::art {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLength = 4.8; // seconds, reverb tail included

// What kind of brass plays a note: how bright it gets and how its tone falls off.
struct Voice {
    double brightness; // how quickly the upper harmonics open with loudness
    double rolloff;    // extra damping of the upper harmonics
    double gain;
};
constexpr Voice kTrumpet{1.0, 0.10, 0.55};
constexpr Voice kHorn{0.55, 0.32, 0.34};
constexpr Voice kTrombone{0.7, 0.22, 0.42};

struct Note {
    double start;  // seconds
    double length; // seconds held, before the release
    int midi;
    Voice voice;
    double release = 0.12;
};

double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds one brass note: harmonics whose upper partials swell with the loudness, a breathy
// scoop up to pitch at the start, and a vibrato that sets in on longer notes.
void addNote(std::vector<double> &out, const Note &note) {
    const double f0 = frequency(note.midi);
    const auto first = size_t(note.start * kFanfareRate);
    const auto count = size_t((note.length + note.release) * kFanfareRate);
    int harmonics = 1;
    while ((harmonics + 1) * f0 < 9000 && harmonics < 18)
        ++harmonics;
    std::vector<double> phase(size_t(harmonics), 0.0);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kFanfareRate;
        double env;
        if (t < 0.035)
            env = std::sin(t / 0.035 * kTwoPi / 4);
        else if (t < note.length)
            env = 0.84 + 0.16 * std::exp(-(t - 0.035) / 0.08);
        else
            env = 0.84 * std::exp(-(t - note.length) / (note.release / 4));
        // Long notes swell a little towards their end.
        if (note.length > 0.6 && t < note.length) env *= 1.0 + 0.12 * (t / note.length);
        const double scoop = 1.0 - 0.02 * std::exp(-t / 0.025);
        const double vibratoDepth = std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * 0.0045;
        const double f = f0 * scoop * (1.0 + vibratoDepth * std::sin(kTwoPi * 5.3 * t));
        double sample = 0;
        for (int k = 1; k <= harmonics; ++k) {
            double &ph = phase[size_t(k - 1)];
            ph += kTwoPi * f * k / kFanfareRate;
            if (ph > kTwoPi) ph -= kTwoPi;
            const double open =
                std::pow(std::max(env, 1e-4), note.voice.brightness * 0.35 * (k - 1));
            const double amplitude = std::pow(k, -1.05) * std::exp(-note.voice.rolloff * (k - 1));
            sample += amplitude * open * std::sin(ph);
        }
        out[first + i] += sample * env * note.voice.gain;
    }
}

// A kettle drum: a low tone that falls in pitch under a short burst of noise.
void addDrum(std::vector<double> &out, double start, double gain) {
    const auto first = size_t(start * kFanfareRate);
    double phase = 0;
    quint32 noise = 0x1234567u;
    for (size_t i = 0; i < size_t(1.2 * kFanfareRate) && first + i < out.size(); ++i) {
        const double t = double(i) / kFanfareRate;
        const double f = 65.0 * (1.0 + 0.25 * std::exp(-t / 0.04));
        phase += kTwoPi * f / kFanfareRate;
        noise = noise * 1664525u + 1013904223u;
        const double white = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
        const double body = std::sin(phase) + 0.35 * std::sin(phase * 1.5);
        out[first + i] += gain * (body * std::exp(-t / 0.45) + 0.25 * white * std::exp(-t / 0.03));
    }
}

// A small room: four combs in parallel, then two all-pass stages.
std::vector<double> reverb(const std::vector<double> &dry) {
    std::vector<double> wet(dry.size(), 0.0);
    const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
    for (double seconds : combs) {
        const auto delay = size_t(seconds * kFanfareRate);
        std::vector<double> line(delay, 0.0);
        size_t at = 0;
        for (size_t i = 0; i < dry.size(); ++i) {
            const double y = line[at];
            line[at] = dry[i] + y * 0.8;
            at = (at + 1) % delay;
            wet[i] += y * 0.25;
        }
    }
    for (double seconds : {0.005, 0.0017}) {
        const auto delay = size_t(seconds * kFanfareRate);
        std::vector<double> line(delay, 0.0);
        size_t at = 0;
        for (double &x : wet) {
            const double buffered = line[at];
            const double y = -0.7 * x + buffered;
            line[at] = x + 0.7 * y;
            at = (at + 1) % delay;
            x = y;
        }
    }
    return wet;
}

} // namespace

QByteArray fanfareWav() {
    // G-G-G C . G C E . D E G: a call, an answer and a held final chord in C major.
    const Note score[] = {
        {0.00, 0.13, 67, kTrumpet},        {0.17, 0.13, 67, kTrumpet},
        {0.34, 0.13, 67, kTrumpet},        {0.51, 0.50, 72, kTrumpet},
        {0.51, 0.50, 64, kHorn},           {0.51, 0.50, 48, kTrombone},
        {1.05, 0.22, 67, kTrumpet},        {1.05, 0.45, 43, kTrombone},
        {1.30, 0.22, 72, kTrumpet},        {1.55, 0.85, 76, kTrumpet},
        {1.55, 0.85, 67, kHorn},           {1.55, 0.85, 48, kTrombone},
        {2.45, 0.16, 74, kTrumpet},        {2.45, 0.16, 71, kHorn},
        {2.45, 0.33, 43, kTrombone},       {2.64, 0.16, 76, kTrumpet},
        {2.64, 0.16, 72, kHorn},           {2.83, 1.35, 79, kTrumpet, 0.35},
        {2.83, 1.35, 76, kHorn, 0.35},     {2.83, 1.35, 72, kHorn, 0.35},
        {2.83, 1.35, 48, kTrombone, 0.35}, {2.83, 1.35, 36, kTrombone, 0.35},
    };
    std::vector<double> mix(size_t(kLength * kFanfareRate), 0.0);
    for (const Note &note : score)
        addNote(mix, note);
    addDrum(mix, 0.51, 0.5);
    addDrum(mix, 2.83, 0.6);

    const std::vector<double> wet = reverb(mix);
    double peak = 1e-9;
    for (size_t i = 0; i < mix.size(); ++i) {
        // A touch of saturation for the brassy edge.
        mix[i] = std::tanh(1.3 * (mix[i] + 0.2 * wet[i]));
        peak = std::max(peak, std::abs(mix[i]));
    }
    const size_t fade = size_t(0.08 * kFanfareRate);
    QByteArray samples;
    samples.reserve(int(mix.size() * 2));
    for (size_t i = 0; i < mix.size(); ++i) {
        double v = mix[i] / peak * 0.89;
        if (i + fade > mix.size()) v *= double(mix.size() - i) / fade;
        appendSample16(samples, v);
    }

    return monoWav16(samples, kFanfareRate);
}

} // namespace omens::art
