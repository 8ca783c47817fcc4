/*
 * Keeps an INI file in memory through SimpleIni and replaces it on disk whole through QSaveFile.
 * The client's settings are built on it. readClientSettings loads, reads each key with its default
 * and pulls odd values back into range. writeClientSettings loads first, so keys it does not own
 * survive, then sets its keys and saves. Several keys are written only when they differ from the
 * default or are already present.
 */
#include "inifile.h"
#include "game/logging.h"

#include "game/text.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringList>
#include <SimpleIni.h>
#include <cerrno>
#include <cstring>
#include <list>
#include <unistd.h>

namespace omens {

namespace {} // namespace

const char *const kSettingsFile = "Inifile.ini";
const char *const kSettingsSection = "Omens";

// CSimpleIniA compares sections and keys without regard to case, as profile files do.
struct IniFile::Impl {
    CSimpleIniA ini{true, false, false}; // UTF-8, one value per key, no multi-line values
};

IniFile::IniFile(QString path) : m_path(std::move(path)), m_impl(std::make_unique<Impl>()) {
    // Writes "key=value" with no blanks around the equals sign.
    m_impl->ini.SetSpaces(false);
}

IniFile::~IniFile() = default;

bool IniFile::load() {
    // Emptied first, so a failed or skipped load never leaves an earlier file's keys behind.
    m_impl->ini.Reset();
    QFile file(m_path);
    // A missing file loads as empty and counts as success, so a first save can create it.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcGame) << "cannot read" << m_path << ":" << file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcGame) << "cannot read" << m_path << ":" << file.errorString();
        return false;
    }
    // SimpleIni reports errors as negative codes; zero and above mean the text was parsed.
    return m_impl->ini.LoadData(data.constData(), static_cast<size_t>(data.size())) >= 0;
}

bool IniFile::save() {
    std::string data;
    if (m_impl->ini.Save(data) < 0) {
        qCWarning(lcGame) << "cannot write" << m_path << ": the text could not be made";
        return false;
    }
    // Written beside the file and renamed over it: the file is replaced whole or not at all.
    // Each step is checked here: a write that fails while the buffer is flushed must not let
    // the temporary file, short or empty, take the old file's place.
    QSaveFile file(m_path);
    const qint64 size = static_cast<qint64>(data.size());
    // Unbuffered, so write reaches the temporary file at once and a full disk shows in write's
    // result.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // fsync pushes the data to the disk before commit renames the temporary file over the old
        // one.
        if (file.write(data.data(), size) == size && file.flush() && ::fsync(file.handle()) == 0) {
            if (file.commit()) return true;
        } else {
            // A failed fsync leaves the QFile error at NoError, so errno gives the reason instead.
            const QString error = file.error() != QFileDevice::NoError
                                      ? file.errorString()
                                      : QString::fromLocal8Bit(std::strerror(errno));
            // Cancelled so the later destruction of the QSaveFile does not put the partial
            // temporary file in place.
            file.cancelWriting();
            qCWarning(lcGame) << "cannot write" << m_path << ":" << error;
            return false;
        }
    }
    // Reached when the temporary file cannot be opened or commit fails; the old file stays as it
    // was.
    qCWarning(lcGame) << "cannot write" << m_path << ":" << file.errorString();
    return false;
}

bool IniFile::hasKey(const QString &section, const QString &key) const {
    return m_impl->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData()) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const char *value =
        m_impl->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData());
    return value ? QString::fromUtf8(value) : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    // A key that is absent gives the default without parsing.
    if (!hasKey(section, key)) return def;
    // toIntStrict yields nothing for text that is not a whole decimal integer, and the default is
    // used then.
    return toIntStrict(readString(section, key, {})).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    // The default goes in as 1 or 0 and comes back through the same test.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniFile::keys(const QString &section) const {
    CSimpleIniA::TNamesDepend names;
    m_impl->ini.GetAllKeys(section.toUtf8().constData(), names);
    // SimpleIni's key list has no set order; sorting by load order gives the order the file holds
    // them in.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto &entry : names)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    m_impl->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                         value.toUtf8().constData());
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    writeInteger(section, key, value ? 1 : 0);
}

namespace {
const QString kSection = QString::fromLatin1(kSettingsSection);
const char *const kNickKeys[4] = {"Nick", "Nick1", "Nick2", "Nick3"};
// Yellow is the player's own seat: it has no key.
const char *const kComputerKeys[4] = {nullptr, "Computer1", "Computer2", "Computer3"};
} // namespace

ClientSettings readClientSettings(const QString &path) {
    ClientSettings s;
    IniFile ini(path);
    // A file that cannot be read leaves every field at its default.
    ini.load(); // an unreadable file reads as all defaults
    for (int i = 0; i < 4; ++i)
        s.nicks[i] = cutChars(
            ini.readString(kSection, QString::fromLatin1(kNickKeys[i]), s.nicks[i]), kNameLength);
    s.room = ini.readInteger(kSection, QStringLiteral("Room"), s.room);
    // Any room but 50 or 51 falls back to 50.
    if (s.room != 50 && s.room != 51) s.room = 50;
    s.top = ini.readInteger(kSection, QStringLiteral("Top"), s.top);
    s.left = ini.readInteger(kSection, QStringLiteral("Left"), s.left);
    s.height = ini.readInteger(kSection, QStringLiteral("Height"), s.height);
    s.width = ini.readInteger(kSection, QStringLiteral("Width"), s.width);
    s.panel = ini.readInteger(kSection, QStringLiteral("Panel"), s.panel);
    s.icon = ini.readInteger(kSection, QStringLiteral("Icon"), s.icon);
    // The values kept are 0..3 and 5: 4 and anything above 5 become 3.
    if (s.icon == 4 || s.icon > 5) s.icon = 3;
    if (s.icon < 0) // no such seat: start as Yellow
        s.icon = 0;
    s.voice = ini.readBool(kSection, QStringLiteral("Voice"), s.voice);
    s.animation = ini.readBool(kSection, QStringLiteral("Animation"), s.animation);
    const QString relay = trimControl(ini.readString(kSection, QStringLiteral("Relay"), {}));
    if (!relay.isEmpty()) s.relay = relay;
    // Seat 0 is not read: its key slot is null and its flag stays false.
    for (int seat = 1; seat < 4; ++seat)
        s.computer[size_t(seat)] =
            ini.readBool(kSection, QString::fromLatin1(kComputerKeys[seat]), false);
    s.computerPace = ini.readInteger(kSection, QStringLiteral("ComputerPace"), s.computerPace);
    // A pace below 0 or above kLongestComputerPace goes back to 1200 ms.
    if (s.computerPace < 0 || s.computerPace > kLongestComputerPace) s.computerPace = 1200;
    const QString level = ini.readString(kSection, QStringLiteral("ComputerLevel"), s.computerLevel)
                              .trimmed()
                              .toLower();
    // Compared after trimming and lowering, so " Hard " is stored as "hard"; any other word leaves
    // the default.
    if (level == QLatin1String("easy") || level == QLatin1String("normal") ||
        level == QLatin1String("hard"))
        s.computerLevel = level;
    s.speakMoves = ini.readBool(kSection, QStringLiteral("SpeakMoves"), s.speakMoves);
    s.gameLog = ini.readBool(kSection, QStringLiteral("GameLog"), s.gameLog);
    return s;
}

bool writeClientSettings(const QString &path, const ClientSettings &s) {
    IniFile ini(path);
    // A file that is there but cannot be read is left alone: writing would lose what it holds.
    if (!ini.load()) return false;
    for (int i = 0; i < 4; ++i)
        ini.writeString(kSection, QString::fromLatin1(kNickKeys[i]), s.nicks[i]);
    ini.writeInteger(kSection, QStringLiteral("Room"), s.room);
    ini.writeInteger(kSection, QStringLiteral("Top"), s.top);
    ini.writeInteger(kSection, QStringLiteral("Left"), s.left);
    ini.writeInteger(kSection, QStringLiteral("Height"), s.height);
    ini.writeInteger(kSection, QStringLiteral("Width"), s.width);
    ini.writeInteger(kSection, QStringLiteral("Panel"), s.panel);
    ini.writeInteger(kSection, QStringLiteral("Icon"), s.icon);
    ini.writeBool(kSection, QStringLiteral("Voice"), s.voice);
    ini.writeBool(kSection, QStringLiteral("Animation"), s.animation);
    // These fields are written from the structure as it stands; readClientSettings does not read
    // them back.
    ini.writeInteger(kSection, QStringLiteral("Players"), s.players);
    ini.writeInteger(kSection, QStringLiteral("Omens"), s.omens);
    ini.writeInteger(kSection, QStringLiteral("Graces"), s.graces);
    ini.writeBool(kSection, QStringLiteral("Heroes"), s.heroes);
    ini.writeBool(kSection, QStringLiteral("Rivalry"), s.rivalry);
    // The relay key is written only when writeRelay is set; otherwise a Relay key already in the
    // file stays as it is.
    if (s.writeRelay) ini.writeString(kSection, QStringLiteral("Relay"), s.relay);
    // The computer players' keys appear once they are used: a file of a client that never
    // played against the computer keeps the eighteen keys alone.
    const ClientSettings defaults;
    for (int seat = 1; seat < 4; ++seat) {
        const QString key = QString::fromLatin1(kComputerKeys[seat]);
        // Example: a file without Computer2 gains it only when seat 2 is on; once present it is
        // rewritten either way, so turning a seat off is remembered.
        if (s.computer[size_t(seat)] || ini.hasKey(kSection, key))
            ini.writeBool(kSection, key, s.computer[size_t(seat)]);
    }
    const QString paceKey = QStringLiteral("ComputerPace");
    if (s.computerPace != defaults.computerPace || ini.hasKey(kSection, paceKey))
        ini.writeInteger(kSection, paceKey, s.computerPace);
    const QString levelKey = QStringLiteral("ComputerLevel");
    if (s.computerLevel != defaults.computerLevel || ini.hasKey(kSection, levelKey))
        ini.writeString(kSection, levelKey, s.computerLevel);
    const QString speakMovesKey = QStringLiteral("SpeakMoves");
    // SpeakMoves defaults off and GameLog defaults on, so each key is added only when its setting
    // leaves the default.
    if (s.speakMoves || ini.hasKey(kSection, speakMovesKey))
        ini.writeBool(kSection, speakMovesKey, s.speakMoves);
    const QString gameLogKey = QStringLiteral("GameLog");
    if (!s.gameLog || ini.hasKey(kSection, gameLogKey))
        ini.writeBool(kSection, gameLogKey, s.gameLog);
    return ini.save();
}

} // namespace omens
