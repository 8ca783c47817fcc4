#include "client/soundthread.h"

#include "client/espeakengine.h"
#include "client/soundplayer.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcSound, "omens.sound")

namespace omens {

namespace {

// Gives way to everything else of the program and the machine. A thread priority is ignored by
// Linux's normal scheduler; there the thread's own nice value (Linux keeps one per thread) is
// raised instead, by kNiceStep above what it inherited.
constexpr int kNiceStep = 10;

void runBehindEverythingElse() {
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#ifdef Q_OS_LINUX
    const id_t self = static_cast<id_t>(gettid());
    errno = 0;
    const int inherited = getpriority(PRIO_PROCESS, self);
    if (errno == 0 && setpriority(PRIO_PROCESS, self, std::min(19, inherited + kNiceStep)) != 0)
        qCWarning(lcSound) << "the sound thread keeps its priority:" << strerror(errno);
#endif
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

} // namespace

BeepKind beepKindOf(const QString &request) {
    // "beep" alone reads as "beep 0"; "beep2" has a blank in sixth place.
    switch ((request + QStringLiteral(" 0")).at(5).unicode()) {
    case u'1':
        return BeepKind::Asterisk;
    case u'2':
        return BeepKind::Exclamation;
    case u'3':
        return BeepKind::Error;
    case u'4':
        return BeepKind::Question;
    default:
        return BeepKind::Default;
    }
}

TSoundThread::TSoundThread(const QString &winDir, std::unique_ptr<SpeechEngine> voice,
                           std::unique_ptr<SoundPlayer> player, QObject *parent)
    : QThread(parent), FVoice(std::move(voice)), m_winDir(winDir), m_player(std::move(player)),
      m_realVoice(!FVoice) {
    setObjectName(QStringLiteral("SoundThread"));
    if (!m_player) m_player = std::make_unique<SoundEffectPlayer>();
}

TSoundThread::~TSoundThread() {
    stop();
    wait();
}

void TSoundThread::stop() {
    requestInterruption();
    QMutexLocker lock(&m_sleepMutex);
    m_wake.wakeAll();
}

void TSoundThread::AddVoice(const QString &phrase) {
    QWriteLocker lock(&FSync);
    if (FSpeakSL.size() < kQueueLimit) FSpeakSL.append(phrase);
}

void TSoundThread::AddWav(const QString &request) {
    QWriteLocker lock(&FSync);
    if (FWaveSL.size() < kQueueLimit) FWaveSL.append(request);
}

void TSoundThread::AddBeep() {
    AddWav(QStringLiteral("beep"));
}

// Taking under the shared side is enough: only this thread ever takes it, and every append
// takes the exclusive side.
QString TSoundThread::TakePhrase() {
    QReadLocker lock(&FSync);
    return FSpeakSL.takeFirst();
}

QString TSoundThread::TakeSound() {
    QReadLocker lock(&FSync);
    return FWaveSL.takeFirst();
}

void TSoundThread::SpeakPhrase(const QString &phrase) {
    QWriteLocker lock(&FSync);
    if (FVoice)
        FVoice->speak(phrase); // queues and returns; a failure leaves through the lock's scope
}

void TSoundThread::PlaySoundRequest(QString request) {
    if (request.startsWith(QLatin1String("beep"))) {
        m_player->beep(beepKindOf(request));
        return;
    }
    if (request.isEmpty()) {
        const QString media = m_winDir + QStringLiteral("Media/Chord.wav");
        const QString plain = m_winDir + QStringLiteral("Chord.wav");
        if (isFile(media))
            request = media;
        else if (isFile(plain))
            request = plain;
    }
    if (!request.isEmpty() && isFile(request))
        m_player->playFile(request); // returns when the sound has played
    else
        m_player->beep(BeepKind::Error);
}

void TSoundThread::sleepBetweenTurns() {
    QMutexLocker lock(&m_sleepMutex);
    if (!isInterruptionRequested()) m_wake.wait(&m_sleepMutex, kTurnMs);
}

void TSoundThread::run() {
    runBehindEverythingElse();
    if (m_realVoice) {
        try {
            FVoice = std::make_unique<EspeakEngine>();
        } catch (const std::exception &e) {
            qCWarning(lcSound) << "no speech:" << e.what();
        } catch (...) {
            qCWarning(lcSound) << "no speech";
        }
    }

    while (!isInterruptionRequested()) {
        bool phraseWaiting, soundWaiting;
        {
            QReadLocker lock(&FSync);
            phraseWaiting = !FSpeakSL.isEmpty();
        }
        if (phraseWaiting) {
            try {
                const QString phrase = TakePhrase();
                if (!phrase.isEmpty()) SpeakPhrase(phrase);
            } catch (...) {
                // the phrase is lost, the thread goes on
            }
        }
        {
            QReadLocker lock(&FSync);
            soundWaiting = !FWaveSL.isEmpty();
        }
        if (soundWaiting) {
            try {
                PlaySoundRequest(TakeSound());
            } catch (...) {
                QWriteLocker lock(&FSync);
                FWaveSL.clear();
            }
        }
        sleepBetweenTurns();
    }

    if (m_realVoice) {
        QWriteLocker lock(&FSync);
        FVoice.reset(); // the voice made on this thread ends with it
    }
}

} // namespace omens
