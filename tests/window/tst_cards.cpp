// The slot table on one client: dealing, card payloads, publishing and the card places.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "queue.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

struct Client {
    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before the window is given its path.
    // The window is also destroyed before the directory.
    TfrmChat w{dir.path()};
    explicit Client(int seat = 0, bool dealer = false) {
        w.state.iSeat = seat;
        w.state.bDealer = dealer;
        w.setTimeScale(0.05);
        w.show();
        // A failed wait is recorded, and QVERIFY's return ends the constructor early.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // The message commands this client queued for the relay, oldest first.
    QStringList commands() const { return queuedCommands(w.link.queued()); }
};

} // namespace

class CardsTest : public QObject {
    Q_OBJECT
private slots:
    void openingDeal_data();
    void openingDeal();
    void remainingCountTravels();
    void payloadIgnoresUnknownSlots();
    void gracedAnnouncementOnlyUntilAcknowledged();
    void handIsTidiedIntoTheFirstGap();
    void nonDealerRequestsEveryEmptyPlace();
    void spectatorPublishesNothing();
    void skipCardGoesToThePlayerAndBack();
    void cooperationDeckRunsOut();
    void turnAnnouncementShiftsHistoryOnce();
    void takenHeroGoesToTheDiscardPile();
    void badValueStopsTheRest();
    void missingPictureShowsItsNumber();
    void setupValuesFollowYellow();
    void dealerServesRequestsAndHarvests();
    void fullHandTakesNoCard();
    void rivalryDeckIsRebuiltMidGame();
};

void CardsTest::openingDeal_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("omens");
    QTest::addColumn<int>("graces");
    QTest::addColumn<bool>("rivalry");
    QTest::addColumn<bool>("draw4");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QList<int>>("handCounts");
    QTest::addColumn<QList<int>>("heroes");
    QTest::addColumn<bool>("heroesOn");
    // Remaining counts add up: one omen deck is 52 cards, and four hands of five leave 32. Two
    // omens with one grace make 118: 98 + 20, 104 + 4 + 5 + 5, and 108 + 5 + 5.
    QTest::newRow("one deck, four players")
        << 4 << 1 << 0 << true << false << 32 << QList<int>{5, 5, 5, 5}
        << QList<int>{25, 26, 27, 28} << true;
    QTest::newRow("without heroes") << 4 << 1 << 0 << true << false << 32 << QList<int>{5, 5, 5, 5}
                                    << QList<int>{0, 0, 0, 0} << false;
    QTest::newRow("start-up values") << 4 << 2 << 1 << true << false << 98 << QList<int>{5, 5, 5, 5}
                                     << QList<int>{25, 26, 27, 28} << true;
    // With three players, seat 2 is left out and gets no cards. Its hero slot is empty in rivalry
    // but filled when the players are together. draw4 is set in both three-player rows, and Yellow
    // holds 4 there.
    QTest::newRow("three players in rivalry")
        << 3 << 2 << 1 << true << true << 104 << QList<int>{4, 5, 0, 5} << QList<int>{25, 26, 0, 28}
        << true;
    QTest::newRow("three players together")
        << 3 << 2 << 1 << false << true << 104 << QList<int>{4, 5, 0, 5}
        << QList<int>{25, 26, 27, 28} << true;
    QTest::newRow("two players in rivalry")
        << 2 << 2 << 1 << true << false << 108 << QList<int>{5, 5, 0, 0} << QList<int>{25, 26, 0, 0}
        << true;
}

void CardsTest::openingDeal() {
    QFETCH(int, players);
    QFETCH(int, omens);
    QFETCH(int, graces);
    QFETCH(bool, rivalry);
    QFETCH(bool, draw4);
    QFETCH(int, remaining);
    QFETCH(QList<int>, handCounts);
    QFETCH(QList<int>, heroes);
    QFETCH(bool, heroesOn);
    Client c(0, true);
    c.w.state.bHeroes = heroesOn;
    c.w.state.iPlayers = players;
    c.w.state.iOmens = omens;
    c.w.state.iGraces = graces;
    c.w.state.bRivalry = rivalry;
    c.w.bDraw4 = draw4;
    c.w.deck.bShuffle = true;
    c.w.Shuffle();
    c.w.SetupHands();
    // Slot 40 holds the remaining count, and lblCards shows it.
    QCOMPARE(c.w.hands[40], remaining);
    QCOMPARE(c.w.lblCards->text(), QStringLiteral("Cards Remaining = %1").arg(remaining));
    for (int seat = 0; seat < 4; ++seat) {
        int held = 0;
        for (int place = 1; place <= 6; ++place)
            held += c.w.hands[6 * seat + place] > 0;
        QCOMPARE(held, handCounts[seat]);
        // Hero slots are 34..37, one per seat.
        QCOMPARE(c.w.hands[34 + seat], heroes[seat]);
    }
    QCOMPARE(c.w.hands[32], -1);
    QCOMPARE(c.w.hands[39], 0);
    // The second history entry records slot 39 as 1 even though the live slot is back to 0.
    QVERIFY(c.w.sHands[1].contains(QStringLiteral(",39=1,")));
    // Every card dealt published the remaining count once, after the shuffle's announcement.
    const QStringList sent = c.commands();
    QCOMPARE(sent.first(), QStringLiteral("[speak=Shuffling the Deck.]"));
    // For four hands of five this is 2 + 20 = 22 commands. The first is the shuffle announcement
    // and the last is the final remaining count.
    QCOMPARE(sent.size(), 2 + handCounts[0] + handCounts[1] + handCounts[2] + handCounts[3]);
    QCOMPARE(sent.last(), QStringLiteral("[cards=40=%1,]").arg(remaining));
}

void CardsTest::remainingCountTravels() {
    Client c(2);
    c.w.PlaceCards(QStringLiteral("40=12,"));
    QCOMPARE(c.w.hands[40], 12);
    QCOMPARE(c.w.lblCards->text(), QStringLiteral("Cards Remaining = 12"));
    // The snapshot holds one "slot=value," pair for each of slots 1..43, so it has 43 commas.
    QCOMPARE(c.w.sHands[0].count(u','), 43);
}

void CardsTest::payloadIgnoresUnknownSlots() {
    Client c(1);
    c.w.state.sNames[2] = QStringLiteral("Hera");
    const auto before = c.w.hands;
    // Slots 0 and 44 lie outside 1..43 and are skipped without an error. Slot 32 names the seat
    // whose name labels the discard: 2 is "Hera".
    c.w.PlaceCards(QStringLiteral("0=5,44=1,31=20,32=2,"));
    QCOMPARE(c.w.hands[31], 20);
    QCOMPARE(c.w.hands[32], 2);
    for (int slot = 1; slot <= 43; ++slot)
        if (slot != 31 && slot != 32) QCOMPARE(c.w.hands[slot], before[slot]);
    QCOMPARE(c.w.imgDiscard->tag(), 20);
    QVERIFY(c.w.imgDiscard->isVisible());
    QCOMPARE(c.w.lblDiscard->text(), QStringLiteral("Hera discarded"));
}

void CardsTest::gracedAnnouncementOnlyUntilAcknowledged() {
    Client c(1);
    c.w.state.sNames[3] = QStringLiteral("Ares");
    // A negative value shows the card by its absolute value (23) but announces nothing. The
    // positive value then announces the grace for the seat in slot 32.
    c.w.PlaceCards(QStringLiteral("31=-23,32=3,"));
    QCOMPARE(c.w.imgDiscard->tag(), 23);
    QVERIFY(c.w.sLastSayIt.isEmpty());
    c.w.PlaceCards(QStringLiteral("31=23,32=3,"));
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("The Gods have chosen to grace Ares."));
}

void CardsTest::handIsTidiedIntoTheFirstGap() {
    Client c(1);
    const int cards[6] = {4, 7, 0, 9, 12, 16};
    // Blue's places 1..6 are slots 7..12, holding 4, 7, 0, 9, 12 and 16.
    for (int place = 1; place <= 6; ++place)
        c.w.hands[6 + place] = cards[place - 1];
    c.w.SendMyHand(1);
    // The gap at place 3 is filled by the sixth card (16), with no shifting of the rest, and the
    // sixth place ends up empty.
    QCOMPARE(c.commands().last(), QStringLiteral("[cards=7=4,8=7,9=16,10=9,11=12,12=0,]"));
    QCOMPARE(c.w.imgCard[2]->tag(), 16);
    QVERIFY(!c.w.imgCard[5]->isVisible()); // an empty sixth place disappears
    QVERIFY(c.w.imgCard[4]->isVisible());
}

void CardsTest::nonDealerRequestsEveryEmptyPlace() {
    Client c(2);
    c.w.hands[13] = 3;
    c.w.hands[15] = 8;
    // Red's places 2, 4 and 5 are empty, giving three requests, and each shows card 31 meanwhile.
    // The empty sixth place is not requested.
    c.w.RefreshHand();
    QCOMPARE(c.commands(), QStringList({"[request=2]", "[request=2]", "[request=2]"}));
    QCOMPARE(c.w.imgCard[1]->tag(), 31);
    QCOMPARE(c.w.imgCard[3]->tag(), 31);
    QCOMPARE(c.w.imgCard[4]->tag(), 31);
}

void CardsTest::spectatorPublishesNothing() {
    // Seat 5 is the spectator seat here; none of the four publishing calls queues anything.
    Client c(5);
    c.w.hands[40] = 9;
    c.w.SendACard(40);
    c.w.SendMyHand(1);
    c.w.SendCards();
    c.w.RefreshHand();
    QVERIFY(c.commands().isEmpty());
}

void CardsTest::skipCardGoesToThePlayerAndBack() {
    Client c(1);
    c.w.state.sNames[2] = QStringLiteral("Red One");
    c.w.PlaceCards(QStringLiteral("31=21,32=1,"));
    // The skip card is taken off the discard pile (slot 31), and the announcement names seat 2.
    c.w.PlaceCards(QStringLiteral("38=3,"));
    const int B = c.w.iBoardSize;
    // The skip card is centred across the board, 3 pixels from the top: with B = 600 and width
    // 100, that is (250, 3).
    QCOMPARE(c.w.imgSkip->pos(), QPoint((B - c.w.imgSkip->width()) / 2, 3));
    QVERIFY(c.w.imgSkip->isVisible());
    QCOMPARE(c.w.hands[31], 0);
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("Red One must skip a turn."));
    // Clearing slot 38 sends the card back under the discard pile, and slot 31 gets the 21 again.
    c.w.PlaceCards(QStringLiteral("38=0,"));
    QCOMPARE(c.w.imgSkip->pos(), c.w.imgDiscard->pos());
    QVERIFY(!c.w.imgSkip->isVisible());
    QCOMPARE(c.w.hands[31], 21);
    QCOMPARE(c.w.imgDiscard->tag(), 21);
}

void CardsTest::cooperationDeckRunsOut() {
    Client c(0, true);
    c.w.state.bRivalry = false;
    c.w.state.iOmens = 1;
    c.w.state.iGraces = 0;
    c.w.deck.bShuffle = true;
    c.w.Shuffle();
    // Shuffling clears the flag, so it is not shuffled again.
    QVERIFY(!c.w.deck.bShuffle);
    for (int i = 0; i < 52; ++i)
        QVERIFY(c.w.DealCard() > 0);
    c.w.link.dropQueued();
    // The 53rd deal leaves place 1 empty and queues only the spoken notice.
    c.w.DealACard(0);
    QCOMPARE(c.w.hands[1], 0);
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("There are no more cards to deal."));
    QCOMPARE(c.commands(), QStringList({"[speak=There are no more cards to deal.]"}));
}

void CardsTest::turnAnnouncementShiftsHistoryOnce() {
    Client c(3);
    c.w.sHands[1] = QStringLiteral("dealt");
    c.w.sBalls[0] = c.w.sBalls[1] = QStringLiteral("same");
    // Slot 39 = 1 is announced as the turn of the unnamed seat 1 ("Player 2"). Slot 33 is cleared
    // back to 0 once read.
    c.w.PlaceCards(QStringLiteral("39=1,33=2,"));
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("Your turn Player 2"));
    QCOMPARE(c.w.lblDiscard->text(), QStringLiteral("Your turn Player 2"));
    QCOMPARE(c.w.hands[33], 0);
    QCOMPARE(c.w.sHands[2], QStringLiteral("dealt"));
    // The hand history moves one step: entry 0 is copied into 1, and 1 into 2.
    QCOMPARE(c.w.sHands[1], c.w.sHands[0]);
    QVERIFY(c.w.sBalls[2].isEmpty()); // equal entries do not shift
    // The button of the seat whose turn it is turns bold; the others do not.
    QVERIFY(c.w.btnPlayer[1]->font().bold());
    QVERIFY(!c.w.btnPlayer[0]->font().bold());
}

void CardsTest::takenHeroGoesToTheDiscardPile() {
    Client c(1);
    // Slot 36 is seat 2's hero, shown as imgHeroR.
    c.w.PlaceCards(QStringLiteral("34=25,35=26,36=27,37=28,39=1,"));
    QVERIFY(c.w.imgHeroR->isVisible());
    c.w.link.dropQueued();
    c.w.PlaceCards(QStringLiteral("36=0,"));
    QVERIFY(!c.w.imgHeroR->isVisible());
    QCOMPARE(c.w.imgHeroR->pos(), c.w.imgDiscard->pos());
    QCOMPARE(c.w.hands[31], 27);
    QCOMPARE(c.w.hands[32], 2);
    // Taking the hero puts 27 on the discard pile with seat 2 in slot 32, and both are published
    // in one command.
    QCOMPARE(c.commands(), QStringList({"[cards=31=27,32=2,]"}));
    // Given back, it glides to its own edge and the discard pile empties.
    c.w.PlaceCards(QStringLiteral("36=27,"));
    QVERIFY(c.w.imgHeroR->isVisible());
    QCOMPARE(c.w.imgHeroR->pos(), QPoint((c.w.iBoardSize - c.w.imgHeroR->width()) / 2, 3));
    QCOMPARE(c.w.hands[31], 0);
    // Giving the hero back empties slot 31 and puts -1 back in slot 32.
    QCOMPARE(c.w.hands[32], -1);
}

void CardsTest::badValueStopsTheRest() {
    Client c(1);
    // Pairs are applied in order until a value is not a number: slot 1 is set, the exception is
    // thrown at slot 2, and slot 3 is never read.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.w.PlaceCards(QStringLiteral("1=4,2=x,3=5,")));
    QCOMPARE(c.w.hands[1], 4);
    QCOMPARE(c.w.hands[3], 0);
}

void CardsTest::missingPictureShowsItsNumber() {
    Client c(0);
    c.w.PlaceCards(QStringLiteral("1=16,"));
    QCOMPARE(c.w.imgCard[0]->tag(), 16);
    // Card 16 still gives its place a picture, even with no picture file for it.
    QVERIFY(c.w.imgCard[0]->hasPicture());
}

void CardsTest::setupValuesFollowYellow() {
    Client blue(1), yellow(0);
    for (Client *c : {&blue, &yellow})
        c->w.PlaceCards(QStringLiteral("42=2,43=0,"));
    QCOMPARE(blue.w.state.iPlayers, 2);
    QVERIFY(!blue.w.state.bRivalry);
    QCOMPARE(yellow.w.state.iPlayers, 4);
    // Yellow keeps its own 4 players and rivalry; only the other seats take the values.
    QVERIFY(yellow.w.state.bRivalry);
}

void CardsTest::dealerServesRequestsAndHarvests() {
    Client c(0, true);
    c.w.deck.bShuffle = true;
    c.w.Shuffle();
    auto message = [](const QString &command) {
        return QStringLiteral("<R>1</R><E>Omens2</E><#>50</#><F>0</F><M>%1</M>").arg(command);
    };
    c.w.link.dropQueued();
    // Both the capitalised Request and rx from Red's identity (Omens2) are each served with one
    // card.
    c.w.DoMessage(message("[Request=2]"));
    c.w.DoMessage(message("[rx=2]"));
    QVERIFY(c.w.hands[13] > 0 && c.w.hands[14] > 0);
    // Default settings give 118 cards; two deals leave 116.
    QCOMPARE(c.w.hands[40], 116);
    // Each answer is the dealt place alone: Red's other places are Red's.
    QCOMPARE(c.commands().last(), QStringLiteral("[cards=%1]").arg(c.w.cardPayload(14, 14)));
    c.w.DoMessage(message("[harvest=4]"));
    const QString harvest = c.commands().last();
    // Slot 25 gets a card numbered 1..24, and slots 26..28 any number. The four cards of the
    // harvest come in one command.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[cards=25=([1-9]|1\\d|2[0-4]),26=\\d+,"
                                               "27=\\d+,28=\\d+,\\]$"))
                 .match(harvest)
                 .hasMatch(),
             qPrintable(harvest));
    // The harvest takes four cards: 116 - 4 = 112.
    QCOMPARE(c.w.hands[40], 112);
}

void CardsTest::fullHandTakesNoCard() {
    Client c(0, true);
    c.w.deck.bShuffle = true;
    c.w.Shuffle();
    // Red's slots 13..18 all hold cards (1..6).
    for (int slot = 13; slot <= 18; ++slot)
        c.w.hands[slot] = slot - 12;
    const int dealt = c.w.deck.iDeal;
    c.w.link.dropQueued();
    c.w.DealACard(2);
    QCOMPARE(c.w.deck.iDeal, dealt);
    // The count shown still matches the deck after the refused deal.
    QCOMPARE(c.w.hands[40], c.w.deck.remaining());
    // Nothing goes out: the dealer's picture of the hand may be older than its player's.
    QCOMPARE(c.commands(), QStringList{});
}

// A rivalry deck that runs out mid-game is built again without the cards the hands hold, and
// dealing goes on.
void CardsTest::rivalryDeckIsRebuiltMidGame() {
    Client c(0, true);
    c.w.state.iPlayers = 4;
    c.w.state.bRivalry = true;
    c.w.state.iOmens = 1;
    c.w.state.iGraces = 0;
    c.w.deck.bShuffle = true;
    c.w.Shuffle();
    c.w.SetupHands();
    // One omen deck less four hands of five: 52 - 20 = 32.
    QCOMPARE(c.w.deck.remaining(), 32);
    // The next card to be dealt is also put on the discard pile.
    c.w.hands[31] = c.w.deck.cards[c.w.deck.iDeal + 1]; // a card on the discard pile
    while (c.w.deck.remaining() > 0)
        QVERIFY(c.w.DealCard() > 0);
    c.w.link.dropQueued();
    // The deal past the end rebuilds and reshuffles the deck, announces it and then deals.
    QVERIFY(c.w.DealCard() > 0);
    QVERIFY(c.w.deck.bShuffle);
    QCOMPARE(c.w.sLastSayIt, QStringLiteral("Shuffling the Deck."));
    QCOMPARE(c.commands().first(), QStringLiteral("[speak=Shuffling the Deck.]"));
    // The new deck, the twenty cards held and the card on top of the pile make one whole deck
    // again: the top card stays out of the deck while it lies in sight.
    QCOMPARE(c.w.deck.iMaxCards, 52 - 20 - 1);
    // The rebuilt deck has 31 cards; one has just been dealt from it, which leaves 30.
    QCOMPARE(c.w.hands[40], 52 - 20 - 1 - 1);
    Deck whole;
    whole.SetupDeck(1, 0);
    // Both decks are read from index 1 to iMaxCards, since index 0 holds no card.
    QList<int> expected(whole.cards.begin() + 1, whole.cards.begin() + 1 + whole.iMaxCards);
    QList<int> actual(c.w.deck.cards.begin() + 1, c.w.deck.cards.begin() + 1 + c.w.deck.iMaxCards);
    for (int slot = 1; slot <= 24; ++slot)
        if (c.w.hands[slot] > 0) actual << c.w.hands[slot];
    actual << c.w.hands[31];
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    QCOMPARE(actual, expected);
}

QTEST_MAIN(CardsTest)
#include "tst_cards.moc"
