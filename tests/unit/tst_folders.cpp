// Where the client reads its pictures and where it keeps the files it writes.
#include "net/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace omens;

class FoldersTest : public QObject {
    Q_OBJECT
private slots:
    void dataFolderChoice_data();
    void dataFolderChoice();
    void xdgFolders_data();
    void xdgFolders();
    void oldFilesMoveOnce();
    void oldFilesNeverOverwrite();
    void pictureFolderChoice_data();
    void pictureFolderChoice();
    void writableFolders();
    void readOnlyFolderIsNotWritable();
};

void FoldersTest::dataFolderChoice_data() {
    QTest::addColumn<QString>("exeFolder");
    QTest::addColumn<bool>("debugging");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("folders"); // config, data, state
    const QString home = QStringLiteral("/home/ann/");
    QTest::newRow("writable: all beside the executable")
        << "/home/ann/games/omens" << false << true
        << QStringList(3, QStringLiteral("/home/ann/games/omens/"));
    QTest::newRow("read-only: the user's folders")
        << "/usr/lib/omens-and-graces/" << false << false
        << QStringList{home + ".config/omens-and-graces/", home + ".local/share/omens-and-graces/",
                       home + ".local/state/omens-and-graces/"};
    // Under a debugger the base folder is in the home, which the user can write.
    QTest::newRow("debugger") << "/usr/lib/omens-and-graces" << true << true
                              << QStringList(3, QStringLiteral("/home/ann/Omens/"));
}

void FoldersTest::dataFolderChoice() {
    QFETCH(QString, exeFolder);
    QFETCH(bool, debugging);
    QFETCH(bool, writable);
    QFETCH(QStringList, folders);
    // As main() chooses: the base folder first, then where the written files go.
    const QString base = chooseBaseDir(exeFolder, debugging, QStringLiteral("/home/ann"));
    const UserFolders chosen = chooseUserFolders(
        base, writable, xdgUserFolders(QProcessEnvironment(), QStringLiteral("/home/ann")));
    QCOMPARE((QStringList{chosen.config, chosen.data, chosen.state}), folders);
}

void FoldersTest::xdgFolders_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("folders"); // config, data, state
    const QString home = QStringLiteral("/home/ann/");
    const QStringList defaults{home + ".config/omens-and-graces/",
                               home + ".local/share/omens-and-graces/",
                               home + ".local/state/omens-and-graces/"};
    QTest::newRow("none set") << QStringList{} << defaults;
    QTest::newRow("all set") << QStringList{"XDG_CONFIG_HOME=/cfg", "XDG_DATA_HOME=/srv/data/",
                                            "XDG_STATE_HOME=/st"}
                             << QStringList{"/cfg/omens-and-graces/", "/srv/data/omens-and-graces/",
                                            "/st/omens-and-graces/"};
    // The conventions say a relative path is invalid and is to be ignored.
    QTest::newRow("empty or relative values are passed over")
        << QStringList{"XDG_CONFIG_HOME=", "XDG_DATA_HOME=data", "XDG_STATE_HOME=./state"}
        << defaults;
    QTest::newRow("one set") << QStringList{"XDG_STATE_HOME=/var/tmp/ann"}
                             << QStringList{defaults[0], defaults[1],
                                            "/var/tmp/ann/omens-and-graces/"};
}

void FoldersTest::xdgFolders() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, folders);
    QProcessEnvironment env;
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    const UserFolders user = xdgUserFolders(env, QStringLiteral("/home/ann"));
    QCOMPARE((QStringList{user.config, user.data, user.state}), folders);
}

namespace {
void writeFile(const QString &path, const QByteArray &text) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

void FoldersTest::oldFilesMoveOnce() {
    // An earlier version kept everything in the data folder.
    QTemporaryDir dir;
    const QString home = dir.path();
    const UserFolders folders = xdgUserFolders(QProcessEnvironment(), home);
    writeFile(folders.data + "Inifile.ini", "[Omens]\nNick=Ann\n");
    writeFile(folders.data + "Awards.ini", "[Ann]\nVictory=3\n");
    writeFile(folders.data + "Exceptions/2026-12-01.txt", "old first\r\n");
    writeFile(folders.data + "Exceptions/2026-12-02.txt", "old second\r\n");
    // This version has already logged on one of those days before the move.
    writeFile(folders.state + "Exceptions/2026-12-02.txt", "new second\r\n");

    const QStringList said = moveOldUserFiles(folders);
    QCOMPARE(said.size(), 2);
    QVERIFY(said.join(u'\n').contains(folders.config));
    QCOMPARE(readFile(folders.config + "Inifile.ini"), QByteArray("[Omens]\nNick=Ann\n"));
    QCOMPARE(readFile(folders.data + "Awards.ini"), QByteArray("[Ann]\nVictory=3\n"));
    QCOMPARE(readFile(folders.state + "Exceptions/2026-12-01.txt"), QByteArray("old first\r\n"));
    QCOMPARE(readFile(folders.state + "Exceptions/2026-12-02.txt"),
             QByteArray("new second\r\nold second\r\n"));
    QVERIFY(!QFileInfo::exists(folders.data + "Inifile.ini"));
    QVERIFY(!QFileInfo::exists(folders.data + "Exceptions"));

    // The second start finds nothing to move and changes nothing.
    QVERIFY(moveOldUserFiles(folders).isEmpty());
    QCOMPARE(readFile(folders.config + "Inifile.ini"), QByteArray("[Omens]\nNick=Ann\n"));

    // A build keeps everything in one folder: nothing to move there.
    const UserFolders together = chooseUserFolders(folders.data, true, folders);
    writeFile(together.data + "Inifile.ini", "[Omens]\n");
    QVERIFY(moveOldUserFiles(together).isEmpty());
    QVERIFY(QFileInfo::exists(together.config + "Inifile.ini"));
}

void FoldersTest::oldFilesNeverOverwrite() {
    QTemporaryDir dir;
    const UserFolders folders = xdgUserFolders(QProcessEnvironment(), dir.path());
    writeFile(folders.data + "Inifile.ini", "[Omens]\nNick=Old\n");
    writeFile(folders.config + "Inifile.ini", "[Omens]\nNick=New\n");
    const QStringList said = moveOldUserFiles(folders);
    QCOMPARE(said.size(), 1);
    QVERIFY(said[0].startsWith(QStringLiteral("kept ")));
    QCOMPARE(readFile(folders.config + "Inifile.ini"), QByteArray("[Omens]\nNick=New\n"));
    QCOMPARE(readFile(folders.data + "Inifile.ini"), QByteArray("[Omens]\nNick=Old\n"));
    // A config folder that cannot be made (a file stands where it would go): the old file stays
    // and the reason is said.
    QFile::remove(folders.config + "Inifile.ini");
    writeFile(dir.filePath("blocker"), "a file, not a folder");
    const UserFolders blocked{dir.filePath("blocker/omens-and-graces/"), folders.data,
                              folders.state};
    const QStringList refused = moveOldUserFiles(blocked);
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].startsWith(QStringLiteral("could not move ")));
    QCOMPARE(readFile(folders.data + "Inifile.ini"), QByteArray("[Omens]\nNick=Old\n"));
}

void FoldersTest::pictureFolderChoice_data() {
    // Folders (below a scratch root) that hold a Cards/ folder, the executable's folder, and the
    // folder the client should read its pictures from ("" for none: the executable's own).
    QTest::addColumn<QStringList>("withCards");
    QTest::addColumn<QString>("exeFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a build: beside the executable") << QStringList{"build/bin"} << "build/bin"
                                                    << "build/bin";
    QTest::newRow("installed together in one folder")
        << QStringList{"usr/local/lib/omens-and-graces"} << "usr/local/lib/omens-and-graces"
        << "usr/local/lib/omens-and-graces";
    QTest::newRow("a /usr install: the client under lib, pictures under share")
        << QStringList{"usr/share/omens-and-graces"} << "usr/lib/x86_64-linux-gnu/omens-and-graces"
        << "usr/share/omens-and-graces";
    QTest::newRow("the client in bin") << QStringList{"usr/share/omens-and-graces"} << "usr/bin"
                                       << "usr/share/omens-and-graces";
    QTest::newRow("beside the executable comes first")
        << QStringList{"usr/lib/omens-and-graces", "usr/share/omens-and-graces"}
        << "usr/lib/omens-and-graces"
        << "usr/lib/omens-and-graces";
    QTest::newRow("the nearest share above")
        << QStringList{"opt/og/share/omens-and-graces", "share/omens-and-graces"}
        << "opt/og/lib/omens-and-graces"
        << "opt/og/share/omens-and-graces";
    QTest::newRow("a share folder without Cards/ is passed over")
        << QStringList{"share/omens-and-graces"} << "usr/lib/omens-and-graces"
        << "share/omens-and-graces";
    QTest::newRow("no pictures anywhere: the executable's folder")
        << QStringList{} << "usr/lib/omens-and-graces"
        << "usr/lib/omens-and-graces";
}

void FoldersTest::pictureFolderChoice() {
    QFETCH(QStringList, withCards);
    QFETCH(QString, exeFolder);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir scratch(root.path());
    QVERIFY(scratch.mkpath(exeFolder));
    for (const QString &folder : withCards)
        QVERIFY(scratch.mkpath(folder + QStringLiteral("/Cards")));
    // An empty share folder nearer than the real one must not stop the search.
    QVERIFY(scratch.mkpath(QStringLiteral("usr/share/omens-and-graces")));
    QCOMPARE(pictureFolder(scratch.filePath(exeFolder)), scratch.filePath(expected) + u'/');
    QCOMPARE(pictureFolder(scratch.filePath(exeFolder) + u'/'), scratch.filePath(expected) + u'/');
}

void FoldersTest::writableFolders() {
    QTemporaryDir dir;
    QVERIFY(folderWritable(dir.path()));
    QVERIFY(folderWritable(dir.path() + u'/'));
    // A folder not made yet is as writable as the folder it will be made in.
    QVERIFY(folderWritable(dir.path() + QStringLiteral("/not/yet/made/")));
    // A file where a folder should be: nothing can be made below it.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!folderWritable(blocker.fileName()));
    QVERIFY(!folderWritable(blocker.fileName() + QStringLiteral("/below/")));
}

void FoldersTest::readOnlyFolderIsNotWritable() {
    if (::geteuid() == 0) QSKIP("root may write into any folder");
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("install"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/Cards")));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(base, readOnly));
    QVERIFY(!folderWritable(base));
    QVERIFY(!folderWritable(base + QStringLiteral("/Exceptions/")));
    QVERIFY(folderWritable(base + QStringLiteral("/Cards"))); // its own permissions count
    QVERIFY(QFile::setPermissions(base, readOnly | QFile::WriteOwner));
}

QTEST_APPLESS_MAIN(FoldersTest)
#include "tst_folders.moc"
