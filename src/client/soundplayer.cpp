#include "client/soundplayer.h"

#include "client/soundthread.h"
#include "game/platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>

namespace omens {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kStopCheckMs = 50;
constexpr int kLoadMs = 5000;
constexpr int kMarginMs = 1000;
// QSoundEffect does not tell a sound's length. The slowest rate a WAVE file commonly has (8 kHz,
// 8-bit, mono) turns the file's size into the longest it can play.
constexpr qint64 kSlowestBytesPerSecond = 8000;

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
    if (m_loop) m_loop->deadline.start(qMax(0, ms));
}

SoundEffectPlayer::SoundEffectPlayer(const QString &soundFolder)
    : m_device(QMediaDevices::defaultAudioOutput()), m_soundFolder(soundFolder) {
    static std::atomic_flag told;
    if (m_device.isNull())
        tellOnce(told, QStringLiteral("no audio output: sounds and beeps are skipped"));
}

void SoundEffectPlayer::playFile(const QString &path) {
    if (!hasOutput()) return;
    if (play(path) == Result::Unplayable) {
        // As the system player does with a file it cannot play: the default sound instead.
        qCInfo(lcSound) << "not a sound we can play:" << path;
        beep(BeepKind::Default);
    }
}

void SoundEffectPlayer::beep(BeepKind kind) {
    if (!hasOutput()) return;
    const QString path = m_soundFolder + beepFileName(kind);
    static std::atomic_flag told;
    if (play(path) == Result::Unplayable)
        tellOnce(told, QStringLiteral("no beep: cannot play %1").arg(path));
}

SoundEffectPlayer::Result SoundEffectPlayer::play(const QString &path) {
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || file.size() > kMaxFileBytes)
        return Result::Unplayable;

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
        effect.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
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
        const qint64 longest = file.size() * 1000 / kSlowestBytesPerSecond + kMarginMs;
        const BoundedWait::End end = playing.run(int(qMin<qint64>(longest, INT_MAX)));
        effect.stop();
        return end == BoundedWait::End::Stopped ? Result::Stopped : Result::Played;
    }();
    // The effect hands its output to deleteLater(); this thread may have no loop to run it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace omens
