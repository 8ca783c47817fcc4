#include "wave.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace omens::art {

namespace {

void put16(QByteArray &bytes, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    bytes.append(b, 2);
}

void put32(QByteArray &bytes, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
}

} // namespace

void appendSample16(QByteArray &samples, double v) {
    put16(samples, quint16(qint16(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
}

QByteArray monoWav16(const QByteArray &samples, int rate) {
    QByteArray wav;
    wav.reserve(44 + samples.size());
    wav.append("RIFF", 4);
    put32(wav, quint32(36 + samples.size()));
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    put32(wav, 16);                // size of the format chunk
    put16(wav, 1);                 // PCM
    put16(wav, 1);                 // mono
    put32(wav, quint32(rate));     // sample rate
    put32(wav, quint32(rate) * 2); // bytes per second
    put16(wav, 2);                 // bytes per sample frame
    put16(wav, 16);                // bits per sample
    wav.append("data", 4);
    put32(wav, quint32(samples.size()));
    wav.append(samples);
    return wav;
}

} // namespace omens::art
