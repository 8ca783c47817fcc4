// The seat buttons on one client: choosing a seat, passing the turn, targets.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "queue.h"
#include "recorders.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

// A chat window in a fresh temporary directory with recorded speech. w is declared after dir, so
// it is destroyed before the directory is removed.
struct Client {
    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::unique_ptr<TfrmChat> w;
    Client() {
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(speech);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        // Shrinks the window's timed delays so that spoken results arrive within QTRY's default
        // wait.
        w->setTimeScale(0.02);
        w->show();
    }
    // The commands queued for sending, as strings; tests drop the queue first, so only what the
    // click produced remains.
    QStringList commands() const { return queuedCommands(w->link.queued()); }
};

} // namespace

class SeatsTest : public QObject {
    Q_OBJECT
private slots:
    void pickingASeatBeforeAGame();
    void passingTheTurn();
    void graceOfTheGodsIsAcknowledged_data();
    void graceOfTheGodsIsAcknowledged();
    void skipTargetIsAnySeat();
    void spectatorWatchesAHand();
    void boardButtonsMirrorTheStrip();
};

void SeatsTest::pickingASeatBeforeAGame() {
    Client c;
    c.w->PlaceBalls(QStringLiteral("4=30,"));
    // Seats are picked this way only while no game is on.
    c.w->state.bGameOn = false;
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton);
    QCOMPARE(c.w->state.iSeat, 2);
    QCOMPARE(c.w->state.iMySeat, 2);
    // The identifier uses the zero-based seat 2, while the speech names Player 3.
    QCOMPARE(c.w->state.sIdent, QStringLiteral("Omens2"));
    QCOMPARE(c.w->balls[4], 2); // the start position again
    QVERIFY(!c.w->state.bGameOn);
    QVERIFY(c.w->lblSelect->isHidden());
    QVERIFY(c.w->btnNewGame->isHidden());
    QVERIFY(c.w->btnPlayer[2]->font().bold());
    QVERIFY(!c.w->btnPlayerBoard[2]->icon().isNull());
    QVERIFY(c.w->btnPlayerBoard[0]->icon().isNull());
    QTRY_COMPARE(c.speech->entries(), QStringList({"Playing Player 3."}));
    // The board buttons act for their seat too.
    QTest::mouseClick(c.w->btnPlayerBoard[0], Qt::LeftButton);
    QCOMPARE(c.w->state.iSeat, 0);
    QVERIFY(!c.w->btnNewGame->isHidden());
}

void SeatsTest::passingTheTurn() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 1;
    c.w->PlaceCards(QStringLiteral("39=1,7=5,8=6,9=7,10=8,11=9,"));
    // Drops the commands that PlaceCards queued, so only the click's command is compared.
    c.w->link.dropQueued();
    QTest::mouseClick(c.w->btnPlayer[3], Qt::LeftButton);
    QCOMPARE(c.commands(), QStringList({"[cards=33=4,]"}));
    QCOMPARE(c.w->hands[33], 0); // announced once, then cleared here
    QTRY_VERIFY(c.speech->entries().contains("Your turn Player 4"));
    // Passing the turn leaves the player's own seat unchanged.
    QCOMPARE(c.w->state.iSeat, 1);
}

void SeatsTest::graceOfTheGodsIsAcknowledged_data() {
    QTest::addColumn<int>("card");
    QTest::newRow("Poseidon's Trident") << 22;
    QTest::newRow("Zeus' Strike") << 23;
}

void SeatsTest::graceOfTheGodsIsAcknowledged() {
    QFETCH(int, card);
    Client c;
    c.w->state.iSeat = 1;
    c.w->PlaceCards(QStringLiteral("39=1,31=%1,32=0,").arg(card));
    c.w->link.dropQueued();
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton);
    // The card goes out negated; for card 22 the command is "[cards=31=-22,32=0,]", and the same
    // card is shown on the discard pile.
    QCOMPARE(c.commands().first(), QStringLiteral("[cards=31=-%1,32=0,]").arg(card));
    QCOMPARE(c.w->hands[31], -card);
    QCOMPARE(c.w->imgDiscard->tag(), card);
}

void SeatsTest::skipTargetIsAnySeat() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 0;
    c.w->state.bDealer = true;
    c.w->PlaceCards(QStringLiteral("39=1,31=21,32=0,1=3,2=4,3=5,4=6,5=7,"));
    // With bSkip set, the next seat click picks a skip target instead of acting normally; the
    // click also clears the flag.
    c.w->bSkip = true;
    c.w->link.dropQueued();
    QTest::mouseClick(c.w->btnPlayer[0], Qt::LeftButton);
    QVERIFY(!c.w->bSkip);
    QCOMPARE(c.w->hands[38], 1);
    QCOMPARE(c.commands().first(), QStringLiteral("[cards=38=1,]"));
    QTRY_VERIFY(c.speech->entries().contains("Now, take another turn."));
    QVERIFY(c.speech->entries().contains("Player 1 must skip a turn."));
}

void SeatsTest::spectatorWatchesAHand() {
    Client c;
    // Seat 5 lies outside the four seat buttons. Clicking seat 2 only shows that seat's cards,
    // without taking the seat or sending anything.
    c.w->state.iSeat = 5;
    c.w->PlaceCards(QStringLiteral("39=1,13=11,14=12,"));
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton);
    QCOMPARE(c.w->iWatchSeat, 2);
    QCOMPARE(c.w->imgCard[0]->tag(), 11);
    QCOMPARE(c.w->imgCard[1]->tag(), 12);
    QCOMPARE(c.w->state.iSeat, 5);
    QVERIFY(c.commands().isEmpty());
}

void SeatsTest::boardButtonsMirrorTheStrip() {
    Client c;
    // Which seats' buttons are bold, on the strip and on the board.
    auto bold = [&](const std::array<QPushButton *, 4> &buttons) {
        QList<int> seats;
        for (int seat = 0; seat < 4; ++seat)
            if (buttons[size_t(seat)]->font().bold()) seats << seat;
        return seats;
    };
    // Before any seat is picked, no board button is bold.
    QCOMPARE(bold(c.w->btnPlayerBoard), QList<int>());
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton); // the own seat
    QCOMPARE(bold(c.w->btnPlayer), QList<int>({2}));
    QCOMPARE(bold(c.w->btnPlayerBoard), QList<int>({2}));
    c.w->PlaceCards(QStringLiteral("39=1,33=4,")); // Green's turn
    QCOMPARE(bold(c.w->btnPlayer), QList<int>({3}));
    QCOMPARE(bold(c.w->btnPlayerBoard), QList<int>({3}));
    QVERIFY(!c.w->btnPlayerBoard[3]->icon().isNull());
    QVERIFY(c.w->btnPlayerBoard[2]->icon().isNull());
    // A further placement moves the bold mark on the board buttons to seat 0.
    c.w->PlaceCards(QStringLiteral("33=1,"));
    QCOMPARE(bold(c.w->btnPlayerBoard), QList<int>({0}));
}

QTEST_MAIN(SeatsTest)
#include "tst_seats.moc"
