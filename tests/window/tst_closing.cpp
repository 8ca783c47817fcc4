// Closing the window at any moment: a pause, a glide, the harvest wait or the victory
// announcement ends at once; the relay hears the goodbye last, the settings are written and an
// announced victory is counted once.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/awards.h"
#include "game/catalogue.h"
#include "game/inifile.h"
#include "recorders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

using namespace omens;

namespace {

const QString kYellowRedHome = QStringLiteral("1=69,2=70,3=71,4=72,9=89,10=90,11=91,12=92,");
const std::array<QString, 4> kNames{"Ann", "Bob", "Cy", "Dee"};

// The goodbye: the user line naming no room.
bool isGoodbye(const QByteArray &datagram) {
    return datagram.contains("<#>-1</#>");
}

// A window of the starting client (its victory is to be counted), its speech recorded, talking
// to a relay that only listens: a socket of the test that keeps every datagram.
struct Client {
    QTemporaryDir dir;
    QUdpSocket relay;
    QList<QByteArray> received;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::unique_ptr<TfrmChat> w;

    explicit Client(double timeScale) {
        relay.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&relay, &QUdpSocket::readyRead, [this] { drain(); });
        QFile settings(dir.filePath("Inifile.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Omens]\nNick=Ann\nNick1=Bob\nNick2=Cy\nNick3=Dee\nRelay=127.0.0.1:" +
                           QByteArray::number(relay.localPort()) + "\n");
        settings.close();
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(speech);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        w->setTimeScale(timeScale);
        w->state.bRivalry = true;
        w->state.iPlayers = 4;
        w->bAwardPending = true;
        w->show();
    }
    void drain() {
        while (relay.hasPendingDatagrams())
            received << relay.receiveDatagram().data();
    }
    bool polled() {
        return QTest::qWaitFor([&] { return !received.isEmpty(); }, 20000);
    }
    // Closes the window as its close button does, from the event loop, once `when` holds.
    void closeWhen(std::function<bool()> when) {
        auto *check = new QTimer(w.get());
        QObject::connect(check, &QTimer::timeout, w.get(), [this, check, when] {
            if (!when()) return;
            check->stop();
            w->close();
        });
        check->start(2);
    }
    // Empty when the goodbye reached the relay once and nothing came after it.
    QString goodbyeProblem() {
        if (!QTest::qWaitFor([&] { return !received.isEmpty() && isGoodbye(received.last()); },
                             20000))
            return QStringLiteral("no goodbye last");
        QTest::qWait(700); // more than two polls of a window that still ran
        drain();
        if (!isGoodbye(received.last())) return QStringLiteral("a datagram after the goodbye");
        if (std::count_if(received.begin(), received.end(), isGoodbye) != 1)
            return QStringLiteral("more than one goodbye");
        return {};
    }
    bool settingsWritten() const {
        IniFile ini(dir.filePath("Inifile.ini"));
        return ini.load() && ini.hasKey("Omens", "Width") && ini.hasKey("Omens", "Rivalry") &&
               ini.readString("Omens", "Nick2", {}) == QStringLiteral("Cy");
    }
    AwardCounts awards() const { return readAwards(dir.filePath("Awards.ini"), kNames); }
    bool said(const QString &phrase) const { return speech->entries().contains(phrase); }
};

} // namespace

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void waitEndsAtOnce_data();
    void waitEndsAtOnce();
    void victoryIsCountedOnce_data();
    void victoryIsCountedOnce();
    void winningGlidesEndAndCountTheVictory();
};

void ClosingTest::waitEndsAtOnce_data() {
    QTest::addColumn<QString>("wait");
    QTest::newRow("pause") << "pause";
    QTest::newRow("glide") << "glide";
    QTest::newRow("harvest wait") << "harvest";
}

void ClosingTest::waitEndsAtOnce() {
    QFETCH(QString, wait);
    // Every wait is made far longer than the test may take; closing must end it.
    Client c(100);
    QVERIFY(c.polled());
    c.closeWhen([] { return true; });
    QElapsedTimer clock;
    clock.start();
    ImageControl *piece = c.w->imgBall[0];
    if (wait == "pause") {
        c.w->Delay(10);
    } else if (wait == "glide") {
        c.w->Animate(piece, 0, 0, 600, 120);
    } else {
        c.w->Harvest();
    }
    const qint64 took = clock.elapsed();
    QVERIFY2(c.w->closing(), "the wait ended before the window closed");
    QVERIFY2(took < 60000, qPrintable(QString::number(took)));
    QVERIFY(!c.w->tmrChat->isActive());
    QVERIFY(!c.w->tmrAnimate->isActive());
    if (wait == "glide") {
        QCOMPARE(piece->pos(), QPoint(600, 120));
        QVERIFY(c.w->iStep <= c.w->iStepBase); // set down, not run to its end
        QVERIFY(piece->draggable());
    }
    if (wait == "harvest") {
        // What follows the wait (the dealt cards shown) no longer runs: the backs stay.
        QCOMPARE(c.w->imgCard[0]->tag(), kCardBack);
        // The seat the harvest borrowed is not kept: the player comes back at Yellow.
        IniFile ini(c.dir.filePath("Inifile.ini"));
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger("Omens", "Icon", -1), 0);
    }
    const QString problem = c.goodbyeProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(c.settingsWritten());
}

void ClosingTest::victoryIsCountedOnce_data() {
    QTest::addColumn<int>("moment");
    QTest::newRow("before the fanfare") << 0;
    QTest::newRow("after the congratulations, before the award") << 1;
    QTest::newRow("after the award") << 2;
}

void ClosingTest::victoryIsCountedOnce() {
    QFETCH(int, moment);
    Client c(0.2);
    QVERIFY(c.polled());
    TfrmChat *w = c.w.get();
    w->hands[32] = 5; // the pieces are set down at once: the announcement starts at once
    c.closeWhen([w, moment] {
        switch (moment) {
        case 0:
            return true;
        case 1:
            return w->lblCaption->text().contains(QStringLiteral("decorated"));
        default:
            return w->btnPlayer[0]->text() == QStringLiteral("V=1 B=4");
        }
    });
    w->PlaceBalls(kYellowRedHome + QStringLiteral("5=83,6=84,13=103,14=104,"));
    QVERIFY(w->closing());
    // The announcement stopped where the window closed: its last words and coins never came.
    QTest::qWait(200);
    QVERIFY(!c.said("And 4 bonus coins for completing the temple quickly."));
    QVERIFY(w->imgCard[1]->tag() != 30);
    QVERIFY(!w->bAwardPending);
    const AwardCounts awards = c.awards();
    QCOMPARE(awards.victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    QCOMPARE(awards.bonus, (std::array<int, 6>{4, 0, 4, 0, 4, 0}));
    // A second close, as a signal after the close button, changes nothing.
    w->close();
    const QString problem = c.goodbyeProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(c.awards().victory, awards.victory);
    QVERIFY(c.settingsWritten());
}

void ClosingTest::winningGlidesEndAndCountTheVictory() {
    Client c(1);
    QVERIFY(c.polled());
    c.w->hands[32] = -1; // a game in progress: the pieces glide to their cells
    TfrmChat *w = c.w.get();
    c.closeWhen([w] { return w->tmrAnimate->isActive(); });
    w->PlaceBalls(kYellowRedHome);
    QVERIFY(w->closing());
    // Every piece lies on its cell; the victory was decided, not announced, and is counted.
    for (int k : {1, 2, 3, 4, 9, 10, 11, 12}) {
        int x = 0, y = 0;
        w->Location(x, y, w->balls[k]);
        QCOMPARE(w->imgBall[k - 1]->pos(), QPoint(x - 16, y - 16));
    }
    QTest::qWait(200);
    QVERIFY(!c.said("Congratulations Ann and Cy"));
    QCOMPARE(c.awards().victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    QCOMPARE(c.awards().bonus, (std::array<int, 6>{5, 0, 5, 0, 5, 0}));
    const QString problem = c.goodbyeProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(c.settingsWritten());
}

QTEST_MAIN(ClosingTest)
#include "tst_closing.moc"
