#include "client/frmchat.h"
#include "client/soundthread.h"
#include "game/inifile.h"
#include "recorders.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

// A window whose voice records into the log; its sounds go to a log of their own.
std::unique_ptr<TfrmChat> recordingWindow(const QTemporaryDir &dir,
                                          const std::shared_ptr<PhraseLog> &phrases) {
    ClientServices services;
    services.speech = std::make_unique<RecordingSpeech>(phrases);
    services.sound = std::make_unique<RecordingSoundPlayer>(std::make_shared<SoundLog>());
    return std::make_unique<TfrmChat>(dir.path(), std::move(services));
}

} // namespace

class SpeechTest : public QObject {
    Q_OBJECT
private slots:
    void immediateRepeatIsDropped_data();
    void immediateRepeatIsDropped();
    void voiceOffRemembersTheTextButStaysSilent();
    void voiceSwitchTogglesOnceAndIsSaved();
    void realVoiceNeverStallsTheWindow();
};

void SpeechTest::immediateRepeatIsDropped_data() {
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("x x") << QStringList{"x", "x"} << QStringList{"x"};
    QTest::newRow("x y x") << QStringList{"x", "y", "x"} << QStringList{"x", "y", "x"};
    QTest::newRow("x x y y x") << QStringList{"x", "x", "y", "y", "x"}
                               << QStringList{"x", "y", "x"};
}

void SpeechTest::immediateRepeatIsDropped() {
    QFETCH(QStringList, said);
    QFETCH(QStringList, spoken);
    QTemporaryDir dir;
    auto phrases = std::make_shared<PhraseLog>();
    auto w = recordingWindow(dir, phrases);
    for (const QString &text : said)
        w->SayIt(text);
    QCOMPARE(w->sLastSayIt, said.last());
    QTRY_COMPARE(phrases->entries(), spoken);
    QTest::qWait(2 * TSoundThread::kTurnMs);
    QCOMPARE(phrases->entries(), spoken);
}

void SpeechTest::voiceOffRemembersTheTextButStaysSilent() {
    QTemporaryDir dir;
    auto phrases = std::make_shared<PhraseLog>();
    auto w = recordingWindow(dir, phrases);
    w->mnuVoice->setChecked(false);
    w->SayIt("Poseidon is blocked");
    QCOMPARE(w->sLastSayIt, QStringLiteral("Poseidon is blocked"));
    w->mnuVoice->setChecked(true);
    w->SayIt("Poseidon is blocked"); // the same text: still a repeat
    w->SayIt("Your turn Player 2");
    QTRY_COMPARE(phrases->entries(), QStringList{"Your turn Player 2"});
    // A caller that must be heard again clears the last text first.
    w->sLastSayIt.clear();
    w->SayIt("Your turn Player 2");
    QTRY_COMPARE(phrases->entries(), QStringList({"Your turn Player 2", "Your turn Player 2"}));
}

void SpeechTest::voiceSwitchTogglesOnceAndIsSaved() {
    QTemporaryDir dir;
    {
        auto phrases = std::make_shared<PhraseLog>();
        auto w = recordingWindow(dir, phrases);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->mnuVoice->isChecked());
        w->mnuVoiceClick();
        QVERIFY(!w->mnuVoice->isChecked());

        // A click on the item in the open menu toggles it once, not twice.
        w->mnuPUCards->popup(w->mapToGlobal(QPoint(50, 50)));
        QVERIFY(QTest::qWaitForWindowExposed(w->mnuPUCards));
        const QRect item = w->mnuPUCards->actionGeometry(w->mnuVoice);
        QTest::mouseClick(w->mnuPUCards, Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!w->mnuPUCards->isVisible());
        QVERIFY(w->mnuVoice->isChecked());
        w->SayIt("Voice is back");
        QTRY_COMPARE(phrases->entries(), QStringList{"Voice is back"});

        w->mnuVoiceClick();
        QVERIFY(!w->mnuVoice->isChecked());
        w->close();
    }
    IniFile ini(dir.filePath("Inifile.ini"));
    ini.load();
    QCOMPARE(ini.readString("Omens", "Voice", "<absent>"), QStringLiteral("0"));
}

// The real espeak-ng voice and audio output, whatever this machine has: speaking must neither
// crash nor hold up the window, and closing must not wait on the voice.
void SpeechTest::realVoiceNeverStallsTheWindow() {
    QTemporaryDir dir;
    QElapsedTimer clock;
    clock.start();
    {
        TfrmChat first(dir.path());
        TfrmChat second(dir.path()); // espeak-ng is one per process: both share it
        first.SayIt("Your turn Player 1");
        second.SayIt("Your turn Player 2");
        first.SoundThread->AddWav(QString());
        QTest::qWait(5 * TSoundThread::kTurnMs);
        first.SayIt("Zeus wins");
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_MAIN(SpeechTest)
#include "tst_speech.moc"
