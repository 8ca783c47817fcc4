// Double-clicks on the discard pile, the hero cards and the skip card.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "queue.h"
#include "recorders.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

// Builds one seated window with its own folder and a speech recorder. Members are declared dir,
// speech, then w, so the window is destroyed before the folder and the recorder it uses. The
// placed string puts heroes 25 to 28 in slots 34 to 37 and sets slot 39 to 1, and dropQueued
// clears what that sent, so each test's commands() starts empty.
struct Client {
    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    std::unique_ptr<TfrmChat> w;
    explicit Client(int seat) {
        ClientServices services;
        services.speech = std::make_unique<RecordingSpeech>(speech);
        w = std::make_unique<TfrmChat>(dir.path(), std::move(services));
        w->setTimeScale(0.02);
        w->state.iSeat = seat;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->PlaceCards(QStringLiteral("34=25,35=26,36=27,37=28,39=1,"));
        w->link.dropQueued();
    }
    QStringList commands() const { return queuedCommands(w->link.queued()); }
};

} // namespace

class PlayCardsTest : public QObject {
    Q_OBJECT
private slots:
    void heroTakenAndTakenBack();
    void heroesOfOthers_data();
    void heroesOfOthers();
    void takenBackCardFillsTheFirstGap();
    void onlyThePlayerTakesBack();
    void liftingTheSkip();
    void forgeTakesBackTheOmen();
    void forgeRefusedWithoutAnOmen();
    void omenSixRaisesTheHandSize();
    void emptyPlaceOnlyRefills();
    void kissSendsToThePartner();
    void skippedSeatCannotPlay();
    void sendRoutineMakesRoom();
    void harvestReachesSeatsNobodyPlays();
    void exchangeRivals();
    void spectatorDoubleClicksDoNothing();
    void underworldBuriesTheRivalsCards();
};

// Seat 0 plays its own hero (25, slot 34) onto the discard: slot 31 takes the card and slot 32 the
// seat that laid it. Taking it back restores slot 34, empties 31, sets 32 to -1 and puts the hero
// image back at its old x.
void PlayCardsTest::heroTakenAndTakenBack() {
    Client c(0);
    const QPoint edge = c.w->imgHeroY->pos();
    QTest::mouseDClick(c.w->imgHeroY, Qt::LeftButton);
    QCOMPARE(c.w->hands[34], 0);
    QCOMPARE(c.w->hands[31], 25);
    QCOMPARE(c.w->hands[32], 0);
    QVERIFY(!c.w->imgHeroY->isVisible());
    QCOMPARE(c.commands(), QStringList({"[cards=34=0,]", "[cards=31=25,32=0,]"}));
    QTest::mouseDClick(c.w->imgDiscard, Qt::LeftButton);
    QCOMPARE(c.w->hands[34], 25);
    QCOMPARE(c.w->hands[31], 0);
    QCOMPARE(c.w->hands[32], -1);
    QVERIFY(c.w->imgHeroY->isVisible());
    QCOMPARE(c.w->imgHeroY->x(), edge.x());
}

// hero indexes images[] in the order Yellow, Blue, Red, Green, so it is also the offset of the
// hero's slot from 34. With four players only the own hero may be taken, and with two the
// partner's too. With three, Blue may take Green's but Yellow may not take Red's; alone, any hero
// may be taken.
void PlayCardsTest::heroesOfOthers_data() {
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("hero");
    QTest::addColumn<bool>("taken");
    QTest::newRow("someone else's") << 0 << 4 << 1 << false;
    QTest::newRow("partner's, four players") << 0 << 4 << 2 << false;
    QTest::newRow("partner's, two players") << 0 << 2 << 2 << true;
    QTest::newRow("Blue takes Green's with three") << 1 << 3 << 3 << true;
    QTest::newRow("Yellow takes Red's with three") << 0 << 3 << 2 << false;
    QTest::newRow("anyone's alone") << 0 << 1 << 3 << true;
}

void PlayCardsTest::heroesOfOthers() {
    QFETCH(int, seat);
    QFETCH(int, players);
    QFETCH(int, hero);
    QFETCH(bool, taken);
    Client c(seat);
    c.w->state.iPlayers = players;
    ImageControl *images[4] = {c.w->imgHeroY, c.w->imgHeroB, c.w->imgHeroR, c.w->imgHeroG};
    c.w->imgHeroYDblClick(images[hero]);
    QCOMPARE(c.w->hands[34 + hero], taken ? 0 : 25 + hero);
    if (!taken) {
        QVERIFY(c.commands().isEmpty());
        // A refusal queues nothing and is spoken with the owner's number, hero + 1, so hero 2
        // names Player 3.
        QTRY_VERIFY(c.speech->entries().contains(
            QStringLiteral("That Hero card belongs to Player %1").arg(hero + 1)));
    }
}

// Seat 1's places are slots 7 to 12 and slot 8 is empty, so the taken-back 9 fills slot 8, the
// first gap. The whole hand is resent with slot 12 as 0, and imgCard[1] shows place 2, which is
// slot 8.
void PlayCardsTest::takenBackCardFillsTheFirstGap() {
    Client c(1);
    c.w->PlaceCards(QStringLiteral("7=3,8=0,9=5,10=6,11=7,31=9,32=1,"));
    c.w->link.dropQueued();
    c.w->imgDiscardDblClick();
    QCOMPARE(c.commands(),
             QStringList({"[cards=7=3,8=9,9=5,10=6,11=7,12=0,]", "[cards=31=0,32=-1,]"}));
    QCOMPARE(c.w->imgCard[1]->tag(), 9);
}

// Slot 32 is 1, so the discard was laid by seat 1 and seat 0 may not take it back.
void PlayCardsTest::onlyThePlayerTakesBack() {
    Client c(0);
    c.w->PlaceCards(QStringLiteral("31=9,32=1,"));
    c.w->link.dropQueued();
    c.w->imgDiscardDblClick();
    QCOMPARE(c.w->hands[31], 9);
    QVERIFY(c.commands().isEmpty());
}

// Slot 38 holds the skipped seat plus one, so 38=3 skips seat 2. Only that seat's double-click
// lifts it, clearing slot 38 and leaving the discard 21 in place.
void PlayCardsTest::liftingTheSkip() {
    Client c(2);
    c.w->PlaceCards(QStringLiteral("31=21,32=0,"));
    c.w->PlaceCards(QStringLiteral("38=3,"));
    QVERIFY(c.w->imgSkip->isVisible());
    Client other(1);
    other.w->PlaceCards(QStringLiteral("38=3,"));
    other.w->imgSkipDblClick(); // not the one who must skip
    QCOMPARE(other.w->hands[38], 3);
    c.w->link.dropQueued();
    QTest::mouseDClick(c.w->imgSkip, Qt::LeftButton);
    QCOMPARE(c.w->hands[38], 0);
    QCOMPARE(c.w->hands[31], 21);
    QVERIFY(!c.w->imgSkip->isVisible());
    QCOMPARE(c.commands(), QStringList({"[cards=38=0,]"}));
}

// The Forge (20, place 2) played onto an omen on the discard (7) swaps them: 20 goes to slot 31
// with seat 0 in slot 32, and 7 returns to slot 2.
void PlayCardsTest::forgeTakesBackTheOmen() {
    Client c(0);
    c.w->state.bDealer = true; // refills come from its own deck, not by request
    c.w->deck.bShuffle = true;
    c.w->Shuffle();
    c.w->PlaceCards(QStringLiteral("1=3,2=20,3=4,4=5,5=6,31=7,32=1,"));
    QTest::mouseDClick(c.w->imgCard[1], Qt::LeftButton);
    QCOMPARE(c.w->hands[31], 20);
    QCOMPARE(c.w->hands[32], 0);
    QCOMPARE(c.w->hands[2], 7); // the Omen back into the Forge's place
    QCOMPARE(c.w->imgCard[1]->tag(), 7);
    QTRY_VERIFY(c.speech->entries().contains("Take another turn."));
}

// Discard 11 does not accept the Forge, so nothing moves and nothing is queued; only the spoken
// refusal follows.
void PlayCardsTest::forgeRefusedWithoutAnOmen() {
    Client c(0);
    c.w->PlaceCards(QStringLiteral("1=3,2=20,31=11,32=1,"));
    c.w->link.dropQueued();
    QTest::mouseDClick(c.w->imgCard[1], Qt::LeftButton);
    QCOMPARE(c.w->hands[2], 20);
    QCOMPARE(c.w->hands[31], 11);
    QVERIFY(c.commands().isEmpty());
    QTRY_VERIFY(
        c.speech->entries().contains("Hephaestus forge can only be played on a omen card."));
}

// Playing 6 from place 1 (slot 7) raises handSize to 6 and records 6 in iDiscard[1]. Playing the
// next card, 9, brings it back to 5.
void PlayCardsTest::omenSixRaisesTheHandSize() {
    Client c(1);
    c.w->PlaceCards(QStringLiteral("7=6,8=2,9=3,10=4,11=5,"));
    QCOMPARE(c.w->handSize(), 5);
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->handSize(), 6);
    QCOMPARE(c.w->iDiscard[1], 6);
    c.w->PlaceCards(QStringLiteral("7=9,"));
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->handSize(), 5);
}

// Seat 2's fifth place is slot 6*2+5 = 17. Double-clicking it while empty only queues
// "[request=2]" and puts nothing on the discard.
void PlayCardsTest::emptyPlaceOnlyRefills() {
    Client c(2);
    c.w->PlaceCards(QStringLiteral("13=4,14=5,15=6,16=7,17=0,"));
    c.w->link.dropQueued();
    QTest::mouseDClick(c.w->imgCard[4], Qt::LeftButton);
    QCOMPARE(c.commands(), QStringList({"[request=2]"}));
    QCOMPARE(c.w->hands[31], 0);
}

// Card 14 played by seat 0 queues "[mode=2,36]", sets iMode to 38 and turns the panel red for its
// partner.
void PlayCardsTest::kissSendsToThePartner() {
    Client c(0);
    c.w->PlaceCards(QStringLiteral("1=14,2=2,3=3,4=4,5=5,"));
    c.w->link.dropQueued();
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QVERIFY(c.commands().contains("[mode=2,36]"));
    QCOMPARE(c.w->iMode, 38);
    QCOMPARE(c.w->imgDouble->tag(), 34);
    QCOMPARE(c.w->cardPanelColour(), QColor(Qt::red));
    // The next double-click sends a card to Red and ends the mode.
    QTest::mouseDClick(c.w->imgCard[1], Qt::LeftButton);
    // Red's sixth place is slot 6*2+6 = 18, so the card from place 2, value 2, lands there.
    QCOMPARE(c.w->hands[18], 2);
    QCOMPARE(c.w->iMode, 0);
    QVERIFY(!c.w->cardPanelColour().isValid());
    QTRY_VERIFY(
        c.speech->entries().contains("Wait for a card to be returned.  Then, take another turn."));
}

// With 38=2, seat 1 is skipped: its card 4 stays in slot 7 until imgSkipDblClick lifts the skip,
// and then the same double-click puts it on the discard.
void PlayCardsTest::skippedSeatCannotPlay() {
    Client c(1);
    c.w->PlaceCards(QStringLiteral("7=4,38=2,"));
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->hands[7], 4);
    QTRY_VERIFY(c.speech->entries().contains("Double click on the Heras spite card to remove it."));
    c.w->imgSkipDblClick();
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->hands[31], 4);
}

// imgPopUp is set by hand before menu item 1 sends place 2's card (8) to seat 1. Seat 1's last
// place, slot 12, is full, so its 9 first moves to the first gap, slot 10. Then 8 goes to slot 12
// and slot 2 is cleared, in that order of commands.
void PlayCardsTest::sendRoutineMakesRoom() {
    Client c(0);
    c.w->PlaceCards(QStringLiteral("1=3,2=8,7=1,8=2,9=3,12=9,"));
    c.w->link.dropQueued();
    c.w->imgPopUp = c.w->imgCard[1];
    c.w->mnuYellowClick(1);
    QCOMPARE(c.commands(), QStringList({"[cards=10=9,]", "[cards=12=8,]", "[cards=2=0,]"}));
    QCOMPARE(c.w->imgCard[1]->tag(), 0);
}

// Card 16 played by the dealer with two players switches this client to seat 4, whose slots are 25
// to 30. Its cards in slots 27 and 28 end in slots 18 and 24, the sixth places of seats 2 and 3,
// and then the seat goes back to 0.
void PlayCardsTest::harvestReachesSeatsNobodyPlays() {
    Client c(0);
    c.w->state.bDealer = true;
    c.w->state.iPlayers = 2;
    c.w->deck.bShuffle = true;
    c.w->Shuffle();
    c.w->PlaceCards(QStringLiteral("1=16,2=2,3=3,4=4,5=5,"));
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->state.iSeat, 4);
    QCOMPARE(c.w->imgDouble->tag(), 32); // handing out to Yellow first
    const int red = c.w->hands[27], green = c.w->hands[28];
    for (int place = 0; place < 4; ++place)
        QTest::mouseDClick(c.w->imgCard[place], Qt::LeftButton);
    QCOMPARE(c.w->hands[18], red);
    QCOMPARE(c.w->hands[24], green);
    QCOMPARE(c.w->state.iSeat, 0);
    // Said last; four clicks in a row outrun the voice's queue of five, so it is read where the
    // game says it.
    QCOMPARE(c.w->sLastSayIt, QStringLiteral("Take another turn."));
}

void PlayCardsTest::exchangeRivals() {
    // In rivalry Blue cannot take from its partner Green.
    Client c(1);
    // 42=4 and 43=1 make a four-player rivalry, and card 19 starts the exchange at step 1.
    c.w->PlaceCards(QStringLiteral("7=19,8=2,9=3,10=4,11=5,42=4,43=1,"));
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QCOMPARE(c.w->iExchange, 1);
    QTest::mouseClick(c.w->btnPlayer[3], Qt::LeftButton);
    QCOMPARE(c.w->iExchange, 1);
    QCOMPARE(c.w->state.iSeat, 1);
    // Choosing the own seat runs the exchange without telling the others.
    c.w->link.dropQueued();
    QTest::mouseClick(c.w->btnPlayer[1], Qt::LeftButton);
    QCOMPARE(c.w->iExchange, 2);
    for (const QString &command : c.commands())
        QVERIFY(!command.startsWith(QStringLiteral("[speak=")));
}

// Seat 5 watches seat 1 through iWatchSeat and showHand. A double-click and a send from the menu
// must leave every slot as it was.
void PlayCardsTest::spectatorDoubleClicksDoNothing() {
    Client c(5);
    c.w->PlaceCards(QStringLiteral("7=4,31=9,32=1,"));
    c.w->iWatchSeat = 1;
    c.w->showHand(1);
    const auto before = c.w->hands;
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    c.w->imgPopUp = c.w->imgCard[0];
    c.w->mnuYellowClick(0);
    QCOMPARE(c.w->hands, before);
}

// Card 18 starts the Underworld, with slot 41 at 0, and the view may move only to a rival's seat.
// There the card in place 2 (12, slot 8) goes to the discard, with 32 set to 1 and iDiscard[1] set
// to 0. Clicking the own seat ends it and brings the view back.
void PlayCardsTest::underworldBuriesTheRivalsCards() {
    Client c(0);
    c.w->PlaceCards(QStringLiteral("1=18,2=2,3=3,4=4,5=5,7=11,8=12,9=13,42=4,43=1,"));
    QTest::mouseDClick(c.w->imgCard[0], Qt::LeftButton);
    QVERIFY(c.w->bUnderworld);
    QCOMPARE(c.w->hands[41], 0);
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton); // the partner: ignored in rivalry
    QCOMPARE(c.w->state.iSeat, 0);
    QTest::mouseClick(c.w->btnPlayer[1], Qt::LeftButton);
    QCOMPARE(c.w->state.iSeat, 1);
    QCOMPARE(c.w->imgCard[1]->tag(), 12);
    QTest::mouseDClick(c.w->imgCard[1], Qt::LeftButton); // buried
    QCOMPARE(c.w->hands[8], 0);
    QCOMPARE(c.w->hands[31], 12);
    QCOMPARE(c.w->hands[32], 1);
    QCOMPARE(c.w->iDiscard[1], 0);
    QTest::mouseClick(c.w->btnPlayer[0], Qt::LeftButton);
    QVERIFY(!c.w->bUnderworld);
    QCOMPARE(c.w->state.iSeat, 0);
    QTRY_VERIFY(c.speech->entries().contains("Take another turn."));
}

QTEST_MAIN(PlayCardsTest)
#include "tst_play.moc"
