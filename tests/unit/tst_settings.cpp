/*
 * Tests reading and writing the client's ini settings through readClientSettings and
 * writeClientSettings, each test in its own QTemporaryDir so no file outlives it. Reads are
 * checked for defaults on a missing file, limits and fallbacks on bad values, name cutting and
 * damaged lines. Writes are checked for key order, keeping sections and keys they do not own,
 * round trips of the computer-player keys, and failures that must leave the earlier file untouched
 * with nothing beside it. writeFile and readFile handle raw bytes, so a file can be set up and
 * inspected without the code under test.
 */
#include "filelimit.h"
#include "game/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace omens;

namespace {

// A failed open fails the current test through QVERIFY; the helper returns early without writing.
void writeFile(const QString &path, const QByteArray &text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An unreadable or missing file reads as an empty array, which never equals the non-empty expected
// contents.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void limits_data();
    void limits();
    void namesAreCutToFifteenCharacters();
    void writesEighteenKeysInOrder();
    void keepsOtherSectionsAndKeys();
    void computerPlayerKeys_data();
    void computerPlayerKeys();
    void damagedFileReadsItsGoodKeys();
    void unwritableFileIsReported();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
};

// The file is never created in the fresh folder, so every field must come from the defaults.
void SettingsTest::missingFileGivesDefaults() {
    QTemporaryDir dir;
    const ClientSettings s = readClientSettings(dir.filePath("Inifile.ini"));
    QCOMPARE(s.nicks[0], QStringLiteral("Player 1"));
    QCOMPARE(s.nicks[3], QStringLiteral("Player 4"));
    QCOMPARE(s.room, 50);
    QCOMPARE(QList<int>({s.top, s.left, s.height, s.width, s.panel, s.icon}),
             QList<int>({70, 20, 930, 1460, 465, 0}));
    QVERIFY(s.voice);
    QVERIFY(s.animation);
    QCOMPARE(s.relay, QStringLiteral("127.0.0.1"));
}

void SettingsTest::limits_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    // Room 51 is kept and 52 falls back to the default 50; icon keeps 0 to 3 and 5, maps 4 and 9
    // to 3 and negatives to 0; voice takes any non-zero number as true.
    QTest::newRow("room 51 kept") << QByteArray("Room=51") << "room" << 51;
    QTest::newRow("room 52 becomes 50") << QByteArray("Room=52") << "room" << 50;
    QTest::newRow("room not a number") << QByteArray("Room=fifty") << "room" << 50;
    QTest::newRow("icon 2") << QByteArray("Icon=2") << "icon" << 2;
    QTest::newRow("icon 4 becomes 3") << QByteArray("Icon=4") << "icon" << 3;
    QTest::newRow("icon 5 is a spectator") << QByteArray("Icon=5") << "icon" << 5;
    QTest::newRow("icon 9 becomes 3") << QByteArray("Icon=9") << "icon" << 3;
    QTest::newRow("negative icon becomes 0") << QByteArray("Icon=-2") << "icon" << 0;
    QTest::newRow("panel as read") << QByteArray("Panel=12") << "panel" << 12;
    // "7x" is not a whole number, so Top falls back to its default 70 rather than reading 7.
    QTest::newRow("top not a number") << QByteArray("Top=7x") << "top" << 70;
    QTest::newRow("voice 0") << QByteArray("Voice=0") << "voice" << 0;
    QTest::newRow("voice 7 is true") << QByteArray("Voice=7") << "voice" << 1;
    QTest::newRow("voice not a number") << QByteArray("Voice=no") << "voice" << 1;
    QTest::newRow("keys ignore case") << QByteArray("ANIMATION=0") << "animation" << 0;
}

void SettingsTest::limits() {
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(int, value);
    QTemporaryDir dir;
    // The section is written as lowercase "[omens]" with CRLF endings, so the section name and
    // line endings are matched regardless of case and style.
    writeFile(dir.filePath("Inifile.ini"), "[omens]\r\n" + line + "\r\n");
    const ClientSettings s = readClientSettings(dir.filePath("Inifile.ini"));
    // Booleans are stored as ints in the map, so voice and animation compare as 0 or 1.
    const QMap<QString, int> fields{{"room", s.room},   {"icon", s.icon},
                                    {"panel", s.panel}, {"top", s.top},
                                    {"voice", s.voice}, {"animation", s.animation}};
    QCOMPARE(fields.value(field), value);
}

// Names are cut at 15 characters counted as code points: "Bartholomew Smithe" becomes "Bartholomew
// Smi", and the Greek name keeps both owls, whole, as characters 14 and 15, which would be 17
// UTF-16 units.
void SettingsTest::namesAreCutToFifteenCharacters() {
    QTemporaryDir dir;
    // 20 characters; and a name whose 15th character lies outside the basic plane.
    writeFile(dir.filePath("Inifile.ini"),
              QStringLiteral("[Omens]\nNick=Bartholomew Smithe\n"
                             "Nick1=Αθηνᾶ Παλλάς 🦉🦉x\n")
                  .toUtf8());
    const ClientSettings s = readClientSettings(dir.filePath("Inifile.ini"));
    QCOMPARE(s.nicks[0], QStringLiteral("Bartholomew Smi"));
    QCOMPARE(s.nicks[1], QStringLiteral("Αθηνᾶ Παλλάς 🦉🦉"));
    QCOMPARE(s.nicks[1].toUcs4().size(), 15);
}

// Players 2 is the only game key changed here; Omens, Graces, Heroes and Rivalry show their
// defaults in the expected file.
void SettingsTest::writesEighteenKeysInOrder() {
    QTemporaryDir dir;
    ClientSettings s;
    s.nicks[2] = QStringLiteral("Ann & Zed");
    s.voice = false;
    s.players = 2;
    QVERIFY(writeClientSettings(dir.filePath("Inifile.ini"), s));
    const QByteArray expected = "[Omens]\n"
                                "Nick=Player 1\nNick1=Player 2\nNick2=Ann & Zed\nNick3=Player 4\n"
                                "Room=50\nTop=70\nLeft=20\nHeight=930\nWidth=1460\nPanel=465\n"
                                "Icon=0\nVoice=0\nAnimation=1\n"
                                "Players=2\nOmens=2\nGraces=1\nHeroes=1\nRivalry=1\n";
    // CRLF is turned into LF before comparing, so either line ending passes; "Ann & Zed" must come
    // out unescaped.
    QCOMPARE(readFile(dir.filePath("Inifile.ini")).replace("\r\n", "\n"), expected);
    // The relay host is only read: a file without it gets none.
    QVERIFY(!readFile(dir.filePath("Inifile.ini")).contains("Relay"));
}

// A write must keep the Window section, the unknown Colour key and the read-only Relay key,
// changing only the keys it owns.
void SettingsTest::keepsOtherSectionsAndKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Inifile.ini");
    writeFile(path, "[Window]\nTheme=dark\n\n[Omens]\nRelay=relay.example\nNick=Ann\n"
                    "Colour=blue\n");
    ClientSettings s = readClientSettings(path);
    QCOMPARE(s.relay, QStringLiteral("relay.example"));
    s.nicks[0] = QStringLiteral("Bea");
    QVERIFY(writeClientSettings(path, s));
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Window", "Theme", {}), QStringLiteral("dark"));
    QCOMPARE(ini.readString("Omens", "Relay", {}), QStringLiteral("relay.example"));
    QCOMPARE(ini.readString("Omens", "Colour", {}), QStringLiteral("blue"));
    QCOMPARE(ini.readString("Omens", "Nick", {}), QStringLiteral("Bea"));
    // Relay stays the first key in its section, so written keys are updated where they stand
    // instead of the section being rebuilt.
    QCOMPARE(ini.keys("Omens").first(), QStringLiteral("Relay"));
}

void SettingsTest::computerPlayerKeys_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QList<bool>>("marks"); // Yellow, Blue, Red, Green
    QTest::addColumn<int>("pace");
    QTest::addColumn<QString>("level");
    QTest::newRow("an older file")
        << QByteArray("Nick=Ann") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
    // Computer1 to Computer3 map to Blue, Red and Green; 7 counts as set, as any non-zero number
    // does.
    QTest::newRow("Blue and Green")
        << QByteArray("Computer1=1\nComputer3=7\nComputerPace=300\nComputerLevel=hard")
        << QList<bool>{0, 1, 0, 1} << 300 << "hard";
    // Neither Computer0 nor Computer is read, so Yellow's mark stays false.
    QTest::newRow("Yellow has no key")
        << QByteArray("Computer0=1\nComputer=1") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
    // A pace of -5, 600000 or text falls back to 1200.
    QTest::newRow("pace out of range")
        << QByteArray("ComputerPace=-5") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
    QTest::newRow("pace too long")
        << QByteArray("ComputerPace=600000") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
    QTest::newRow("pace no number")
        << QByteArray("ComputerPace=fast") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
    // The level is trimmed and lowercased; an unknown level falls back to "normal".
    QTest::newRow("level as typed")
        << QByteArray("ComputerLevel= Easy ") << QList<bool>{0, 0, 0, 0} << 1200 << "easy";
    QTest::newRow("no such level")
        << QByteArray("ComputerLevel=godlike") << QList<bool>{0, 0, 0, 0} << 1200 << "normal";
}

void SettingsTest::computerPlayerKeys() {
    QFETCH(QByteArray, lines);
    QFETCH(QList<bool>, marks);
    QFETCH(int, pace);
    QFETCH(QString, level);
    QTemporaryDir dir;
    const QString path = dir.filePath("Inifile.ini");
    writeFile(path, "[Omens]\n" + lines + "\n");
    ClientSettings s = readClientSettings(path);
    QCOMPARE(QList<bool>(s.computer.begin(), s.computer.end()), marks);
    QCOMPARE(s.computerPace, pace);
    QCOMPARE(s.computerLevel, level);
    // Written back they read the same; a mark taken away is written as such.
    QVERIFY(writeClientSettings(path, s));
    // Each field is read back from a fresh read, so what counts is what the file now holds, not
    // the struct.
    QCOMPARE(readClientSettings(path).computer, s.computer);
    QCOMPARE(readClientSettings(path).computerPace, s.computerPace);
    QCOMPARE(readClientSettings(path).computerLevel, s.computerLevel);
    s.computer = {false, false, true, false};
    s.computerLevel = QStringLiteral("easy");
    QVERIFY(writeClientSettings(path, s));
    QCOMPARE(readClientSettings(path).computer, s.computer);
    QCOMPARE(readClientSettings(path).computerLevel, QStringLiteral("easy"));
    // An empty brace list sets all four marks to false, so this checks that cleared marks are
    // written and read back as false.
    s.computer = {};
    QVERIFY(writeClientSettings(path, s));
    QCOMPARE(readClientSettings(path).computer, s.computer);
}

void SettingsTest::damagedFileReadsItsGoodKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Inifile.ini");
    // Before any section there are stray bytes and garbage, then an unclosed "[Omens" header;
    // inside the real section, a line without "=", a key-less "=7" and "Width==3" whose value "=3"
    // is no number, so Width keeps 1460 while Room and Icon after the bad lines are still read.
    writeFile(path, QByteArray("\xff\xfe garbage\n[Omens\nRoom=51\n[Omens]\nthis is no key\n"
                               "Room=51\n=7\nIcon=2\nWidth==3\n"));
    const ClientSettings s = readClientSettings(path);
    QCOMPARE(s.room, 51);
    QCOMPARE(s.icon, 2);
    QCOMPARE(s.width, 1460);
}

void SettingsTest::unwritableFileIsReported() {
    QTemporaryDir dir;
    // A folder in the file's place makes the write fail, and writeClientSettings must report that
    // by returning false.
    QVERIFY(QDir(dir.path()).mkdir("Inifile.ini")); // a folder where the file should be
    QVERIFY(!writeClientSettings(dir.filePath("Inifile.ini"), ClientSettings{}));
}

void SettingsTest::failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("disk full") << "full";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("read-only folder") << "read-only";
}

void SettingsTest::failedWriteKeepsTheOldFile() {
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QString path = dir.filePath("Inifile.ini");
    const QByteArray old = "[Window]\nTheme=dark\n\n[Omens]\nNick=Ann\nRelay=relay.example\n";
    writeFile(path, old);
    ClientSettings s = readClientSettings(path);
    s.nicks[0] = QStringLiteral("Bea");
    bool written = true;
    if (failure == "full") {
        // This write happens while a FileSizeLimit built with 16 is alive, and the limit ends at
        // the closing brace, before the checks below.
        FileSizeLimit full(16);
        written = writeClientSettings(path, s);
    } else if (failure == "file") {
        // The settings folder is a regular file: nothing can be made in it.
        path = dir.filePath("Inifile.ini/Inifile.ini");
        written = writeClientSettings(path, s);
        // Set back so the checks below read the original file.
        path = dir.filePath("Inifile.ini");
    } else {
        // Root ignores the permission bits, so this row would write successfully and fail for the
        // wrong reason.
        if (::geteuid() == 0) QSKIP("permission bits do not stop root");
        // Without write permission on the folder, no new file can be made in it, though the
        // existing file is still there to read.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        written = writeClientSettings(path, s);
        // Write permission is given back so the file can be read and QTemporaryDir can remove the
        // folder's entries afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(!written);
    // The old bytes must be intact, so a failed write never changed the file in place.
    QCOMPARE(readFile(path), old);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList{"Inifile.ini"});
}

// No QApplication is made; file access through Qt Core needs none.
QTEST_APPLESS_MAIN(SettingsTest)
#include "tst_settings.moc"
