// The real client program, started and stopped as a player would.
#include "shell/inifile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace omens;

namespace {

// True once the process has its handler for the signal installed (SigCgt in its status).
bool catchesSignal(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private slots:
    void signalClosesInOrder_data();
    void signalClosesInOrder();
};

void ProcessTest::signalClosesInOrder_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("terminate") << int(SIGTERM);
}

void ProcessTest::signalClosesInOrder() {
    QFETCH(int, signal);
    // The client keeps its files beside itself, so it runs from a copy in a fresh folder.
    QTemporaryDir dir;
    const QString exe = dir.filePath("omens");
    QVERIFY(QFile::copy(QStringLiteral(OMENS_CLIENT_EXE), exe));
    QFile settings(dir.filePath("Inifile.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Omens]\nNick=Ann\nIcon=2\nRelay=127.0.0.1\n");
    settings.close();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(exe, {});
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(client.processId(), signal), 30000);
    QTest::qWait(300); // let the window come up and the event loop run
    ::kill(pid_t(client.processId()), signal);
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    IniFile ini(dir.filePath("Inifile.ini"));
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Omens", "Nick", {}), QStringLiteral("Ann"));
    QCOMPARE(ini.readString("Omens", "Icon", {}), QStringLiteral("2"));
    QCOMPARE(ini.readString("Omens", "Width", {}), QStringLiteral("1460"));
    QCOMPARE(ini.readString("Omens", "Relay", {}), QStringLiteral("127.0.0.1"));
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
