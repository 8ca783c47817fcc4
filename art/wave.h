#pragma once

#include <QByteArray>

namespace omens::art {

// Samples (16-bit little-endian, mono) wrapped as a RIFF/WAVE file of plain PCM.
QByteArray monoWav16(const QByteArray &samples, int rate);

// One sample, appended as 16-bit little-endian; v is clamped to -1..1.
void appendSample16(QByteArray &samples, double v);

} // namespace omens::art
