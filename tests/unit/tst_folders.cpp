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
