#pragma once

#include <QString>
#include <array>
#include <memory>

namespace omens {

// An INI file read and written through SimpleIni with Windows profile habits: case-insensitive
// sections and keys, "key=value" without blanks, UTF-8 text, and every section and key it
// does not know kept in place when written back.
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // False when the file exists but cannot be read; a missing file is simply empty.
    bool load();
    // Replaces the file whole (through a temporary file beside it); false, with a log line,
    // when it cannot be written, and then the file is as it was.
    bool save();

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // A value that is not a decimal integer reads as the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Booleans are integers: any value but 0 is true.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Every key of a section, in file order.
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString m_path;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The client's own settings, as "Inifile.ini" in the base folder holds them.
struct ClientSettings {
    std::array<QString, 4> nicks{QStringLiteral("Player 1"), QStringLiteral("Player 2"),
                                 QStringLiteral("Player 3"), QStringLiteral("Player 4")};
    int room = 50;
    int top = 70;
    int left = 20;
    int height = 930;
    int width = 1460;
    int panel = 465;
    int icon = 0;
    bool voice = true;
    bool animation = true;
    // Written for the record, never read back: every start uses the defaults.
    int players = 4;
    int omens = 2;
    int graces = 1;
    bool heroes = true;
    bool rivalry = true;
    // The relay server, "host" or "host:port"; kept in the file like any other key, and
    // written only when writeRelay is set (the player named a relay).
    QString relay = QStringLiteral("127.0.0.1");
    bool writeRelay = false;
    // Seats played by a computer player (Blue, Red, Green: keys Computer1..Computer3) and the
    // pause before each of its actions, in milliseconds (ComputerPace, 0..60000).
    std::array<bool, 4> computer{};
    int computerPace = 1200;
    // How well they play: "easy", "normal" or "hard" (ComputerLevel; anything else is normal).
    QString computerLevel = QStringLiteral("normal");
    // Moves made by others are spoken (SpeakMoves); written once it is set or already there.
    bool speakMoves = false;
    // The game log is shown beside the hand (GameLog); written once it is off or already there.
    bool gameLog = true;
};

inline constexpr int kNameLength = 15;
inline constexpr int kLongestComputerPace = 60000; // ms
extern const char *const kSettingsFile;            // "Inifile.ini"
extern const char *const kSettingsSection;         // "Omens"

// Reads the settings with their defaults and limits: a room other than 50 and 51 is 50, a seat
// of 4 or above 5 is 3, a negative seat is 0, names are cut to 15 characters.
ClientSettings readClientSettings(const QString &path);
// Writes the eighteen keys in their fixed order, then Relay and the computer players' keys when
// they are set or already in the file, keeping whatever else the file holds; false
// when the file cannot be written, or is there but cannot be read (it is then left as it is).
bool writeClientSettings(const QString &path, const ClientSettings &settings);

} // namespace omens
