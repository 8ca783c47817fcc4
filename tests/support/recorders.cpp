/*
 * Test doubles for speech and sound write what they were asked into a shared, mutex-guarded
 * RecordLog. Each recorder first asks takeFailure whether this call must throw, and only calls
 * that do not fail are appended. A test arms failures with failNextCall or failOn and reads back
 * with entries, allEntries or size.
 */
#include "recorders.h"

#include <QMutexLocker>
#include <stdexcept>

namespace omens {

void RecordLog::append(const QString &entry) {
    QMutexLocker lock(&m_mutex);
    m_entries.append(entry);
}

QStringList RecordLog::entries() const {
    QStringList entries = allEntries();
    // The filter works on the copy that allEntries returned, so it runs outside the lock; messages
    // that the relay cannot be reached or was reached again are dropped.
    entries.removeIf([](const QString &e) {
        return (e.startsWith(QStringLiteral("Relay ")) &&
                e.endsWith(QStringLiteral(" cannot be reached"))) ||
               e == QStringLiteral("Connected to the relay again");
    });
    return entries;
}

QStringList RecordLog::allEntries() const {
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

int RecordLog::size() const {
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

void RecordLog::failNextCall() {
    QMutexLocker lock(&m_mutex);
    m_failNext = true;
}

void RecordLog::failOn(const QString &entry) {
    QMutexLocker lock(&m_mutex);
    m_failOn.append(entry);
}

bool RecordLog::takeFailure(const QString &entry) {
    QMutexLocker lock(&m_mutex);
    // A pending failNextCall wins over a listed entry and is spent on whatever call comes next;
    // otherwise one matching failOn entry is removed, so each listed entry fails once.
    if (m_failNext) {
        m_failNext = false;
        return true;
    }
    return m_failOn.removeOne(entry);
}

void RecordingSpeech::speak(const QString &phrase) {
    if (m_log->takeFailure(phrase)) throw std::runtime_error("recorded voice told to fail");
    m_log->append(phrase);
}

void RecordingSoundPlayer::playFile(const QString &path) {
    record(QStringLiteral("play ") + path);
}

void RecordingSoundPlayer::beep(BeepKind kind) {
    record(QStringLiteral("beep ") + beepName(kind));
}

void RecordingSoundPlayer::record(const QString &entry) {
    if (m_log->takeFailure(entry)) throw std::runtime_error("recorded player told to fail");
    m_log->append(entry);
}

QString beepName(BeepKind kind) {
    switch (kind) {
    case BeepKind::Asterisk:
        return QStringLiteral("asterisk");
    case BeepKind::Exclamation:
        return QStringLiteral("exclamation");
    case BeepKind::Error:
        return QStringLiteral("error");
    case BeepKind::Question:
        return QStringLiteral("question");
    case BeepKind::Default:
        break;
    }
    return QStringLiteral("default");
}

} // namespace omens
