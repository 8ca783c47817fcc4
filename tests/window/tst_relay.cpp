// The relay as the player meets it: any address in the settings, a relay that is away and comes
// back, one that starts later or restarts, and changing the relay while the game runs.
#include "client/chrome.h"
#include "client/frmchat.h"
#include "client/frmrelay.h"
#include "game/inifile.h"
#include "recorders.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <csignal>

using namespace omens;

namespace {

// The exact sentence spoken when the relay answers again after being away;
// awayAndBackShownAndSpokenOnce counts it to prove it is said once and only after the return.
const QString kBack = QStringLiteral("Connected to the relay again");

QString awayPhrase(const QString &address) {
    return QStringLiteral("Relay %1 cannot be reached").arg(address);
}

// Stands in for the system's resolver, so no name goes to the network: names under .invalid
// fail at once, the names in `known` are found, any other lookup never ends.
struct FakeDns {
    // Every host handed to the resolver, in call order. anyAddressInTheSettings expects it to stay
    // empty for literal addresses and to start with the configured name otherwise.
    QStringList asked;
    // Names listed here resolve to these addresses on the next turn of the event loop.
    QHash<QString, QList<QHostAddress>> known;
};

HostResolver resolverOf(const std::shared_ptr<FakeDns> &dns) {
    return [dns](const QString &host, QObject *context, HostLookupDone done) {
        dns->asked << host;
        // The .invalid test comes first, so a name in known that ends in .invalid still fails.
        if (host.endsWith(QLatin1String(".invalid")))
            QTimer::singleShot(0, context, [done] { done({}, QStringLiteral("Host not found")); });
        else if (dns->known.contains(host))
            QTimer::singleShot(0, context, [done, a = dns->known.value(host)] { done(a, {}); });
    };
}

// Builds a chat window in a fresh temporary directory whose Inifile.ini holds only the given Relay
// line, with speech recorded and name lookups faked. The default members (dir, speech, dns) are
// initialised before this body uses them. Members are destroyed in reverse order, so spy and w go
// before the directory is removed.
struct RelayClient {
    explicit RelayClient(const QByteArray &relay, int tickMs = 50) {
        QFile settings(dir.filePath(QStringLiteral("Inifile.ini")));
        // The file must exist before the window is built, because the window reads its settings
        // from dir.path() during construction; if it cannot be opened, no settings file is
        // written.
        if (settings.open(QIODevice::WriteOnly)) settings.write("[Omens]\nRelay=" + relay + '\n');
        settings.close();
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(speech);
        services.resolveHost = resolverOf(dns);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        // A shorter tick means faster polling: at 20 ms, the 1500 ms wait in
        // anyAddressInTheSettings spans about 75 ticks.
        w->tmrChat->setInterval(tickMs);
        // The spy is attached only after construction, so a relayReachableChanged emitted inside
        // the constructor is not recorded and changes() starts with the first later change.
        spy = std::make_unique<QSignalSpy>(w.get(), &TfrmChat::relayReachableChanged);
        w->show();
        // A window that never appears only warns here; the visibility checks that follow then fail
        // instead.
        if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the window was never shown");
    }
    // Counts exact matches among all recorded speech, so a sentence that merely contains the
    // phrase is not counted.
    int said(const QString &phrase) const { return speech->allEntries().count(phrase); }
    // The bool carried by each relayReachableChanged, oldest first; going away and coming back
    // yields {false, true}.
    QList<bool> changes() const {
        QList<bool> list;
        for (const QList<QVariant> &args : *spy)
            list << args.at(0).toBool();
        return list;
    }

    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::shared_ptr<FakeDns> dns = std::make_shared<FakeDns>();
    std::unique_ptr<TfrmChat> w;
    std::unique_ptr<QSignalSpy> spy;
};

// A UDP port of 127.0.0.1 that nothing listens on (for now).
quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// omens-relay on a given port of 127.0.0.1.
struct Relay {
    // Stopping in the destructor ends the child process even when a failed QVERIFY returns from
    // the test early.
    ~Relay() { stop(); }
    // Merging the channels lets log see stderr as well as stdout. The result is true only if the
    // process starts within 10 s and then prints "listening on" within 30 s.
    bool start(quint16 port) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(OMENS_RELAY_EXE), {"--port", QString::number(port), "--bind",
                                                        "127.0.0.1", "--status-interval", "0"});
        return process.waitForStarted(10000) && logged("listening on");
    }
    // Reads output every 50 ms, appending it to log, until text occurs count times or 30 s pass.
    // Because log keeps everything read so far, a later call still finds text that was printed
    // earlier.
    bool logged(const char *text, int count = 1) {
        QDeadlineTimer deadline(30000);
        while (log.count(text) < count && !deadline.hasExpired()) {
            QTest::qWait(50);
            log += process.readAll();
        }
        return log.count(text) >= count;
    }
    // Returns at once when the process is not running, so the destructor's call after an explicit
    // stop() does nothing. Otherwise it sends SIGTERM, waits up to 20 s for exit, and drains the
    // last output into log.
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(20000);
        log += process.readAll();
    }
    QProcess process;
    QByteArray log;
};

} // namespace

class RelayTest : public QObject {
    Q_OBJECT
private slots:
    void anyAddressInTheSettings_data();
    void anyAddressInTheSettings();
    void awayAndBackShownAndSpokenOnce();
    void reachesARelayStartedLaterAndRestarted();
    void relayWindowSwitchesOrRefuses();
};

void RelayTest::anyAddressInTheSettings_data() {
    QTest::addColumn<QByteArray>("relay");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("lookup");
    QTest::addColumn<bool>("awayAtOnce");
    // A lookup that never ends; the relay counts as away only after its silence.
    QTest::newRow("name") << QByteArray("relay.example.org") << "relay.example.org" << 5500 << true
                          << false;
    // The fake resolver fails .invalid names on the next event-loop turn, so the relay is reported
    // away at once.
    QTest::newRow("name that fails")
        << QByteArray("no-such-host.invalid") << "no-such-host.invalid" << 5500 << true << true;
    // Brackets are stripped and the port after them is kept; a literal address needs no lookup.
    QTest::newRow("ipv6 with port") << QByteArray("[::1]:5599") << "::1" << 5599 << false << false;
    QTest::newRow("bare ipv6") << QByteArray("::1") << "::1" << 5500 << false << false;
    // Refused: the default relay instead.
    QTest::newRow("port too high")
        << QByteArray("h:99999") << "127.0.0.1" << 5500 << false << false;
    // An empty host is refused even though the port is valid.
    QTest::newRow("no host") << QByteArray(":5500") << "127.0.0.1" << 5500 << false << false;
    QTest::newRow("junk") << QByteArray("relay example/org") << "127.0.0.1" << 5500 << false
                          << false;
}

void RelayTest::anyAddressInTheSettings() {
    QFETCH(QByteArray, relay);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, lookup);
    QFETCH(bool, awayAtOnce);
    // A 20 ms tick lets many polls fit into the 1.5 s wait below.
    RelayClient c(relay, 20);
    QCOMPARE(c.w->state.sRelayHost, host);
    QCOMPARE(int(c.w->state.iRelayPort), port);
    // Ticks run on sockets that are unconnected, looking up or refused.
    QTest::qWait(1500);
    // A lookup happens exactly for the rows that expect one, and the first host asked is the
    // configured name.
    QCOMPARE(c.dns->asked.isEmpty(), !lookup);
    if (lookup) QCOMPARE(c.dns->asked.first(), host);
    // Built with display() so the expected sentence uses the client's own address formatting.
    const QString away = awayPhrase(RelayAddress{host, quint16(port)}.display());
    if (awayAtOnce) {
        QVERIFY(c.w->lblRelay->isVisible());
        QVERIFY(c.w->lblRelay->away());
        QVERIFY(c.w->pnlWeb->alert());
        // QTRY because the speech may be recorded after the badge is already shown.
        QTRY_COMPARE(c.said(away), 1);
        // Exactly one change: the drop to unreachable, with no earlier true recorded.
        QCOMPARE(c.changes(), QList<bool>{false});
    } else if (!host.contains(u':')) {
        // (Whether ::1 can be reached at all depends on the machine.)
        QVERIFY(c.w->lblRelay->isHidden());
        // After 1.5 s the relay still counts as reachable, both for a lookup that never ends and
        // for a loopback port where nothing answers; being away needs a longer silence.
        QVERIFY(c.w->relayReachable());
        QCOMPARE(c.said(away), 0);
    }
    c.w->close();
}

void RelayTest::awayAndBackShownAndSpokenOnce() {
    // Answers every poll with the relay's keep-alive line.
    QUdpSocket relay;
    QVERIFY(relay.bind(QHostAddress::LocalHost, 0));
    const quint16 port = relay.localPort();
    // A port is appended only when it differs from the last one recorded, so a size of 1 at the
    // end means every poll came from a single client port.
    QList<int> clientPorts; // where the polls come from, in order
    QObject::connect(&relay, &QUdpSocket::readyRead, &relay, [&relay, &clientPorts] {
        while (relay.hasPendingDatagrams()) {
            const QNetworkDatagram d = relay.receiveDatagram();
            if (clientPorts.isEmpty() || clientPorts.last() != d.senderPort())
                clientPorts << d.senderPort();
            relay.writeDatagram("\n", d.senderAddress(), quint16(d.senderPort()));
        }
    });
    RelayClient c("127.0.0.1:" + QByteArray::number(port));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    // Waits until the client has heard the keep-alive before taking the relay away.
    QTRY_VERIFY_WITH_TIMEOUT(c.w->relayConnection->heard(), 20000);
    QVERIFY(c.w->lblRelay->isHidden());

    // Closing the socket leaves the client's polls unanswered, which after enough silence must
    // raise the badge.
    relay.close();
    QTRY_VERIFY_WITH_TIMEOUT(c.w->lblRelay->isVisible(), 30000);
    QVERIFY(c.w->lblRelay->away());
    QCOMPARE(c.w->lblRelay->address(), address);
    QVERIFY(c.w->pnlWeb->alert());
    QVERIFY(!c.w->relayReachable());
    QTRY_COMPARE(c.said(awayPhrase(address)), 1);
    // The badge lies on the strip, clear of every button and the room selector.
    const QRect badge = c.w->lblRelay->geometry();
    // Only direct children of pnlWeb are compared, and labels are excluded, so only the strip's
    // buttons and the room selector must stay clear of the badge.
    QVERIFY(c.w->pnlWeb->rect().contains(badge));
    QVERIFY(badge.width() >= c.w->lblRelay->minimumSizeHint().width());
    for (QWidget *control : c.w->pnlWeb->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != c.w->lblRelay && control->isVisible() && !qobject_cast<QLabel *>(control))
            QVERIFY2(!control->geometry().intersects(badge), qPrintable(control->objectName()));
    // Staying away says nothing more.
    QTest::qWait(3000);
    // A 3 s wait with the relay still away must add no second warning.
    QCOMPARE(c.said(awayPhrase(address)), 1);

    // Rebinding the very port the client stored brings the relay back without any change on the
    // client's side.
    QVERIFY(relay.bind(QHostAddress::LocalHost, port));
    QTRY_VERIFY_WITH_TIMEOUT(c.w->relayReachable(), 30000);
    QVERIFY(c.w->lblRelay->isVisible());
    QVERIFY(!c.w->lblRelay->away());
    QVERIFY(!c.w->pnlWeb->alert());
    QTRY_COMPARE(c.said(kBack), 1);
    // Exactly one drop and one return across the whole cycle.
    QCOMPARE(c.changes(), (QList<bool>{false, true}));
    // The sockets made anew while it was away kept the port the relay knows the client by.
    QCOMPARE(clientPorts.size(), 1);
    // The good news goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(c.w->lblRelay->isHidden(), 30000);
    QCOMPARE(c.said(awayPhrase(address)), 1);
    QCOMPARE(c.said(kBack), 1);
    c.w->close();
}

void RelayTest::reachesARelayStartedLaterAndRestarted() {
    // Nothing listens on this port until a Relay is started on it.
    const quint16 port = freePort();
    RelayClient c("127.0.0.1:" + QByteArray::number(port), 100);
    // With no relay at the port yet, the client must first report it away.
    QTRY_VERIFY_WITH_TIMEOUT(!c.w->relayReachable(), 30000);

    Relay relay;
    QVERIFY(relay.start(port));
    // The client finds the relay and the relay hears who it is, with no one's help.
    QVERIFY2(relay.logged("joined room 50"), relay.log.constData());
    QTRY_VERIFY_WITH_TIMEOUT(c.w->relayReachable(), 30000);

    // stop() waits for the process to exit, so the port is free before the second relay binds it.
    relay.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!c.w->relayReachable(), 30000);
    Relay again;
    QVERIFY(again.start(port));
    QVERIFY2(again.logged("joined room 50"), again.log.constData());
    QTRY_VERIFY_WITH_TIMEOUT(c.w->relayReachable(), 30000);
    // Four transitions in order: away, found, away after the stop, found after the restart.
    QCOMPARE(c.changes(), (QList<bool>{false, true, false, true}));
    c.w->close();
}

void RelayTest::relayWindowSwitchesOrRefuses() {
    Relay first, second;
    const quint16 firstPort = freePort();
    QVERIFY(first.start(firstPort));
    const quint16 secondPort = freePort();
    QVERIFY(second.start(secondPort));
    // Both relays are running before the client starts; it joins only the first.
    RelayClient c("127.0.0.1:" + QByteArray::number(firstPort));
    QVERIFY2(first.logged("joined room 50"), first.log.constData());

    // Opens the relay window, which is then held in frmRelay.
    c.w->mnuRelayClick();
    TfrmRelay *window = c.w->frmRelay;
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->edtRelay->text(), QStringLiteral("127.0.0.1:%1").arg(firstPort));
    // QTRY because the state line changes only once the connection is confirmed.
    QTRY_COMPARE(window->lblState->text(),
                 QStringLiteral("Connected to 127.0.0.1:%1.").arg(firstPort));

    // Refused: said, shown in the window, and the old relay stays.
    window->edtRelay->setText(QStringLiteral("h:99999"));
    // Return in the edit box submits the address just as the Connect button does.
    QTest::keyClick(window->edtRelay, Qt::Key_Return);
    QTRY_COMPARE(c.said(QStringLiteral("That is not a relay address")), 1);
    // 99999 lies above 65535, so the explanation must name the allowed port range.
    QVERIFY2(window->lblState->text().contains(QLatin1String("1 to 65535")),
             qPrintable(window->lblState->text()));
    // Both the stored setting and the live connection keep the first relay after the refusal.
    QCOMPARE(int(c.w->state.iRelayPort), int(firstPort));
    QCOMPARE(c.w->relayConnection->address().port, firstPort);

    window->edtRelay->setText(QStringLiteral("127.0.0.1:%1").arg(secondPort));
    QTest::mouseClick(window->btnConnect, Qt::LeftButton);
    QVERIFY2(second.logged("joined room 50"), second.log.constData());
    QTRY_COMPARE(window->lblState->text(),
                 QStringLiteral("Connected to 127.0.0.1:%1.").arg(secondPort));
    // Switching to a working relay must not raise the away badge.
    QVERIFY(c.w->lblRelay->isHidden());

    c.w->close();
    // The settings file is read after the window closes and must hold the second relay's address.
    IniFile ini(c.dir.filePath(QStringLiteral("Inifile.ini")));
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Omens", "Relay", {}), QStringLiteral("127.0.0.1:%1").arg(secondPort));
}

QTEST_MAIN(RelayTest)
#include "tst_relay.moc"
