#pragma once

#include "client/speech.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace omens {

// What the recorders were asked to do, in order. Thread-safe: the sound thread records while
// the test reads. A test keeps its shared handle after the recorder has gone into a window, and
// may give one log to both recorders to see phrases and sounds in one order.
class RecordLog {
public:
    void append(const QString &entry);
    // What was recorded, but for the news of the relay going away and coming back, which a
    // client whose test runs long on a busy machine may tell at any moment.
    QStringList entries() const;
    // Everything recorded.
    QStringList allEntries() const;
    int size() const;

    // The next call of a recorder on this log throws instead of recording.
    void failNextCall();
    // The call that would record this entry throws instead (once).
    void failOn(const QString &entry);
    // Used by the recorders: true when this call is to fail.
    bool takeFailure(const QString &entry);

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
    bool m_failNext = false;
    QStringList m_failOn;
};

using PhraseLog = RecordLog;
using SoundLog = RecordLog;

// Records each phrase as it is.
class RecordingSpeech : public SpeechEngine {
public:
    explicit RecordingSpeech(std::shared_ptr<RecordLog> log) : m_log(std::move(log)) {}
    void speak(const QString &phrase) override;

private:
    std::shared_ptr<RecordLog> m_log;
};

// Records "play <path>" and "beep <kind>" (kind as beepName gives it).
class RecordingSoundPlayer : public SoundPlayer {
public:
    explicit RecordingSoundPlayer(std::shared_ptr<RecordLog> log) : m_log(std::move(log)) {}
    void playFile(const QString &path) override;
    void beep(BeepKind kind) override;

private:
    void record(const QString &entry);
    std::shared_ptr<RecordLog> m_log;
};

// "default", "asterisk", "exclamation", "error" or "question".
QString beepName(BeepKind kind);

} // namespace omens
