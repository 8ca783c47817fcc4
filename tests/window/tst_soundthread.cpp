/*
 * Tests the sound thread and the player behind it. The helpers build WAV files byte by byte, and a
 * TSoundThread is fed phrases and sound requests while its voice and player write what they are
 * asked to do into logs. The tests then check the order of each turn, the queue limits, how a
 * request string is read, what happens after a failure, the thread's scheduling and how fast a
 * stop or a destroy ends it. BoundedWait is tested on a thread with no event loop of its own. The
 * real SoundEffectPlayer is also played, and those tests skip when Qt plays nothing on the
 * machine.
 */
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
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace omens;

namespace {

// Writes the value low byte first, so 0x0102 gives the bytes 02 01, as RIFF expects.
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

// Builds a RIFF chunk: the four-character id, a 32-bit size, then the body. A declared size of
// zero or more replaces the real size, so a header can claim more bytes than it holds; "samples
// cut short" claims 44100 bytes but carries 100.
QByteArray chunk(const char *id, const QByteArray &body, qint64 declared = -1) {
    QByteArray c = QByteArray(id, 4) + le32(quint32(declared < 0 ? body.size() : declared)) + body;
    // RIFF pads odd bodies to an even length. The pad is added only when the size is the real one,
    // so bytes built with a declared size stay exactly as given.
    if (declared < 0 && body.size() % 2) c += '\0';
    return c;
}

// Lays out the fmt chunk: format code, channels, rate, byte rate (rate times block align), block
// align and bits. By default the block align is channels*bits/8; for 1 channel at 16 bits that is
// 2, giving 44100 bytes a second at 22050 Hz. An explicit align serves formats where that product
// is meaningless, such as 4-bit code 2.
QByteArray fmtBody(quint16 code, quint16 channels, quint32 rate, quint16 bits,
                   int blockAlign = -1) {
    const quint16 align = blockAlign < 0 ? quint16(channels * bits / 8) : quint16(blockAlign);
    return le16(code) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The RIFF size counts the four bytes of "WAVE" plus every chunk after it.
QByteArray riff(const QByteArray &chunks) {
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A plain 16-bit mono file of the given number of samples.
QByteArray simpleWav(int samples, quint32 rate = 22050) {
    // Two bytes per sample, because the format is 16-bit mono; the non-zero fill keeps the samples
    // from being silence.
    return riff(chunk("fmt ", fmtBody(1, 1, rate, 16)) +
                chunk("data", QByteArray(samples * 2, '\x10')));
}

void writeFile(const QString &path, const QByteArray &bytes) {
    // Creates the parent folders first, so nested paths such as Media/Chord.wav can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed QVERIFY returns only from this helper, and the calling test then goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Separate logs let a test check phrases and sounds each on their own; a test that passes one log
// for both sees how the two kinds interleave.
struct Recorded {
    std::shared_ptr<RecordLog> phrases = std::make_shared<RecordLog>();
    std::shared_ptr<RecordLog> sounds = std::make_shared<RecordLog>();
};

// A thread, not yet started, recording into the given logs (one log may serve both).
std::unique_ptr<TSoundThread> recordingThread(const std::shared_ptr<RecordLog> &phrases,
                                              const std::shared_ptr<RecordLog> &sounds,
                                              const QString &winDir = QStringLiteral("/nowhere/")) {
    // winDir is joined directly to file names, so it must end in a slash.
    return std::make_unique<TSoundThread>(winDir, std::make_unique<RecordingSpeech>(phrases),
                                          std::make_unique<RecordingSoundPlayer>(sounds));
}

#ifdef Q_OS_LINUX
// The voice notes the thread it speaks on.
class ThreadNotingSpeech : public SpeechEngine {
public:
    // The release store pairs with the acquire load in runsBehindTheWindow. gettid gives the
    // kernel thread id, which names the thread's folder under /proc/self/task.
    void speak(const QString &) override { tid.storeRelease(int(gettid())); }
    QAtomicInt tid;
};

// The nice value and scheduling policy of one thread of this process, as the kernel reports them.
struct Scheduling {
    // These defaults come back when the stat file can't be read or is too short.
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
    // The split list begins at field 3, so field n sits at index n-3. Reading the policy needs
    // index 38, which means at least 39 entries. The search starts at the last ')' because the
    // name itself may hold spaces or brackets, and the +2 skips ") ".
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
    void boundedWait_data();
    void boundedWait();
    void boundedWaitEndsSoonAfterAStopRequest();
    void playerWithoutOutputReturnsAtOnce();
    void unplayableFilesGiveTheDefaultBeep_data();
    void unplayableFilesGiveTheDefaultBeep();
    void playingIsBoundedAndEndsOnAStopRequest();
    void closingWhileASoundPlays();
};

// Both kinds are queued before the start, and one log is shared. The expected order is one phrase,
// then one sound, per turn, with the phrase first; once the sounds run out, the third phrase comes
// on its own.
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

// Six of each kind are queued, but only the first five of each are expected, so the sixth of each
// must be dropped.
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
    // Waits three more turns to show that the dropped requests never turn up later.
    QTest::qWait(3 * TSoundThread::kTurnMs);
    QCOMPARE(log->entries(), expected);
}

// The empty phrase leaves nothing in the log, and the phrase after it is still spoken.
void SoundThreadTest::emptyPhraseIsTakenAndIgnored() {
    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    thread->AddVoice(QString());
    thread->AddVoice("Athena plays");
    thread->start();
    QTRY_COMPARE(r.phrases->entries(), QStringList{"Athena plays"});
}

// A request that starts with "beep", followed by a blank and one digit, picks a kind: 1 to 4 map
// to named kinds, and any other digit, or no blank, gives the default. "beep 12" reads only the 1.
// A path that isn't a beep request plays when it is an existing file, and gives the error beep
// when it is missing or is a folder.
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
    // The <dir> placeholder is replaced in the test itself, because the temporary path is unknown
    // when the table is built.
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
    // Makes the temporary folder the current one, so the relative name "beepfile.wav" really
    // exists there. The scope guard restores the old folder even when a check returns early.
    QVERIFY(QDir::setCurrent(dir.path()));
    auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });

    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds);
    // QString::replace changes request in place and returns it, so the path passed on is the
    // resolved one.
    thread->AddWav(request.replace("<dir>", dir.path()));
    thread->start();
    QTRY_COMPARE(r.sounds->entries(), QStringList{expected.replace("<dir>", dir.path())});
}

// An empty request plays Chord.wav. The copy in Media comes before the top-level one, and the
// error beep plays when neither exists.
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
    // The Media folder is created in every case, so "only top level" tests a missing file, not a
    // missing folder.
    if (inMedia)
        writeFile(winDir + "Media/Chord.wav", simpleWav(10));
    else
        QDir().mkpath(winDir + "Media");
    if (atTop) writeFile(winDir + "Chord.wav", simpleWav(10));

    Recorded r;
    auto thread = recordingThread(r.phrases, r.sounds, winDir);
    // An empty path is the chord request.
    thread->AddWav(QString());
    thread->start();
    QTRY_COMPARE(r.sounds->entries(), QStringList{expected.replace("<win>", winDir)});
}

// Only the first sound call fails. The test expects the other two queued sounds to be thrown away,
// not played, while the phrases go on as before.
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
    // A new request after the failure still plays, so the failure emptied the queue without
    // stopping the thread.
    thread->AddWav("beep 4");
    QTRY_COMPARE(r.sounds->entries(), QStringList{"beep question"});
    // Two more turns pass to show that none of the dropped sounds come back.
    QTest::qWait(2 * TSoundThread::kTurnMs);
    QCOMPARE(r.sounds->entries(), QStringList{"beep question"});
}

// The recorder fails on one text only. The phrases before and after it, and the beep, must still
// come through.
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

// Starts the thread at LowestPriority, as the window does. The test expects the same scheduling
// policy as the test's own thread and a nice value 10 higher, capped at 19.
void SoundThreadTest::runsBehindTheWindow() {
#ifdef Q_OS_LINUX
    auto voice = std::make_unique<ThreadNotingSpeech>();
    ThreadNotingSpeech *noted = voice.get();
    Recorded r;
    TSoundThread thread(QStringLiteral("/nowhere/"), std::move(voice),
                        std::make_unique<RecordingSoundPlayer>(r.sounds));
    thread.AddVoice("Your turn");
    thread.start(QThread::LowestPriority); // as the window starts it
    // A non-zero id means the voice has spoken, so the thread is running and its id is known.
    QTRY_VERIFY(noted->tid.loadAcquire() != 0);
    // Read while the thread still runs (it sleeps between its turns until it is stopped).
    const Scheduling window = schedulingOf(int(gettid()));
    const Scheduling sound = schedulingOf(noted->tid.loadAcquire());
    QCOMPARE(sound.policy, window.policy);
    // For example, a window nice of 0 expects 10, and 15 expects 19 because of the cap.
    QCOMPARE(sound.nice, qMin(19, window.nice + 10));
    // The sound thread must be strictly lower in priority, unless the window already sits at the
    // lowest, 19.
    QVERIFY(sound.nice > window.nice || window.nice == 19);
#else
    QSKIP("measured from /proc");
#endif
}

// Half a turn after the start the thread is asleep between turns. An interruption request alone
// must end it within three turns.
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
    // Destroying the running thread must stop and join it in less than a second.
    thread.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

// Renders the phrase with the real espeak engine. It must hold more than 0.3 s of samples louder
// than 200; at 22050 Hz that is over 6615 samples.
void SoundThreadTest::voiceRendersAGamePhrase() {
    const RenderedPhrase rendered = renderPhrase(QStringLiteral("Your turn Player 1"));
    QVERIFY(rendered.sampleRate > 0);
    const auto loud = std::count_if(rendered.samples.begin(), rendered.samples.end(),
                                    [](std::int16_t s) { return std::abs(int(s)) > 200; });
    QVERIFY2(
        loud > rendered.sampleRate * 3 / 10,
        qPrintable(QStringLiteral("%1 loud samples at %2 Hz").arg(loud).arg(rendered.sampleRate)));
}

void SoundThreadTest::boundedWait_data() {
    QTest::addColumn<int>("finishAfterMs"); // -1: never, 0: before the wait
    QTest::addColumn<int>("endInMs");       // -1: not moved
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<int>("expected"); // BoundedWait::End
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    using End = BoundedWait::End;
    QTest::newRow("finished by a signal")
        << 200 << -1 << 60000 << int(End::Finished) << 150 << 10000;
    QTest::newRow("finished before the wait")
        << 0 << -1 << 60000 << int(End::Finished) << 0 << 1000;
    QTest::newRow("time runs out") << -1 << -1 << 300 << int(End::TimedOut) << 250 << 10000;
    // endIn brings the end 200 ms forward during a 60 s wait, so the wait times out after about
    // 200 ms.
    QTest::newRow("end moved closer") << -1 << 200 << 60000 << int(End::TimedOut) << 150 << 10000;
}

// The wait the player uses for loading and for playing: each way it can end, on a thread with
// no event loop of its own (as the sound thread).
void SoundThreadTest::boundedWait() {
    QFETCH(int, finishAfterMs);
    QFETCH(int, endInMs);
    QFETCH(int, waitMs);
    QFETCH(int, expected);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    // Stopped is a value no row expects, so an unchanged result fails the comparison.
    BoundedWait::End end = BoundedWait::End::Stopped;
    qint64 elapsed = -1;
    // The thread made by QThread::create runs the lambda without an event loop. The timer's
    // timeout can only arrive while run() waits, so the Finished rows show that run() delivers the
    // thread's own events.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        BoundedWait wait;
        QTimer signal;
        signal.setSingleShot(true);
        QObject::connect(&signal, &QTimer::timeout, [&] {
            if (finishAfterMs > 0) wait.finish();
            if (endInMs >= 0) wait.endIn(endInMs);
        });
        // With 0 the wait is finished before run() starts. The zero-delay timer's slot then does
        // nothing, because finishAfterMs isn't positive and endInMs is -1.
        if (finishAfterMs == 0) wait.finish();
        // qMax turns -1 into 0, so the timer still fires at once for rows that only move the end.
        signal.start(qMax(0, finishAfterMs));
        QElapsedTimer clock;
        clock.start();
        end = wait.run(waitMs);
        elapsed = clock.elapsed();
    }));
    thread->start();
    QVERIFY(thread->wait(60000));
    QCOMPARE(int(end), expected);
    QVERIFY2(elapsed >= atLeastMs && elapsed <= atMostMs, qPrintable(QString::number(elapsed)));
}

// Runs twice. In the first pass the stop comes about 100 ms after run() has begun; in the second
// the thread spins until it sees the request and only then calls run(). Either way, a 120 s wait
// must return Stopped within 5 s.
void SoundThreadTest::boundedWaitEndsSoonAfterAStopRequest() {
    for (const bool before : {false, true}) {
        QAtomicInt started;
        // Starts at Finished, so a Stopped result can only come from run().
        BoundedWait::End end = BoundedWait::End::Finished;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            if (before)
                while (!QThread::currentThread()->isInterruptionRequested())
                    QThread::msleep(10);
            started.storeRelease(1);
            end = BoundedWait().run(120000);
        }));
        thread->start();
        if (before) {
            thread->requestInterruption();
        } else {
            QTRY_VERIFY(started.loadAcquire());
            QTest::qWait(100);
            thread->requestInterruption();
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(thread->wait(30000));
        QCOMPARE(int(end), int(BoundedWait::End::Stopped));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
}

// Only meaningful without an audio output. There, playing a three-second file, a missing file and
// three beeps must all return within 500 ms, and nothing counts as played.
void SoundThreadTest::playerWithoutOutputReturnsAtOnce() {
    SoundEffectPlayer player(QStringLiteral(OMENS_ASSET_DIR "/Wav/"));
    if (player.hasOutput()) QSKIP("this machine has an audio output");
    QTemporaryDir dir;
    const QString file = dir.filePath("long.wav");
    // 22050*3 samples at 22050 Hz last three seconds.
    writeFile(file, simpleWav(22050 * 3)); // three seconds
    QElapsedTimer clock;
    clock.start();
    player.playFile(file);
    player.playFile(dir.filePath("missing.wav"));
    for (BeepKind kind : {BeepKind::Default, BeepKind::Error, BeepKind::Question})
        player.beep(kind);
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(player.lastPlayed().isEmpty());
}

// A player that goes through loading and playing, with the machine's output or without one; it
// skips when Qt plays nothing at all here (not even the default beep).
std::unique_ptr<SoundEffectPlayer> playingPlayer() {
    // Asks the player to load and play even without an output. The default beep is a probe: an
    // empty lastPlayed afterwards means nothing plays here, and the null return makes the callers
    // skip.
    auto player = std::make_unique<SoundEffectPlayer>(QStringLiteral(OMENS_ASSET_DIR "/Wav/"),
                                                      /*tryWithoutOutput=*/true);
    player->beep(BeepKind::Default);
    if (player->lastPlayed().isEmpty()) return {};
    return player;
}

void SoundThreadTest::unplayableFilesGiveTheDefaultBeep_data() {
    // Each row is a file that can't be played: missing, a header cut short, data shorter than it
    // claims, plain text, and format code 2 (4 bits with an align of 256).
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("header cut short") << QByteArray("RIFF\x10\0\0\0WAVEfmt \xff\xff", 18);
    QTest::newRow("samples cut short") << riff(chunk("fmt ", fmtBody(1, 1, 22050, 16)) +
                                               chunk("data", QByteArray(100, 'x'), 44100));
    QTest::newRow("not a sound") << QByteArray("Hermes moves\n");
    QTest::newRow("compressed") << riff(chunk("fmt ", fmtBody(2, 1, 22050, 4, 256)) +
                                        chunk("data", QByteArray(512, 'x')));
}

void SoundThreadTest::unplayableFilesGiveTheDefaultBeep() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    // The file is named after the row's data tag, so each row writes its own file.
    const QString file = dir.filePath(QStringLiteral("%1.wav").arg(QTest::currentDataTag()));
    if (!bytes.isEmpty()) writeFile(file, bytes);
    const std::unique_ptr<SoundEffectPlayer> player = playingPlayer();
    if (!player) QSKIP("Qt plays no sound on this machine");

    QElapsedTimer clock;
    clock.start();
    player->playFile(file);
    // Every one of these files must fall back to the default beep from the asset folder.
    QCOMPARE(player->lastPlayed(),
             QStringLiteral(OMENS_ASSET_DIR "/Wav/") + beepFileName(BeepKind::Default));
    // Nothing waits on the file: the beep plays, a second and a half at most.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void SoundThreadTest::playingIsBoundedAndEndsOnAStopRequest() {
    QTemporaryDir dir;
    const QString shortFile = dir.filePath("short.wav"), longFile = dir.filePath("long.wav");
    // 22050/4 gives 5512 samples, about 250 ms at 22050 Hz.
    writeFile(shortFile, simpleWav(22050 / 4)); // a quarter of a second
    writeFile(longFile, simpleWav(22050 * 20)); // twenty seconds
    const std::unique_ptr<SoundEffectPlayer> player = playingPlayer();
    if (!player) QSKIP("Qt plays no sound on this machine");

    QElapsedTimer clock;
    clock.start();
    player->playFile(shortFile);
    // Its length and a second, with room for a busy machine.
    QVERIFY2(clock.elapsed() < 250 + 1000 + 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(player->lastPlayed(), shortFile);

    // On the sound thread's terms: a thread of its own, asked to stop while it plays.
    std::unique_ptr<QThread> thread(QThread::create([&] { player->playFile(longFile); }));
    // After 400 ms the twenty-second file is playing. The interruption request must make playFile
    // return within 2 s.
    thread->start();
    QTest::qWait(400);
    clock.restart();
    thread->requestInterruption();
    QVERIFY(thread->wait(30000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

// The real player behind the sound thread, noting when a file starts.
class NotingPlayer : public SoundPlayer {
public:
    // Wraps the real player. The release stores let the test thread read, with acquire loads, when
    // playFile began and when it returned.
    explicit NotingPlayer(std::unique_ptr<SoundEffectPlayer> player)
        : m_player(std::move(player)) {}
    void playFile(const QString &path) override {
        started.storeRelease(1);
        m_player->playFile(path);
        ended.storeRelease(1);
    }
    void beep(BeepKind kind) override { m_player->beep(kind); }
    // Zero until set: started is stored before the real playFile call, ended after it returns.
    QAtomicInt started, ended;

private:
    std::unique_ptr<SoundEffectPlayer> m_player;
};

// As the window closes: the thread is destroyed while a long sound plays on it.
void SoundThreadTest::closingWhileASoundPlays() {
    // Reproduces the window closing while a twenty-second sound plays on the thread.
    QTemporaryDir dir;
    const QString longFile = dir.filePath("long.wav");
    writeFile(longFile, simpleWav(22050 * 20));
    std::unique_ptr<SoundEffectPlayer> real = playingPlayer();
    if (!real) QSKIP("Qt plays no sound on this machine");
    auto player = std::make_unique<NotingPlayer>(std::move(real));
    NotingPlayer *noted = player.get();
    auto log = std::make_shared<RecordLog>();
    auto thread = std::make_unique<TSoundThread>(
        QStringLiteral("/nowhere/"), std::make_unique<RecordingSpeech>(log), std::move(player));
    thread->AddWav(longFile);
    thread->start();
    QTRY_VERIFY(noted->started.loadAcquire());
    QTest::qWait(500);
    // Still not ended after 500 ms, so the sound is really playing when the thread is destroyed;
    // the destroy must still finish within 2 s.
    QVERIFY(!noted->ended.loadAcquire());
    QElapsedTimer clock;
    clock.start();
    thread.reset();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

// Makes the test's main function with a Qt application that has no GUI.
QTEST_GUILESS_MAIN(SoundThreadTest)
#include "tst_soundthread.moc"
