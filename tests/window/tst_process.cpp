// The real client program, started and stopped as a player would.
#include "game/inifile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

using namespace omens;

namespace {

// True once the process has its handler for the signal installed (SigCgt in its status).
bool catchesSignal(qint64 pid, int signal) {
    // Reads /proc/<pid>/status, a Linux file. Its SigCgt line is a hex mask of caught signals,
    // with bit n-1 for signal n, so SIGTERM (15) is bit 14. A file that cannot be opened, such as
    // after the process has gone, counts as not caught.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

// Each test runs the built client from a copy in a fresh folder and drives it only through its
// settings file, environment, command line, signals and UDP.
class ProcessTest : public QObject {
    Q_OBJECT
private slots:
    void signalClosesInOrder_data();
    void signalClosesInOrder();
    void signalDuringAWaitClosesInOrder_data();
    void signalDuringAWaitClosesInOrder();
    void keptPlaceFitsASmallScreen();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void anyRelayRunsAndClosesCleanly_data();
    void anyRelayRunsAndClosesCleanly();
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
    // Keeps any platform already chosen and falls back to offscreen, so the client runs with no
    // display.
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(exe, {});
    QVERIFY(client.waitForStarted());
    // A signal sent before the handler is installed would end the process by its default action,
    // and exitStatus would then not be NormalExit.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(client.processId(), signal), 30000);
    QTest::qWait(300); // let the window come up and the event loop run
    ::kill(pid_t(client.processId()), signal);
    QVERIFY(client.waitForFinished(30000));
    // A normal exit with code 0 shows that the handler, not the signal's default action, ended the
    // program.
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    IniFile ini(dir.filePath("Inifile.ini"));
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Omens", "Nick", {}), QStringLiteral("Ann"));
    QCOMPARE(ini.readString("Omens", "Icon", {}), QStringLiteral("2"));
    // Width was not in the written file, so the 1460 here was saved by the client as it closed.
    // The other keys come back as written.
    QCOMPARE(ini.readString("Omens", "Width", {}), QStringLiteral("1460"));
    QCOMPARE(ini.readString("Omens", "Relay", {}), QStringLiteral("127.0.0.1"));
}

void ProcessTest::signalDuringAWaitClosesInOrder_data() {
    QTest::addColumn<QByteArrayList>("commands");
    // Sixteen pieces glide across the board one after another, for many seconds.
    QTest::newRow("glides") << QByteArrayList{
        "[cards=32=-1,]", "[balls=1=20,2=21,3=22,4=23,5=24,6=25,7=26,8=27,9=28,10=29,11=30,"
                          "12=31,13=32,14=33,15=34,16=35,]"};
    // A game of four in rivalry (slots 42 and 43); slot 32 at 5 sets the pieces down at once.
    // The victory announcement takes some 16 seconds.
    QTest::newRow("victory announcement") << QByteArrayList{
        "[cards=32=5,42=4,43=1,]", "[balls=1=69,2=70,3=71,4=72,9=89,10=90,11=91,12=92,]"};
}

void ProcessTest::signalDuringAWaitClosesInOrder() {
    QFETCH(QByteArrayList, commands);
    // The test is the relay: it hears the client's polls and hands it the commands.
    QUdpSocket relay;
    // Port 0 lets the system pick a free port, which is then written into the Relay setting as
    // host:port.
    QVERIFY(relay.bind(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString exe = dir.filePath("omens");
    QVERIFY(QFile::copy(QStringLiteral(OMENS_CLIENT_EXE), exe));
    QFile settings(dir.filePath("Inifile.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Omens]\nNick=Ann\nIcon=2\nRelay=127.0.0.1:" +
                   QByteArray::number(relay.localPort()) + "\n");
    settings.close();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(exe, {});
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(relay.hasPendingDatagrams(), 30000);
    // Only the first poll is read, and its sender address and port are where the reply goes.
    const QNetworkDatagram poll = relay.receiveDatagram();
    QByteArray lines;
    for (const QByteArray &command : commands)
        lines += "<R>1</R><#>50</#><F>0</F><M>" + command + "</M>\n";
    QVERIFY(relay.writeDatagram(lines, poll.senderAddress(), quint16(poll.senderPort())) > 0);
    QTest::qWait(2500); // applied at the client's next poll; the wait runs far longer
    // The client must still be running, inside the long wait the commands started, when SIGTERM
    // arrives.
    QVERIFY(client.state() == QProcess::Running);
    ::kill(pid_t(client.processId()), SIGTERM);
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);

    // The goodbye (the user line naming no room) was the last datagram.
    QByteArray last;
    // Drains the queue and keeps only the last payload, which the failure message prints.
    while (relay.hasPendingDatagrams())
        last = relay.receiveDatagram().data();
    QVERIFY2(last.contains("<#>-1</#>"), last.constData());
    IniFile ini(dir.filePath("Inifile.ini"));
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Omens", "Width", {}), QStringLiteral("1460"));
    QCOMPARE(ini.readString("Omens", "Icon", {}), QStringLiteral("2"));
}

// A place kept on a large second monitor that is gone, opened on a 1366x768 screen: the window
// comes back onto the screen and shrinks to it with its proportions, so its own buttons (it has
// no title bar) stay within reach. What it kept at the end says where it was.
void ProcessTest::keptPlaceFitsASmallScreen() {
    QTemporaryDir dir;
    const QString exe = dir.filePath("omens");
    QVERIFY(QFile::copy(QStringLiteral(OMENS_CLIENT_EXE), exe));
    QFile settings(dir.filePath("Inifile.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // Left=2100 lies past the 1366-wide screen, and 1460x930 is larger than that screen in both
    // directions.
    settings.write("[Omens]\nNick=Ann\nRelay=127.0.0.1\nLeft=2100\nTop=70\nWidth=1460\n"
                   "Height=930\nPanel=465\n");
    settings.close();
    QFile screens(dir.filePath("screens.json"));
    QVERIFY(screens.open(QIODevice::WriteOnly));
    // The offscreen platform reads this file, named as configfile below, and offers just this one
    // 1366x768 screen.
    screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName());
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(exe, {});
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(client.processId(), SIGTERM), 30000);
    QTest::qWait(300);
    ::kill(pid_t(client.processId()), SIGTERM);
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitCode(), 0);

    IniFile ini(dir.filePath("Inifile.ini"));
    QVERIFY(ini.load());
    const int left = ini.readString("Omens", "Left", {}).toInt();
    const int top = ini.readString("Omens", "Top", {}).toInt();
    const int width = ini.readString("Omens", "Width", {}).toInt();
    const int height = ini.readString("Omens", "Height", {}).toInt();
    // All four edges must lie on the screen. On failure the kept place is printed as left,top
    // widthxheight.
    QVERIFY2(left >= 0 && top >= 0 && left + width <= 1366 && top + height <= 768,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(left).arg(top).arg(width).arg(height)));
    // The height fills the screen and the width keeps the ratio 1460/930, about 1.570, so it comes
    // to about 768 * 1.570 = 1206.
    QCOMPARE(height, 768);
    QVERIFY(qAbs(double(width) / height - 1460.0 / 930.0) < 0.01);
}

void ProcessTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("printed");
    QTest::newRow("help") << "--help"
                          << "--relay HOST[:PORT]";
    QTest::newRow("version") << "--version"
                             << "omens (Omens & Graces) ";
}

void ProcessTest::helpAndVersionNeedNoDisplay() {
    QFETCH(QString, option);
    QFETCH(QString, printed);
    QTemporaryDir dir;
    const QString exe = dir.filePath("omens");
    QVERIFY(QFile::copy(QStringLiteral(OMENS_CLIENT_EXE), exe));
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the options must be handled before any display is
    // needed, and the expected text must reach standard output.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    client.setProcessEnvironment(env);
    client.start(exe, {option});
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    const QString out = QString::fromUtf8(client.readAllStandardOutput());
    QVERIFY2(out.contains(printed), qPrintable(out));
    // No window, so no settings written either.
    QVERIFY(!QFile::exists(dir.filePath("Inifile.ini")));
}

void ProcessTest::anyRelayRunsAndClosesCleanly_data() {
    QTest::addColumn<QString>("relay");
    QTest::addColumn<QString>("kept"); // the settings' Relay afterwards
    QTest::addColumn<QString>("logged");
    QTest::newRow("name that fails") << "no-such-host.invalid"
                                     << "no-such-host.invalid"
                                     << "no-such-host.invalid:5500 cannot be reached";
    QTest::newRow("port too high") << "h:99999"
                                   << "10.9.9.9"
                                   << "--relay h:99999 is refused";
    QTest::newRow("ipv6 and port") << "[::1]:5599"
                                   << "[::1]:5599"
                                   << "";
}

void ProcessTest::anyRelayRunsAndClosesCleanly() {
    QFETCH(QString, relay);
    QFETCH(QString, kept);
    QFETCH(QString, logged);
    QTemporaryDir dir;
    const QString exe = dir.filePath("omens");
    QVERIFY(QFile::copy(QStringLiteral(OMENS_CLIENT_EXE), exe));
    QFile settings(dir.filePath("Inifile.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Omens]\nRelay=10.9.9.9\n");
    settings.close();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    client.setProcessEnvironment(env);
    client.start(exe, {"--relay", relay});
    QVERIFY(client.waitForStarted());
    // Waits for the SIGTERM handler so that the kill below is caught.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(client.processId(), SIGTERM), 30000);
    // Some seconds of ticks on whatever the address gave.
    QByteArray log;
    // For four seconds, stderr is read in 100 ms waits, and the client must be running at each
    // pass.
    QDeadlineTimer runs(4000);
    while (!runs.hasExpired()) {
        client.waitForReadyRead(100);
        log += client.readAllStandardError();
        QCOMPARE(client.state(), QProcess::Running);
    }
    // Each retry appends any new stderr before searching, for up to 30 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT((log += client.readAllStandardError()).contains(logged.toUtf8()),
                              log.constData(), 30000);
    ::kill(pid_t(client.processId()), SIGTERM);
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    IniFile ini(dir.filePath("Inifile.ini"));
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Omens", "Relay", {}), kept);
}

// The test process needs no GUI; only the client it starts opens windows.
QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
