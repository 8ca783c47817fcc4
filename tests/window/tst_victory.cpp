// The victory check on one client: temples, the announcement, the coins and the awards file.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "game/awards.h"
#include "recorders.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace omens;

namespace {

// Pairs of ball=position in the form PlaceBalls takes (the secondPayload test reads "5=20," back
// as balls[5] == 20); each string keeps its trailing comma so that everybodyTogether can join the
// two.
const QString kYellowRedHome = QStringLiteral("1=69,2=70,3=71,4=72,9=89,10=90,11=91,12=92,");
const QString kBlueGreenHome = QStringLiteral("5=79,6=80,7=81,8=82,13=99,14=100,15=101,16=102,");

// One chat window in a temporary folder of its own, with its speech recorded into a shared log
// that the tests read back. Members are destroyed in reverse order, so the window goes before its
// folder is removed.
struct Client {
    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::unique_ptr<TfrmChat> w;
    // names must hold at least four comma-separated entries, since n[0] to n[3] are indexed
    // unchecked. The settings file is written before the window is built from that folder; if it
    // cannot be opened, the window starts without it.
    Client(bool rivalry, int players, QByteArray names = "Ann,Bob,Cy,Dee") {
        QFile settings(dir.filePath("Inifile.ini"));
        if (settings.open(QIODevice::WriteOnly)) {
            const QList<QByteArray> n = names.split(',');
            settings.write("[Omens]\nNick=" + n[0] + "\nNick1=" + n[1] + "\nNick2=" + n[2] +
                           "\nNick3=" + n[3] + "\n");
            settings.close();
        }
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(speech);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        w->setTimeScale(0.01);
        w->state.bRivalry = rivalry;
        w->state.iPlayers = players;
        // Set so that a test can see it cleared once awards are saved, and still set when they are
        // not saved.
        w->bAwardPending = true;
        w->show();
    }
    // Counts the cards whose tag equals picture; four bonus coins show as four cards tagged 30.
    int coinsShown(int picture) const {
        int n = 0;
        for (ImageControl *card : w->imgCard)
            n += card->tag() == picture;
        return n;
    }
    // Polls the speech log for up to 3000 ms for an entry equal to the whole phrase; false on
    // timeout, so the QVERIFY fails.
    bool said(const QString &phrase) const {
        return QTest::qWaitFor([&] { return speech->entries().contains(phrase); }, 3000);
    }
};

} // namespace

class VictoryTest : public QObject {
    Q_OBJECT
private slots:
    void rivalryWinWithBonusFromTheLanes();
    void bonusIsCappedAtFive();
    void completedTempleOffersHelp();
    void everybodyTogether();
    void defaultNamesLeaveTheAwardsAlone();
    void secondPayloadStartsNoSecondAnnouncement();
};

// In a rivalry game, the ones and threes (Ann and Cy) win. Each name's position in the awards
// arrays, and the fifth element, gets 1 victory and 4 bonus coins.
void VictoryTest::rivalryWinWithBonusFromTheLanes() {
    Client c(true, 4);
    c.w->PlaceBalls(kYellowRedHome + QStringLiteral("5=83,6=84,13=103,14=104,"));
    QVERIFY(c.said("Congratulations Ann and Cy"));
    QVERIFY(c.said("In addition to receiving the Gods grace, Ann and Cy are each awarded a "
                   "victory coin."));
    QVERIFY(c.said("And 4 bonus coins for completing the temple quickly."));
    QCOMPARE(c.w->lblCaption->text(), QStringLiteral("Ann and Cy are decorated Heroes"));
    QCOMPARE(c.w->imgCard[0]->tag(), 29);
    QCOMPARE(c.coinsShown(30), 4);
    QCOMPARE(c.w->imgCard[5]->tag(), 31);
    QVERIFY(!c.w->btnNewGame->isHidden());
    QCOMPARE(c.w->btnPlayer[0]->text(), QStringLiteral("V=1 B=4"));
    QCOMPARE(c.w->btnPlayer[1]->text(), QStringLiteral("V=0 B=0"));
    QCOMPARE(c.w->btnPlayerBoard[2]->text(), QStringLiteral("V=1 B=4"));
    QVERIFY(!c.w->bAwardPending);
    const AwardCounts saved = readAwards(c.dir.filePath("Awards.ini"), {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(saved.victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
    QCOMPARE(saved.bonus, (std::array<int, 6>{4, 0, 4, 0, 4, 0}));
    QCOMPARE(c.w->fanfareCount, 0); // no fanfare file beside this test client
}

// Only blue and green balls are placed here, and the bonus is 5, one more than in the test above.
void VictoryTest::bonusIsCappedAtFive() {
    Client c(true, 4);
    c.w->PlaceBalls(kBlueGreenHome);
    QVERIFY(c.said("Congratulations Bob and Dee"));
    QVERIFY(c.said("And 5 bonus coins for completing the temple quickly."));
    QCOMPARE(c.coinsShown(30), 5);
}

// Without rivalry, a finished pair ends nothing. Seats 0 and 2 are marked home, and speech must
// not be left blocked.
void VictoryTest::completedTempleOffersHelp() {
    Client c(false, 4);
    c.w->PlaceBalls(kYellowRedHome);
    QVERIFY(c.said("Ann will now help move the remaining columns."));
    QVERIFY(c.said("Cy will now help move the remaining columns."));
    QCOMPARE(c.w->bHome, (std::array<bool, 4>{true, false, true, false}));
    QVERIFY(!c.w->bBlockSpeak);
    // In rivalry the partner is named, as said.
    Client r(true, 4);
    r.w->PlaceBalls(QStringLiteral("5=79,6=80,7=81,8=82,"));
    QVERIFY(r.said("Bob will now help move Dees remaining columns."));
}

void VictoryTest::everybodyTogether() {
    Client c(false, 4);
    // Set before the balls are placed; the bonus then announced is 3.
    c.w->hands[40] = 3;
    c.w->PlaceBalls(kYellowRedHome + kBlueGreenHome);
    QVERIFY(c.said("Congratulations You"));
    QCOMPARE(c.w->lblCaption->text(), QStringLiteral("You are decorated Heroes"));
    QVERIFY(c.said("And 3 bonus coins for completing the temple quickly."));
}

// Default colour names still get the announcement, but no Awards.ini is written and the award
// stays pending.
void VictoryTest::defaultNamesLeaveTheAwardsAlone() {
    Client c(true, 4, "Yellow,Blue,Red,Green");
    c.w->PlaceBalls(kYellowRedHome);
    QVERIFY(c.said("Congratulations Yellow and Red"));
    QVERIFY(!QFile::exists(c.dir.filePath("Awards.ini")));
    QVERIFY(c.w->bAwardPending);
}

void VictoryTest::secondPayloadStartsNoSecondAnnouncement() {
    Client c(true, 4);
    // A slower scale than Client's 0.01, so the 1 ms poll can act between the caption and the
    // first coin.
    c.w->setTimeScale(0.1);
    // A payload lands while the announcement runs: after the congratulation, before the coin.
    bool landed = false, beforeTheCoin = false;
    QTimer poll;
    poll.setInterval(1);
    // Runs its body only once, guarded by landed. It notes whether the first card lacks tag 29
    // yet, then places a second payload mid-announcement.
    QObject::connect(&poll, &QTimer::timeout, c.w.get(), [&] {
        if (landed || !c.w->lblCaption->text().endsWith(QStringLiteral("decorated Heroes"))) return;
        landed = true;
        beforeTheCoin = c.w->imgCard[0]->tag() != 29;
        c.w->PlaceBalls(QStringLiteral("5=20,"));
    });
    poll.start();
    c.w->PlaceBalls(kYellowRedHome);
    QVERIFY(landed);
    QVERIFY(beforeTheCoin);
    // The second payload is still applied, though it starts no announcement.
    QCOMPARE(c.w->balls[5], 20);
    QVERIFY(c.said("And 5 bonus coins for completing the temple quickly."));
    QTest::qWait(300); // time for a second announcement to be heard, were there one
    const QStringList said = c.speech->entries();
    QCOMPARE(said.count("Congratulations Ann and Cy"), 1);
    QCOMPARE(said.count("And 5 bonus coins for completing the temple quickly."), 1);
    // Awards are saved once; a second announcement would have counted a second victory.
    const AwardCounts saved = readAwards(c.dir.filePath("Awards.ini"), {"Ann", "Bob", "Cy", "Dee"});
    QCOMPARE(saved.victory, (std::array<int, 6>{1, 0, 1, 0, 1, 0}));
}

QTEST_MAIN(VictoryTest)
#include "tst_victory.moc"
