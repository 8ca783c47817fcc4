#include "client/soundplayer.h"

#include "client/soundthread.h"
#include "net/platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWaveDecoder>
#include <atomic>
#include <optional>

namespace omens {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kStopCheckMs = 50;
constexpr int kLoadMs = 3000;
constexpr int kMarginMs = 1000;

// The length of a WAVE file that QSoundEffect can play to its end, in milliseconds; nothing for
// anything else. Qt's sample loader waits for the rest of a file cut short, header or samples,
// for as long as the program runs, and every later sound then waits behind it; so such a file
// never reaches it. Qt's own decoder reads the file here once, as the loader will: a file is
// there to be read at once, so the header is known when open() returns and every sample is read
// before read() returns.
std::optional<qint64> playableLengthMs(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return std::nullopt;
    QWaveDecoder decoder(&file);
    bool known = false;
    QObject::connect(&decoder, &QWaveDecoder::formatKnown, &decoder, [&known] { known = true; });
    if (!decoder.open(QIODevice::ReadOnly) || !known || decoder.size() < 0) return std::nullopt;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 left = decoder.size(); left > 0;) {
        const qint64 got = decoder.read(chunk.data(), qMin<qint64>(left, chunk.size()));
        if (got <= 0) return std::nullopt;
        left -= got;
    }
    return decoder.duration();
}

void tellOnce(std::atomic_flag &told, const QString &what) {
    if (!told.test_and_set()) qCInfo(lcSound).noquote() << what;
}

} // namespace

QString beepFileName(BeepKind kind) {
    switch (kind) {
    case BeepKind::Error:
        return QStringLiteral("beep-error.wav");
    case BeepKind::Question:
        return QStringLiteral("beep-question.wav");
    case BeepKind::Exclamation:
        return QStringLiteral("beep-exclamation.wav");
    case BeepKind::Asterisk:
        return QStringLiteral("beep-asterisk.wav");
    case BeepKind::Default:
        break;
    }
    return QStringLiteral("beep.wav");
}

QString defaultSoundFolder() {
    return pictureFolder(executableFolder()) + QStringLiteral("Wav/");
}

class BoundedWait::Loop : public QEventLoop {
public:
    End end = End::TimedOut;
    QTimer deadline;
};

BoundedWait::End BoundedWait::run(int ms) {
    if (m_finished) return End::Finished;
    QThread *const thread = QThread::currentThread();
    if (thread->isInterruptionRequested()) return End::Stopped;

    Loop loop;
    loop.deadline.setSingleShot(true);
    QObject::connect(&loop.deadline, &QTimer::timeout, &loop, [&loop] {
        loop.end = End::TimedOut;
        loop.quit();
    });
    QTimer stopWatch;
    stopWatch.setInterval(kStopCheckMs);
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&loop, thread] {
        if (!thread->isInterruptionRequested()) return;
        loop.end = End::Stopped;
        loop.quit();
    });
    loop.deadline.start(qMax(0, ms));
    stopWatch.start();
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    return loop.end;
}

void BoundedWait::finish() {
    m_finished = true;
    if (m_loop) {
        m_loop->end = End::Finished;
        m_loop->quit();
    }
}

void BoundedWait::endIn(int ms) {
    if (m_loop && m_loop->deadline.remainingTime() > ms) m_loop->deadline.start(qMax(0, ms));
}

SoundEffectPlayer::SoundEffectPlayer(const QString &soundFolder, bool tryWithoutOutput)
    : m_device(QMediaDevices::defaultAudioOutput()), m_soundFolder(soundFolder),
      m_tryWithoutOutput(tryWithoutOutput) {
    static std::atomic_flag told;
    if (!willPlay())
        tellOnce(told, QStringLiteral("no audio output: sounds and beeps are skipped"));
}

void SoundEffectPlayer::playFile(const QString &path) {
    if (!willPlay()) return;
    if (play(path) == Result::Unplayable) {
        // As the system player does with a file it cannot play: the default sound instead.
        qCInfo(lcSound) << "not a sound we can play:" << path;
        beep(BeepKind::Default);
    }
}

void SoundEffectPlayer::beep(BeepKind kind) {
    if (!willPlay()) return;
    const QString path = m_soundFolder + beepFileName(kind);
    static std::atomic_flag told;
    if (play(path) == Result::Unplayable)
        tellOnce(told, QStringLiteral("no beep: cannot play %1").arg(path));
}

SoundEffectPlayer::Result SoundEffectPlayer::play(const QString &path) {
    if (!QFileInfo(path).isFile()) return Result::Unplayable;
    const std::optional<qint64> length = playableLengthMs(path);
    if (!length) return Result::Unplayable;

    const Result result = [&] {
        // Declared before the effect, which signals into them until it is gone.
        BoundedWait loading, playing;
        QSoundEffect effect(m_device);
        QObject::connect(&effect, &QSoundEffect::statusChanged, &effect, [&] {
            if (effect.status() != QSoundEffect::Loading) loading.finish();
        });
        QObject::connect(&effect, &QSoundEffect::playingChanged, &effect, [&] {
            if (!effect.isPlaying()) playing.finish();
        });
        QObject::connect(&effect, &QSoundEffect::loopsRemainingChanged, &effect, [&] {
            // Everything is handed over; the output's own buffer plays out.
            if (effect.loopsRemaining() == 0) playing.endIn(kMarginMs);
        });

        // Loaded (and checked) on Qt's loader thread; a sound played before may be ready at once.
        effect.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        if (effect.status() == QSoundEffect::Loading &&
            loading.run(kLoadMs) == BoundedWait::End::Stopped)
            return Result::Stopped;
        if (effect.status() != QSoundEffect::Ready) {
            if (effect.status() == QSoundEffect::Loading)
                qCInfo(lcSound) << "the sound took too long to load:" << path;
            return Result::Unplayable;
        }

        effect.play();
        if (!effect.isPlaying() && effect.status() != QSoundEffect::Ready) {
            qCInfo(lcSound) << "the audio output refused the sound:" << path;
            return Result::Unplayable;
        }
        m_lastPlayed = path;
        const BoundedWait::End end = playing.run(int(qMin<qint64>(*length + kMarginMs, INT_MAX)));
        effect.stop();
        return end == BoundedWait::End::Stopped ? Result::Stopped : Result::Played;
    }();
    // The effect hands its output to deleteLater(); this thread may have no loop to run it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace omens
