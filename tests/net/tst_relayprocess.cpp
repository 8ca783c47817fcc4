// The relay program as an operator meets it: its command line, its signals and its addresses.
#include "harness.h"

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <csignal>

using namespace omens::test;

namespace {

// The relay's answer to a poll from a socket bound to `from`, or empty.
QByteArray pollFrom(const QHostAddress &from, const QHostAddress &relay, quint16 port) {
    QUdpSocket socket;
    if (!socket.bind(from, 0)) return {};
    socket.writeDatagram(QByteArrayLiteral("<R>0</R><K>0</K><L>10</L>\r\n"), relay, port);
    // Ten seconds without any datagram also gives an empty answer, so callers can only tell that
    // some reply came, not why none did.
    if (!Harness::waitUntil([&] { return socket.hasPendingDatagrams(); }, 10000)) return {};
    // 65536 bytes is more than any UDP payload, so one read takes the whole datagram, and the
    // resize trims the buffer to the bytes actually read.
    QByteArray data(65536, Qt::Uninitialized);
    data.resize(socket.readDatagram(data.data(), data.size()));
    return data;
}

} // namespace

// Each private slot is a test case; a slot ending in _data supplies the rows that QFETCH reads in
// the slot of the same name.
class RelayProcessTest : public QObject {
    Q_OBJECT
private slots:
    void badCommandLines_data();
    void badCommandLines();
    void versionAndDefaults();
    void hangUpLogsTheStatus();
    void listensOnIPv4AndIPv6ByDefault();
};

// Each row gives the arguments and the start of the single error line expected after the relay's
// "omens-relay: " prefix, which badCommandLines adds itself.
void RelayProcessTest::badCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("port not a number")
        << QStringList{"--port", "x"} << "--port must be a whole number from 0 to 65535, not \"x\"";
    QTest::newRow("port out of range")
        << QStringList{"--port", "70000"} << "--port must be a whole number from 0 to 65535";
    QTest::newRow("hold negative") << QStringList{"--hold", "-1"} << "--hold must be";
    QTest::newRow("status interval")
        << QStringList{"--status-interval", "soon"} << "--status-interval must be";
    QTest::newRow("bind not an address")
        << QStringList{"--bind", "example.org"} << "--bind must be an IPv4 or IPv6 address";
    QTest::newRow("spectators out of range")
        << QStringList{"--max-spectators", "-3"} << "--max-spectators must be a whole number";
    QTest::newRow("no client at all")
        << QStringList{"--max-clients", "0"} << "--max-clients must be a whole number from 1";
    QTest::newRow("stray argument") << QStringList{"5500"} << "unexpected argument \"5500\"";
    QTest::newRow("unknown option") << QStringList{"--colour"} << "Unknown option";
}

// One line naming what is wrong, exit code 2, and nothing listening.
void RelayProcessTest::badCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QProcess relay;
    relay.start(QStringLiteral(OMENS_RELAY_EXE), arguments);
    QVERIFY(relay.waitForFinished(20000));
    // Exit code 2 marks a refused command line, apart from the 0 that an orderly stop gives in the
    // other cases.
    QCOMPARE(relay.exitCode(), 2);
    const QString text = QString::fromUtf8(relay.readAllStandardError());
    // Exactly one newline means the error stands alone, with no usage text printed after it.
    QCOMPARE(text.count(u'\n'), 1);
    QVERIFY2(text.startsWith(QStringLiteral("omens-relay: ") + error), qPrintable(text));
}

void RelayProcessTest::versionAndDefaults() {
    QProcess relay;
    relay.start(QStringLiteral(OMENS_RELAY_EXE), {QStringLiteral("--version")});
    QVERIFY(relay.waitForFinished(20000));
    QCOMPARE(relay.exitCode(), 0);
    QVERIFY(relay.readAllStandardOutput().startsWith("omens-relay "));
    relay.start(QStringLiteral(OMENS_RELAY_EXE), {QStringLiteral("--help")});
    QVERIFY(relay.waitForFinished(20000));
    // simplified() collapses the help's column padding to single spaces, which is why the long
    // --max-clients fragment is written with single spaces.
    const QByteArray help = relay.readAllStandardOutput().simplified();
    for (const char *shown :
         {"(default: 5500)", "(default: ::,", "(default: 200)", "(default: 60)",
          "--max-clients <N> Clients known at once, over all tables (default: 10000)",
          "--max-per-address <N>", "--max-spectators <N>", "--max-tables <N>",
          "--tables-per-address <N>", "--wrong-codes <N>", "--table-idle <S>", "--expiry <S>"})
        QVERIFY2(help.contains(shown), shown);
}

// SIGHUP asks for the status line; the relay goes on serving. An idle relay says nothing more.
void RelayProcessTest::hangUpLogsTheStatus() {
    QProcess relay;
    // Merged channels let one buffer collect the log whichever stream the relay writes it to.
    relay.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system choose a free port; the test reads the chosen one back from the
    // "listening on" line.
    relay.start(QStringLiteral(OMENS_RELAY_EXE),
                {"--port", "0", "--bind", "127.0.0.1", "--status-interval", "1"});
    QByteArray log;
    auto logged = [&](const char *what) {
        return Harness::waitUntil(
            [&] {
                log += relay.readAll();
                return log.contains(what);
            },
            20000);
    };
    QVERIFY(logged("listening on 127.0.0.1:"));
    const quint16 port =
        quint16(log.mid(log.indexOf("127.0.0.1:") + 10).split(' ').first().toUInt());
    QVERIFY(port != 0);
    // Two idle seconds: nothing changed since the start, no status line.
    QTest::qWait(2500);
    log += relay.readAll();
    QCOMPARE(log.count("status:"), 0);
    ::kill(pid_t(relay.processId()), SIGHUP);
    QVERIFY(logged("status: 0 clients"));
    QCOMPARE(relay.state(), QProcess::Running);
    // A poll that is still answered after the status line shows the signal did not stop the relay
    // from serving.
    QVERIFY(!pollFrom(QHostAddress::LocalHost, QHostAddress::LocalHost, port).isEmpty());
    // On Unix, terminate() sends SIGTERM, and the exit code 0 expected below means the relay
    // treats that as an orderly stop.
    relay.terminate();
    QVERIFY(relay.waitForFinished(20000));
    QCOMPARE(relay.exitCode(), 0);
}

// Without --bind the relay answers on IPv4 and, where the machine has it, IPv6.
void RelayProcessTest::listensOnIPv4AndIPv6ByDefault() {
    QProcess relay;
    relay.setProcessChannelMode(QProcess::MergedChannels);
    relay.start(QStringLiteral(OMENS_RELAY_EXE), {"--port", "0", "--status-interval", "0"});
    QByteArray log;
    QVERIFY(Harness::waitUntil(
        [&] {
            log += relay.readAll();
            return log.contains("listening on [::]:");
        },
        20000));
    // "[::]:" is 5 characters long, so the same parse as in hangUpLogsTheStatus yields the port of
    // the wildcard listener.
    const quint16 port = quint16(log.mid(log.indexOf("[::]:") + 5).split(' ').first().toUInt());
    // The IPv4 loopback poll has to be answered on the port that the log reported for [::].
    QVERIFY(!pollFrom(QHostAddress::LocalHost, QHostAddress::LocalHost, port).isEmpty());
    QUdpSocket probe;
    // The throwaway bind only tests whether an IPv6 loopback exists, so the IPv6 poll is required
    // only where it could succeed.
    if (probe.bind(QHostAddress::LocalHostIPv6, 0)) {
        probe.close();
        QVERIFY(
            !pollFrom(QHostAddress::LocalHostIPv6, QHostAddress::LocalHostIPv6, port).isEmpty());
    } else {
        qInfo("no IPv6 loopback on this machine: only IPv4 checked");
    }
    relay.terminate();
    QVERIFY(relay.waitForFinished(20000));
}

QTEST_MAIN(RelayProcessTest)
#include "tst_relayprocess.moc"
