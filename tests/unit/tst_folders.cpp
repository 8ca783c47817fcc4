// Where the client reads its pictures and where it keeps the files it writes.
#include "game/platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace omens;

class FoldersTest : public QObject {
    Q_OBJECT
private slots:
    void dataFolderChoice_data();
    void dataFolderChoice();
    void pictureFolderChoice_data();
    void pictureFolderChoice();
    void writableFolders();
    void readOnlyFolderIsNotWritable();
};

void FoldersTest::dataFolderChoice_data() {
    QTest::addColumn<QString>("exeFolder");
    QTest::addColumn<bool>("debugging");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("dataFolder");
    const QString user = QStringLiteral("/home/ann/.local/share/omens-and-graces");
    QTest::newRow("writable: beside the executable")
        << "/home/ann/games/omens" << false << true << "/home/ann/games/omens/";
    QTest::newRow("read-only: the user's data folder")
        << "/usr/lib/omens-and-graces/" << false << false << user + u'/';
    // Under a debugger the base folder is in the home, which the user can write.
    QTest::newRow("debugger") << "/usr/lib/omens-and-graces" << true << true << "/home/ann/Omens/";
}

void FoldersTest::dataFolderChoice() {
    QFETCH(QString, exeFolder);
    QFETCH(bool, debugging);
    QFETCH(bool, writable);
    QFETCH(QString, dataFolder);
    // As main() chooses: the base folder first, then where the written files go.
    const QString base = chooseBaseDir(exeFolder, debugging, QStringLiteral("/home/ann"));
    QCOMPARE(
        chooseDataDir(base, writable, QStringLiteral("/home/ann/.local/share/omens-and-graces")),
        dataFolder);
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
