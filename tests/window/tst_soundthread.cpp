#include "client/espeakengine.h"
#include "client/soundplayer.h"
#include "client/soundthread.h"
#include "recorders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace omens;

namespace {

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char *id, const QByteArray &body, qint64 declared = -1) {
    QByteArray c = QByteArray(id, 4) + le32(quint32(declared < 0 ? body.size() : declared)) + body;
    if (declared < 0 && body.size() % 2) c += '\0';
    return c;
}

QByteArray fmtBody(quint16 code, quint16 channels, quint32 rate, quint16 bits,
                   int blockAlign = -1) {
    const quint16 align = blockAlign < 0 ? quint16(channels * bits / 8) : quint16(blockAlign);
    return le16(code) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

QByteArray riff(const QByteArray &chunks) {
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A plain 16-bit mono file of the given number of samples.
QByteArray simpleWav(int samples, quint32 rate = 22050) {
    return riff(chunk("fmt ", fmtBody(1, 1, rate, 16)) +
                chunk("data", QByteArray(samples * 2, '\x10')));
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Recorded {
    std::shared_ptr<RecordLog> phrases = std::make_shared<RecordLog>();
    std::shared_ptr<RecordLog> sounds = std::make_shared<RecordLog>();
};

// A thread, not yet started, recording into the given logs (one log may serve both).
std::unique_ptr<TSoundThread> recordingThread(const std::shared_ptr<RecordLog> &phrases,
                                              const std::shared_ptr<RecordLog> &sounds,
                                              const QString &winDir = QStringLiteral("/nowhere/")) {
    return std::make_unique<TSoundThread>(winDir, std::make_unique<RecordingSpeech>(phrases),
                                          std::make_unique<RecordingSoundPlayer>(sounds));
}

#ifdef Q_OS_LINUX
// The voice notes the thread it speaks on.
class ThreadNotingSpeech : public SpeechEngine {
public:
    void speak(const QString &) override { tid.storeRelease(int(gettid())); }
    QAtomicInt tid;
};

// The nice value and scheduling policy of one thread of this process, as the kernel reports them.
struct Scheduling {
    int nice = 0;
    int policy = -1;
};
Scheduling schedulingOf(int tid) {
    QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // After the name in brackets: field 3 (the state) onwards; the nice value is field 19, the
    // policy field 41.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 39) return {};
    return {fields[19 - 3].toInt(), fields[41 - 3].toInt()};
}
#endif

} // namespace

class SoundThreadTest : public QObject {
    Q_OBJECT
private slots:
    void onePhraseThenOneSoundEachTurn();
    void burstKeepsFiveOfEach();
    void emptyPhraseIsTakenAndIgnored();
    void soundRequests_data();
    void soundRequests();
    void chordSound_data();
    void chordSound();
    void failingSoundEmptiesTheSoundQueue();
    void failingPhraseLosesOnlyThatPhrase();
    void stopRequestEndsTheLoop();
    void runsBehindTheWindow();
    void voiceRendersAGamePhrase();
    void wavReader_data();
    void wavReader();
    void playerWithoutOutputReturnsAtOnce();
};

void SoundThreadTest::onePhraseThenOneSoundEachTurn() {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.wav"), second = dir.filePath("second.wav");
    writeFile(first, simpleWav(10));
    writeFile(second, simpleWav(10));
    auto log = std::make_shared<RecordLog>();
    auto thread = recordingThread(log, log);
    thread->AddWav(first);
    thread->AddWav(second);
    thread->AddVoice("Your turn Player 1");
    thread->AddVoice("Hermes moves");
    thread->AddVoice("Zeus wins");
    thread->start();
    QTRY_COMPARE(log->entries(), QStringList({"Your turn Player 1", "play " + first, "Hermes moves",
                                              "play " + second, "Zeus wins"}));
}

void SoundThreadTest::burstKeepsFiveOfEach() {
    auto log = std::make_shared<RecordLog>();
    auto thread = recordingThread(log, log);
    QStringList expected;
    for (int i = 1; i <= 6; ++i) {
        thread->AddVoice(QStringLiteral("phrase %1").arg(i));
        thread->AddBeep();
        if (i <= 5) expected << QStringLiteral("phrase %1").arg(i) << "beep default";
    }
    thread->start();
    QTRY_COMPARE(log->entries(), expected);
    QTest::qWait(3 * TSoundThread::kTurnMs);
    QCOMPARE(log->entries(), expected);
}

void SoundThreadTest::emptyPhraseIsTakenAndIgnored() {
    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    thread->AddVoice(QString());
    thread->AddVoice("Athena plays");
    thread->start();
    QTRY_COMPARE(r.phrases->entries(), QStringList{"Athena plays"});
}

void SoundThreadTest::soundRequests_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beep alone") << "beep"
                                << "beep default";
    QTest::newRow("beep 1") << "beep 1"
                            << "beep asterisk";
    QTest::newRow("beep 2") << "beep 2"
                            << "beep exclamation";
    QTest::newRow("beep 3") << "beep 3"
                            << "beep error";
    QTest::newRow("beep 4") << "beep 4"
                            << "beep question";
    QTest::newRow("beep 9") << "beep 9"
                            << "beep default";
    QTest::newRow("beep2 without blank") << "beep2"
                                         << "beep default";
    QTest::newRow("beep 12 reads only one digit") << "beep 12"
                                                  << "beep asterisk";
    // An existing file whose name starts with "beep" is still a beep request.
    QTest::newRow("beepfile.wav") << "beepfile.wav"
                                  << "beep default";
    QTest::newRow("existing file") << "<dir>/sound.wav"
                                   << "play <dir>/sound.wav";
    QTest::newRow("missing file") << "<dir>/missing.wav"
                                  << "beep error";
    QTest::newRow("folder") << "<dir>"
                            << "beep error";
}

void SoundThreadTest::soundRequests() {
    QFETCH(QString, request);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath("beepfile.wav"), simpleWav(10));
    writeFile(dir.filePath("sound.wav"), simpleWav(10));
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });

    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    thread->AddWav(request.replace("<dir>", dir.path()));
    thread->start();
    QTRY_COMPARE(r.sounds->entries(), QStringList{expected.replace("<dir>", dir.path())});
}

void SoundThreadTest::chordSound_data() {
    QTest::addColumn<bool>("inMedia");
    QTest::addColumn<bool>("atTop");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both: Media first") << true << true << "play <win>Media/Chord.wav";
    QTest::newRow("only Media") << true << false << "play <win>Media/Chord.wav";
    QTest::newRow("only top level") << false << true << "play <win>Chord.wav";
    QTest::newRow("neither: error beep") << false << false << "beep error";
}

void SoundThreadTest::chordSound() {
    QFETCH(bool, inMedia);
    QFETCH(bool, atTop);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString winDir = dir.path() + '/';
    if (inMedia)
        writeFile(winDir + "Media/Chord.wav", simpleWav(10));
    else
        QDir().mkpath(winDir + "Media");
    if (atTop) writeFile(winDir + "Chord.wav", simpleWav(10));

    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds, winDir);
    thread->AddWav(QString());
    thread->start();
    QTRY_COMPARE(r.sounds->entries(), QStringList{expected.replace("<win>", winDir)});
}

void SoundThreadTest::failingSoundEmptiesTheSoundQueue() {
    QTemporaryDir dir;
    const QString file = dir.filePath("a.wav");
    writeFile(file, simpleWav(10));
    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    r.sounds->failNextCall();
    thread->AddWav(file);
    thread->AddWav(file);
    thread->AddBeep();
    thread->AddVoice("first turn");
    thread->AddVoice("second turn");
    thread->start();
    // The second phrase is spoken in the turn after the failing sound.
    QTRY_COMPARE(r.phrases->entries(), QStringList({"first turn", "second turn"}));
    thread->AddWav("beep 4");
    QTRY_COMPARE(r.sounds->entries(), QStringList{"beep question"});
    QTest::qWait(2 * TSoundThread::kTurnMs);
    QCOMPARE(r.sounds->entries(), QStringList{"beep question"});
}

void SoundThreadTest::failingPhraseLosesOnlyThatPhrase() {
    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    r.phrases->failOn("Ares blocks");
    thread->AddVoice("Apollo heals");
    thread->AddVoice("Ares blocks");
    thread->AddVoice("Hera draws");
    thread->AddBeep();
    thread->start();
    QTRY_COMPARE(r.phrases->entries(), QStringList({"Apollo heals", "Hera draws"}));
    QCOMPARE(r.sounds->entries(), QStringList{"beep default"});
}

void SoundThreadTest::runsBehindTheWindow() {
#ifdef Q_OS_LINUX
    auto voice = std::make_unique<ThreadNotingSpeech>();
    ThreadNotingSpeech *noted = voice.get();
    Recorded r;
    TSoundThread thread(QStringLiteral("/nowhere/"), std::move(voice),
                        std::make_unique<RecordingSoundPlayer>(r.sounds));
    thread.AddVoice("Your turn");
    thread.start(QThread::LowestPriority); // as the window starts it
    QTRY_VERIFY(noted->tid.loadAcquire() != 0);
    // Read while the thread still runs (it sleeps between its turns until it is stopped).
    const Scheduling window = schedulingOf(int(gettid()));
    const Scheduling sound = schedulingOf(noted->tid.loadAcquire());
    QCOMPARE(sound.policy, window.policy);
    QCOMPARE(sound.nice, qMin(19, window.nice + 10));
    QVERIFY(sound.nice > window.nice || window.nice == 19);
#else
    QSKIP("measured from /proc");
#endif
}

void SoundThreadTest::stopRequestEndsTheLoop() {
    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    thread->start();
    QTest::qWait(TSoundThread::kTurnMs / 2);
    thread->requestInterruption(); // a plain request is enough; stop() also cuts the sleep
    QVERIFY(thread->wait(3 * TSoundThread::kTurnMs));

    // Destroying a running thread (as the window does) stops and joins it.
    thread = recordingThread(r.phrases, r.sounds);
    thread->start();
    QTest::qWait(TSoundThread::kTurnMs / 2);
    QElapsedTimer clock;
    clock.start();
    thread.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void SoundThreadTest::voiceRendersAGamePhrase() {
    const RenderedPhrase rendered = renderPhrase(QStringLiteral("Your turn Player 1"));
    QVERIFY(rendered.sampleRate > 0);
    const auto loud = std::count_if(rendered.samples.begin(), rendered.samples.end(),
                                    [](std::int16_t s) { return std::abs(int(s)) > 200; });
    QVERIFY2(
        loud > rendered.sampleRate * 3 / 10,
        qPrintable(QStringLiteral("%1 loud samples at %2 Hz").arg(loud).arg(rendered.sampleRate)));
}

void SoundThreadTest::wavReader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("sampleFormat"); // QAudioFormat::SampleFormat
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("dataBytes");

    const QByteArray fmt16 = chunk("fmt ", fmtBody(1, 2, 44100, 16));
    QTest::newRow("16-bit stereo") << riff(fmt16 + chunk("data", QByteArray(400, 'x'))) << true
                                   << int(QAudioFormat::Int16) << 2 << 400;
    QTest::newRow("8-bit mono, odd chunk padded before data")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("LIST", "abc") +
                chunk("data", QByteArray(7, 'x')))
        << true << int(QAudioFormat::UInt8) << 1 << 7;
    QTest::newRow("24-bit widened to 32")
        << riff(chunk("fmt ", fmtBody(1, 1, 22050, 24)) + chunk("data", QByteArray(9, 'x'))) << true
        << int(QAudioFormat::Int32) << 1 << 12;
    QByteArray extensible = fmtBody(0xFFFE, 1, 48000, 32) + le16(22) + le16(32) + le32(4) +
                            le16(3) + QByteArray(14, '\0'); // sub-format: IEEE float
    QTest::newRow("extensible float")
        << riff(chunk("fmt ", extensible) + chunk("data", QByteArray(16, 'x'))) << true
        << int(QAudioFormat::Float) << 1 << 16;
    QTest::newRow("data cut short: whole frames kept")
        << riff(fmt16 + chunk("data", QByteArray(10, 'x'), 1000)) << true
        << int(QAudioFormat::Int16) << 2 << 8;
    QTest::newRow("data before fmt") << riff(chunk("data", QByteArray(8, 'x')) + fmt16) << true
                                     << int(QAudioFormat::Int16) << 2 << 8;

    const int no = int(QAudioFormat::Unknown);
    QTest::newRow("empty") << QByteArray() << false << no << 0 << 0;
    QTest::newRow("not RIFF") << QByteArray("RIFX0000WAVEfmt ") << false << no << 0 << 0;
    QTest::newRow("no data chunk") << riff(fmt16) << false << no << 0 << 0;
    QTest::newRow("no fmt chunk") << riff(chunk("data", QByteArray(8, 'x'))) << false << no << 0
                                  << 0;
    QTest::newRow("fmt cut short")
        << riff(QByteArray("fmt ") + le32(16) + le16(1)) << false << no << 0 << 0;
    QTest::newRow("huge chunk before fmt")
        << riff(chunk("junk", "ab", 0xFFFFFFFF) + fmt16 + chunk("data", "abcd")) << false << no << 0
        << 0;
    QTest::newRow("zero channels")
        << riff(chunk("fmt ", fmtBody(1, 0, 22050, 16)) + chunk("data", "abcd")) << false << no << 0
        << 0;
    QTest::newRow("12-bit") << riff(chunk("fmt ", fmtBody(1, 1, 22050, 12, 2)) +
                                    chunk("data", "abcd"))
                            << false << no << 0 << 0;
    QTest::newRow("block size disagrees")
        << riff(chunk("fmt ", fmtBody(1, 2, 22050, 16, 2)) + chunk("data", "abcd")) << false << no
        << 0 << 0;
    QTest::newRow("compressed") << riff(chunk("fmt ", fmtBody(2, 1, 22050, 4, 256)) +
                                        chunk("data", "abcd"))
                                << false << no << 0 << 0;
}

void SoundThreadTest::wavReader() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(int, sampleFormat);
    QFETCH(int, channels);
    QFETCH(int, dataBytes);
    const std::optional<PcmSound> sound = readWav(bytes);
    QCOMPARE(sound.has_value(), readable);
    if (!sound) return;
    QCOMPARE(int(sound->format.sampleFormat()), sampleFormat);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(int(sound->data.size()), dataBytes);
}

void SoundThreadTest::playerWithoutOutputReturnsAtOnce() {
    AudioSinkPlayer player;
    if (player.hasOutput()) QSKIP("this machine has an audio output");
    QTemporaryDir dir;
    const QString file = dir.filePath("long.wav");
    writeFile(file, simpleWav(22050 * 3)); // three seconds
    QElapsedTimer clock;
    clock.start();
    player.playFile(file);
    player.playFile(dir.filePath("missing.wav"));
    for (BeepKind kind : {BeepKind::Default, BeepKind::Error, BeepKind::Question})
        player.beep(kind);
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(SoundThreadTest)
#include "tst_soundthread.moc"
