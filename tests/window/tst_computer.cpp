// Computer players chosen in the setup dialog: one window at Yellow, real omens-bot processes
// on a real relay, and what becomes of those processes in every way a game or a window ends.
#include "client/computerplayers.h"
#include "client/frmchatprop.h"
#include "game/awards.h"
#include "game/inifile.h"
#include "gamebot.h"
#include "net/headlessclient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace omens;
using namespace omens::test;

namespace {

const QString kPrograms = QFileInfo(QStringLiteral(OMENS_CLIENT_EXE)).absolutePath();

// The arguments a running process was started with.
QStringList commandLine(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList arguments = QString::fromLocal8Bit(file.readAll()).split(QChar(0));
    if (!arguments.isEmpty() && arguments.constLast().isEmpty()) arguments.removeLast();
    return arguments;
}

bool processGone(qint64 pid) {
    return pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

ClientOptions yellow(quint16 relayPort = 0) {
    ClientOptions options;
    options.names = {"Ann", "Bob", "Cy", "Dee"};
    options.tickMs = 60;
    options.deckSeed = 2026;
    options.relayPort = relayPort;
    return options;
}

// Yellow's window, whose computer players are this build's programs at a quick pace.
TfrmChat &yellowWithComputers(Harness &net, quint16 relayPort = 0) {
    TfrmChat &w = net.addClient(yellow(relayPort));
    w.computerPlayers->setProgramFolder(kPrograms);
    w.computerPlayers->pace = 30;
    return w;
}

// Opens the setup dialog, lets `choose` set it, and closes it (which applies it).
void setUp(TfrmChat &w, const std::function<void(TfrmChatProp &)> &choose) {
    QTest::mouseClick(w.btnSetup, Qt::LeftButton);
    QVERIFY(w.frmChatProp);
    choose(*w.frmChatProp);
    w.frmChatProp->close();
    QTRY_VERIFY(!w.frmChatProp);
}

// A port of 127.0.0.1 where nothing listens (just now).
quint16 freePort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

QString tablesDiff(const HeadlessClient &client, const TfrmChat &window) {
    QStringList diff;
    for (int k = 1; k <= 16; ++k)
        if (client.model.balls[size_t(k)] != window.balls[size_t(k)])
            diff << QStringLiteral("ball %1: %2 vs %3")
                        .arg(k)
                        .arg(client.model.balls[size_t(k)])
                        .arg(window.balls[size_t(k)]);
    for (int s = 1; s <= 43; ++s)
        if (client.model.hands[size_t(s)] != window.hands[size_t(s)])
            diff << QStringLiteral("slot %1: %2 vs %3")
                        .arg(s)
                        .arg(client.model.hands[size_t(s)])
                        .arg(window.hands[size_t(s)]);
    return diff.join(u'\n');
}

} // namespace

class ComputerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyPlayedSeatsCanBeMarked_data();
    void onlyPlayedSeatsCanBeMarked();
    void processesFollowTheMarks();
    void theLevelReachesThePlayers();
    void playsAGameAgainstThreeComputers();
    void aClientKilledTakesItsPlayersAlong();
    void ownRelayWhenNoneAnswers();
};

// With OMENS_COMPUTER_HELPER set this program is a client that starts a computer player for
// Blue, says its process id and waits to be killed.
void ComputerTest::initTestCase() {
    if (!qEnvironmentVariableIsSet("OMENS_COMPUTER_HELPER")) return;
    auto *players = new ComputerPlayers(qApp);
    players->setProgramFolder(kPrograms);
    ComputerPlayers::Wanted wanted;
    wanted[1] = ComputerPlayers::Player{
        QStringLiteral("Bob"),
        RelayAddress{QStringLiteral("127.0.0.1"),
                     quint16(qEnvironmentVariableIntValue("OMENS_COMPUTER_HELPER"))},
        50,
        1000,
        {}};
    players->update(wanted, true);
    std::printf("player %lld\n", players->processId(1));
    std::fflush(stdout);
    QTest::qWait(120000);
    std::_Exit(1); // never asked to end: the test gave up on us
}

void ComputerTest::onlyPlayedSeatsCanBeMarked_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QList<bool>>("enabled"); // Blue, Red, Green
    QTest::newRow("four") << 4 << QList<bool>{true, true, true};
    QTest::newRow("three: Yellow plays Red") << 3 << QList<bool>{true, false, true};
    QTest::newRow("two") << 2 << QList<bool>{true, false, false};
    QTest::newRow("solitaire") << 1 << QList<bool>{false, false, false};
}

void ComputerTest::onlyPlayedSeatsCanBeMarked() {
    QFETCH(int, players);
    QFETCH(QList<bool>, enabled);
    Harness net;
    TfrmChat &w = net.addClient(yellow(freePort()));
    QTest::mouseClick(w.btnSetup, Qt::LeftButton);
    TfrmChatProp *dialog = w.frmChatProp;
    QVERIFY(dialog);
    QVERIFY(!dialog->chkComputer[0]); // Yellow is the player's own seat
    for (int seat = 1; seat < 4; ++seat)
        dialog->chkComputer[size_t(seat)]->setChecked(true);
    dialog->trkPlayers->setValue(players);
    const GameSetup setup = dialog->chosenSetup();
    for (int seat = 1; seat < 4; ++seat) {
        QCOMPARE(dialog->chkComputer[size_t(seat)]->isEnabled(), enabled[seat - 1]);
        QCOMPARE(setup.computer[size_t(seat)], enabled[seat - 1]);
    }
    // Nothing is started while the dialog is open.
    QCOMPARE(w.computerPlayers->runningCount(), 0);
    // Beside its name box, and on no other control.
    for (int seat = 1; seat < 4; ++seat) {
        const QRect box = dialog->chkComputer[size_t(seat)]->geometry();
        for (QWidget *other :
             dialog->grpProperties->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (other != dialog->chkComputer[size_t(seat)] && other->isVisible())
                QVERIFY2(!box.intersects(other->geometry()),
                         qPrintable(other->objectName() + u' ' + QString::number(seat)));
    }
}

// Marks start players, names carry the mark only on the buttons, an unmarked seat's player
// ends, a player that dies is noticed, and closing the window ends the rest.
void ComputerTest::processesFollowTheMarks() {
    Harness net;
    QVERIFY(net.startRelay());
    TfrmChat &w = yellowWithComputers(net);
    QVERIFY(net.waitJoined(30000));

    setUp(w, [](TfrmChatProp &d) {
        d.chkComputer[1]->setChecked(true);
        d.chkComputer[3]->setChecked(true);
    });
    QVERIFY(w.computerPlayers->running(1));
    QVERIFY(!w.computerPlayers->running(2));
    QVERIFY(w.computerPlayers->running(3));
    QVERIFY2(net.waitUntil(
                 [&] {
                     const QByteArray &log = net.relay().readLog();
                     return log.contains("joined room 50 (Omens1, Bob)") &&
                            log.contains("joined room 50 (Omens3, Dee)");
                 },
                 30000),
             net.relay().log.constData());
    QCOMPARE(w.btnPlayer[1]->text(), QStringLiteral("Bob \u2699"));
    QCOMPARE(w.btnPlayerBoard[3]->text(), QStringLiteral("Dee \u2699"));
    QCOMPARE(w.btnPlayer[2]->text(), QStringLiteral("Cy"));
    // The names that travel are the plain ones.
    QVERIFY(net.submitted(0).contains(QStringLiteral("[name=1,Bob]")));
    QVERIFY(net.submitted(0).contains(QStringLiteral("[name=3,Dee]")));

    // Green unmarked: its player goes, Blue's stays.
    const qint64 green = w.computerPlayers->processId(3);
    const qint64 blue = w.computerPlayers->processId(1);
    setUp(w, [](TfrmChatProp &d) {
        QVERIFY(d.chkComputer[1]->isChecked());
        d.chkComputer[3]->setChecked(false);
    });
    QVERIFY(net.waitUntil([&] { return processGone(green); }, 10000));
    QCOMPARE(w.computerPlayers->processId(1), blue);
    QCOMPARE(w.btnPlayer[3]->text(), QStringLiteral("Dee"));
    QVERIFY2(
        net.waitUntil([&] { return net.relay().readLog().contains("left (Omens3, Dee"); }, 10000),
        net.relay().log.constData());

    // Blue's player dies: the mark goes and the player hears of it; nothing comes back by itself.
    ::kill(pid_t(blue), SIGKILL);
    QVERIFY(net.waitUntil([&] { return !w.computerPlayers->running(1); }, 10000));
    QVERIFY(!w.computerPlayers->marks[1]);
    QCOMPARE(w.btnPlayer[1]->text(), QStringLiteral("Bob"));
    QVERIFY(net.waitUntil([&] {
        return net.said(0).contains(QStringLiteral("The computer playing Bob has stopped."));
    }));
    QCOMPARE(net.said(0).count(QStringLiteral("The computer playing Bob has stopped.")), 1);
    QVERIFY(!net.said(0).contains(QStringLiteral("The computer playing Dee has stopped.")));

    // Red marked, then the window closes with its player running.
    setUp(w, [](TfrmChatProp &d) { d.chkComputer[2]->setChecked(true); });
    const qint64 red = w.computerPlayers->processId(2);
    QVERIFY(red > 0);
    w.close();
    QVERIFY(processGone(red));
    const ClientSettings kept = readClientSettings(net.baseDir(0) + "Inifile.ini");
    QCOMPARE(kept.computer, (std::array<bool, 4>{false, false, true, false}));
    QCOMPARE(kept.computerPace, 30);
}

// The level chosen in the setup is the level the computer players are started with; a new
// level restarts them with it, and the settings keep it.
void ComputerTest::theLevelReachesThePlayers() {
    Harness net;
    QVERIFY(net.startRelay());
    TfrmChat &w = yellowWithComputers(net);
    QVERIFY(net.waitJoined(30000));

    setUp(w, [](TfrmChatProp &d) {
        QCOMPARE(d.cmbLevel->currentData().toString(), QStringLiteral("normal"));
        d.chkComputer[1]->setChecked(true);
        d.chkComputer[2]->setChecked(true);
        d.cmbLevel->setCurrentIndex(d.cmbLevel->findData(QStringLiteral("easy")));
    });
    const qint64 blue = w.computerPlayers->processId(1);
    QVERIFY(blue > 0);
    // A process just started may not show its own command line yet (on a busy machine it is
    // still between fork and exec): it is read until it does.
    auto startedWith = [&](int seat) {
        QStringList arguments;
        net.waitUntil(
            [&] {
                arguments = commandLine(w.computerPlayers->processId(seat));
                return arguments.contains(QStringLiteral("--level"));
            },
            10000);
        return arguments;
    };
    for (int seat : {1, 2}) {
        const QStringList arguments = startedWith(seat);
        const qsizetype at = arguments.indexOf(QStringLiteral("--level"));
        QVERIFY2(at > 0 && arguments.value(at + 1) == QStringLiteral("easy"),
                 qPrintable(arguments.join(u' ')));
    }

    setUp(w, [](TfrmChatProp &d) {
        QCOMPARE(d.cmbLevel->currentData().toString(), QStringLiteral("easy"));
        d.cmbLevel->setCurrentIndex(d.cmbLevel->findData(QStringLiteral("hard")));
    });
    QVERIFY(net.waitUntil([&] { return processGone(blue); }, 10000));
    QVERIFY(w.computerPlayers->running(1));
    const QStringList arguments = startedWith(1);
    QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("--level")) + 1),
             QStringLiteral("hard"));

    w.close();
    QCOMPARE(readClientSettings(net.baseDir(0) + "Inifile.ini").computerLevel,
             QStringLiteral("hard"));
}

// One person at Yellow against three computer players, from Setup to the victory and back.
void ComputerTest::playsAGameAgainstThreeComputers() {
    // No relay answers on this port: the window starts one itself.
    const quint16 port = freePort();
    Harness net;
    TfrmChat &w = yellowWithComputers(net, port);
    setUp(w, [](TfrmChatProp &d) {
        QTest::mouseClick(d.btnPreset[0], Qt::LeftButton);
        for (int seat = 1; seat < 4; ++seat)
            d.chkComputer[size_t(seat)]->setChecked(true);
    });
    QVERIFY(net.waitUntil(
        [&] { return w.computerPlayers->runningCount() == 3 && w.relayConnection->heard(); },
        30000));
    const qint64 relayPid = w.computerPlayers->relayProcessId();
    QVERIFY(relayPid > 0);
    std::array<qint64, 4> bots{};
    for (int seat = 1; seat < 4; ++seat)
        bots[size_t(seat)] = w.computerPlayers->processId(seat);

    HeadlessOptions watching;
    watching.relay = RelayAddress{QStringLiteral("127.0.0.1"), port};
    watching.tickMs = 60;
    HeadlessClient watcher(watching);
    watcher.start();

    QTest::mouseClick(w.btnNewGame, Qt::LeftButton);
    QCOMPARE(w.hands[GameOn], 1);
    GameBot player(net, {0, -1, -1, -1}, {0, 1, 2, 3});
    const bool won = player.playSeatToVictory(0, 200);
    qInfo() << "Yellow's turns" << player.turns() << "chooser" << player.chooserUses();
    QVERIFY2(won, qPrintable(player.failure()));
    QVERIFY2(net.waitUntil([&] { return tablesDiff(watcher, w).isEmpty(); }, 30000),
             qPrintable(tablesDiff(watcher, w)));
    // No computer player gave up on the way.
    QCOMPARE(w.computerPlayers->runningCount(), 3);
    for (const QString &said : net.said(0))
        QVERIFY2(!said.startsWith(QStringLiteral("The computer playing")), qPrintable(said));

    const std::array<QString, 4> names{QStringLiteral("Ann"), QStringLiteral("Bob"),
                                       QStringLiteral("Cy"), QStringLiteral("Dee")};
    const AwardCounts awards = readAwards(net.baseDir(0) + "Awards.ini", names);
    QCOMPARE(awards.victory[4] + awards.victory[5], 1);

    // End Game ends the computer players, not the relay; closing the window ends the relay.
    QCOMPARE(w.btnNewGame->text(), QStringLiteral("End Game"));
    QTest::mouseClick(w.btnNewGame, Qt::LeftButton);
    QCOMPARE(w.computerPlayers->runningCount(), 0);
    QVERIFY(net.waitUntil(
        [&] {
            for (int seat = 1; seat < 4; ++seat)
                if (!processGone(bots[size_t(seat)])) return false;
            return true;
        },
        10000));
    QVERIFY(!processGone(relayPid));

    // The next New Game brings them back; closing the window in the middle of it ends them and
    // the relay.
    QTest::mouseClick(w.btnNewGame, Qt::LeftButton);
    QCOMPARE(w.computerPlayers->runningCount(), 3);
    for (int seat = 1; seat < 4; ++seat)
        bots[size_t(seat)] = w.computerPlayers->processId(seat);
    watcher.leave();
    w.close();
    QVERIFY(processGone(relayPid));
    for (int seat = 1; seat < 4; ++seat)
        QVERIFY(processGone(bots[size_t(seat)]));
}

// A client that dies without closing (a crash, SIGKILL) leaves no computer player behind.
void ComputerTest::aClientKilledTakesItsPlayersAlong() {
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMENS_COMPUTER_HELPER"), QString::number(freePort()));
    client.setProcessEnvironment(environment);
    client.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(client.waitForStarted(10000));
    qint64 player = 0;
    QVERIFY(Harness::waitUntil(
        [&] {
            const QByteArray line = client.readLine();
            if (line.startsWith("player ")) player = line.mid(7).trimmed().toLongLong();
            return player != 0 || client.state() == QProcess::NotRunning;
        },
        60000));
    QVERIFY(player > 0);
    QVERIFY(!processGone(player));
    client.kill();
    QVERIFY(client.waitForFinished(10000));
    QVERIFY(Harness::waitUntil([&] { return processGone(player); }, 10000));
}

// The client program's own relay: started when nothing answers at this machine's address,
// heard before the window would call the relay away, ended with the window. None when a relay
// answers there, when the relay is elsewhere, or when the window was not asked for one.
void ComputerTest::ownRelayWhenNoneAnswers() {
    Harness net;
    QVERIFY(net.startRelay());
    struct Case {
        const char *what;
        bool asked;
        RelayAddress relay;
        bool starts;
    };
    const Case cases[] = {
        {"nothing answers", true, {QStringLiteral("127.0.0.1"), freePort()}, true},
        {"by name", true, {QStringLiteral("localhost"), freePort()}, true},
        {"a relay answers", true, {QStringLiteral("127.0.0.1"), net.relay().port}, false},
        {"elsewhere", true, {QStringLiteral("192.0.2.1"), 5500}, false},
        {"not asked", false, {QStringLiteral("127.0.0.1"), freePort()}, false},
    };
    for (const Case &test : cases) {
        QTemporaryDir dir;
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(std::make_shared<RecordLog>());
        services.ownRelay = test.asked;
        auto w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        w->computerPlayers->setProgramFolder(kPrograms);
        w->setRelay(test.relay, false);
        QSignalSpy away(w.get(), &TfrmChat::relayReachableChanged);
        w->show();
        if (test.starts) {
            QVERIFY2(QTest::qWaitFor([&] { return w->relayConnection->heard(); }, 10000),
                     test.what);
            const qint64 relay = w->computerPlayers->relayProcessId();
            QVERIFY2(relay > 0, test.what);
            // Past the time the window would have called a silent relay away (once will do).
            if (&test == &cases[0]) QTest::qWait(RelayConnection::kSilentMs + 1000);
            QVERIFY2(away.isEmpty(), test.what);
            QVERIFY2(w->relayReachable(), test.what);
            w->close();
            QVERIFY2(processGone(relay), test.what);
        } else {
            QTest::qWait(1500);
            QCOMPARE(w->computerPlayers->relayProcessId(), 0);
            if (test.relay.port == net.relay().port)
                QVERIFY2(w->relayConnection->heard(), test.what);
            w->close();
        }
    }
}

QTEST_MAIN(ComputerTest)
#include "tst_computer.moc"
