#include "client/soundplayer.h"

#include "client/soundthread.h"

#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace omens {

namespace {

constexpr qint64 kMaxWavBytes = 64 * 1024 * 1024;
constexpr int kBeepRate = 22050;

quint32 le16(const char *p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8;
}
quint32 le32(const char *p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 |
           quint32(uchar(p[3])) << 24;
}

// 24-bit samples widened to the top of 32-bit ones, which every output takes.
QByteArray widen24(const char *p, qint64 bytes) {
    const qint64 count = bytes / 3;
    QByteArray out(count * 4, Qt::Uninitialized);
    char *o = out.data();
    for (qint64 i = 0; i < count; ++i, p += 3, o += 4) {
        o[0] = 0;
        o[1] = p[0];
        o[2] = p[1];
        o[3] = p[2];
    }
    return out;
}

struct Tone {
    double hz;
    int ms;
};

Tone toneFor(BeepKind kind) {
    switch (kind) {
    case BeepKind::Asterisk:
        return {1175.0, 140};
    case BeepKind::Exclamation:
        return {660.0, 200};
    case BeepKind::Error:
        return {220.0, 300};
    case BeepKind::Question:
        return {988.0, 160};
    case BeepKind::Default:
        break;
    }
    return {880.0, 150};
}

} // namespace

qint64 PcmSound::durationMs() const {
    return format.isValid()
               ? format.durationForBytes(qint32(qMin<qint64>(data.size(), INT_MAX))) / 1000
               : 0;
}

std::optional<PcmSound> readWav(const QByteArray &bytes) {
    const char *d = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return std::nullopt;

    bool haveFormat = false;
    quint32 code = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    const char *samples = nullptr;
    qint64 sampleBytes = 0;
    // Chunks follow one another, each padded to an even length; unknown ones are skipped.
    for (qint64 pos = 12; pos + 8 <= size;) {
        const char *chunk = d + pos;
        const qint64 length = le32(chunk + 4);
        const qint64 body = pos + 8;
        const qint64 available = size - body;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || available < 16) return std::nullopt;
            const char *f = d + body;
            code = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            blockAlign = le16(f + 12);
            bits = le16(f + 14);
            if (code == 0xFFFE) { // extensible: the real format code opens the sub-format
                if (length < 40 || available < 40) return std::nullopt;
                code = le16(f + 24);
            }
            haveFormat = true;
        } else if (!samples && std::memcmp(chunk, "data", 4) == 0) {
            samples = d + body;
            sampleBytes = qMin(length, available);
        }
        pos = body + length + (length & 1);
    }
    if (!haveFormat || !samples || channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        return std::nullopt;

    PcmSound sound;
    sound.format.setChannelCount(int(channels));
    sound.format.setSampleRate(int(rate));
    if (code == 1 && bits == 8)
        sound.format.setSampleFormat(QAudioFormat::UInt8);
    else if (code == 1 && bits == 16)
        sound.format.setSampleFormat(QAudioFormat::Int16);
    else if (code == 1 && (bits == 24 || bits == 32))
        sound.format.setSampleFormat(QAudioFormat::Int32);
    else if (code == 3 && bits == 32)
        sound.format.setSampleFormat(QAudioFormat::Float);
    else
        return std::nullopt;
    const qint64 frame = qint64(channels) * (bits / 8);
    if (blockAlign != frame) return std::nullopt;
    sampleBytes -= sampleBytes % frame;
    sound.data = bits == 24 ? widen24(samples, sampleBytes) : QByteArray(samples, sampleBytes);
    return sound;
}

std::optional<PcmSound> readWavFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWavBytes) return std::nullopt;
    return readWav(file.readAll());
}

PcmSound beepTone(BeepKind kind) {
    const Tone tone = toneFor(kind);
    PcmSound sound;
    sound.format.setChannelCount(1);
    sound.format.setSampleRate(kBeepRate);
    sound.format.setSampleFormat(QAudioFormat::Int16);
    const int count = kBeepRate * tone.ms / 1000;
    const int fade = kBeepRate * 8 / 1000; // soft edges, no clicks
    sound.data.resize(count * 2);
    char *out = sound.data.data();
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double value =
            0.3 * envelope * std::sin(2.0 * std::numbers::pi * tone.hz * i / kBeepRate);
        const auto sample = qint16(std::lround(value * 32767.0));
        out[2 * i] = char(sample & 0xff);
        out[2 * i + 1] = char((sample >> 8) & 0xff);
    }
    return sound;
}

AudioSinkPlayer::AudioSinkPlayer() : m_device(QMediaDevices::defaultAudioOutput()) {
    static std::atomic_flag told;
    if (m_device.isNull() && !told.test_and_set())
        qCInfo(lcSound) << "no audio output: sounds and beeps are skipped";
}

void AudioSinkPlayer::playFile(const QString &path) {
    if (!hasOutput()) return;
    const std::optional<PcmSound> sound = readWavFile(path);
    if (!sound) {
        // As the system player does with a file it cannot play: the default sound instead.
        qCInfo(lcSound) << "not a WAVE file we can play:" << path;
        beep(BeepKind::Default);
        return;
    }
    play(*sound);
}

void AudioSinkPlayer::beep(BeepKind kind) {
    if (hasOutput()) play(beepTone(kind));
}

void AudioSinkPlayer::play(const PcmSound &sound) {
    if (!hasOutput() || sound.data.isEmpty()) return;
    constexpr qint64 kMarginMs = 1000;
    constexpr qint64 kTailMs = 100;
    const qint64 length = sound.durationMs();

    // Declared before the sink so that they outlive it.
    QBuffer source;
    source.setData(sound.data);
    if (!source.open(QIODevice::ReadOnly)) return;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stopWatch;
    stopWatch.setInterval(50);
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&loop] {
        if (QThread::currentThread()->isInterruptionRequested()) loop.quit();
    });

    QAudioSink sink(m_device, sound.format);
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
        if (state == QAudio::StoppedState) {
            loop.quit();
        } else if (state == QAudio::IdleState) {
            // Everything is handed over; let the output's own buffer play out.
            deadline.start(int(qMax<qint64>(0, length - clock.elapsed()) + kTailMs));
        }
    });
    clock.start();
    deadline.start(int(length + kMarginMs));
    stopWatch.start();
    sink.start(&source);
    if (sink.state() == QAudio::StoppedState) {
        qCInfo(lcSound) << "audio output refused the sound:" << sink.error();
        return;
    }
    loop.exec();
    sink.stop();
}

} // namespace omens
