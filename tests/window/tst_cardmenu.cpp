// The hand's pop-up menu, opened with a right-click on a hand place and used with the mouse;
// the spectator and "Change To" switches.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "windowclient.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

struct Client : WindowClient {
    explicit Client(const QByteArray &settings = {})
        : WindowClient([&](const QTemporaryDir &dir) {
              // With no settings given, no file is written and the window starts on an empty
              // temporary directory.
              if (settings.isEmpty()) return;
              QFile ini(dir.filePath("Inifile.ini"));
              // If the file cannot be opened, nothing is written and the client starts without
              // these settings; no check reports this.
              if (ini.open(QIODevice::WriteOnly)) ini.write(settings);
          }) {}

    // A right-click on hand place 1..6 opens the menu over it.
    QMenu *openMenuOn(int place) {
        // Places are counted 1..6 and imgCard from 0, so place 3 is imgCard[2].
        ImageControl *card = w->imgCard[size_t(place - 1)];
        const QPoint at = card->rect().center();
        QTest::mouseMove(card, at);
        // The context-menu event is delivered straight to the card with both its local and global
        // position. The menu is then opened by the window's own handler, with no real right-click
        // involved.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
        QApplication::sendEvent(card, &event);
        QMenu *menu = w->mnuPUCards;
        // Returns null if the menu never appears on screen, so openAndChoose fails at its QVERIFY
        // and does not click into a hidden menu.
        if (!QTest::qWaitForWindowExposed(menu)) return nullptr;
        return menu;
    }
    // Clicks an item of the open menu; an item of a submenu opens that submenu first.
    void choose(QAction *action) {
        QMenu *menu = w->mnuPUCards;
        // Only top-level entries that own a submenu holding the action are followed. For any other
        // action, menu stays mnuPUCards and the click lands there.
        for (QAction *entry : menu->actions()) {
            QMenu *sub = entry->menu();
            if (!sub || !sub->actions().contains(action)) continue;
            // Resting the pointer on the entry opens its submenu.
            QTest::mouseMove(menu, menu->actionGeometry(entry).center());
            // The submenu opens only after the hover delay, so this retries until it shows.
            QTRY_VERIFY(sub->isVisible());
            menu = sub;
            break;
        }
        // A failed QVERIFY here returns from choose alone. The calling test goes on and fails at
        // its own next check.
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Waiting for the whole menu to close keeps the next openMenuOn from meeting a menu that
        // is still open. It also lets the chosen action's effects settle before the caller checks
        // them.
        QTRY_VERIFY(!w->mnuPUCards->isVisible());
    }
    void openAndChoose(int place, QAction *action) {
        // A menu that never opened returns here, before choose can click anything.
        QVERIFY(openMenuOn(place));
        choose(action);
    }
};

// Separators come out as "-", so expected lists pin down where the separators sit as well as the
// item order.
QStringList captions(const QMenu *menu) {
    QStringList list;
    for (const QAction *a : menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

} // namespace

class CardMenuTest : public QObject {
    Q_OBJECT
private slots:
    void itemsInOrderAndSendCaptionsFollowNames();
    void sendingACardMakesRoomInThreeSteps();
    void sendingFromAnEmptyPlaceDoesNothing();
    void chooserPutsAnyCardInTheSixthPlace();
    void drawingOneCard();
    void newHandOnANonDealer();
    void playThisCardRefillsTheHand();
    void viewMyHandEndsAHarvestHandOut();
    void spectatorsHandCommandsDoNothing();
    void leavingSpectatorBeforeAnySeatReturnsToYellow();
    void spectatorPicksASeatWhileTheEntryStaysMarked();
    void startedAsSpectatorFromTheSettings();
    void changeToSwitchAndVictory();
};

void CardMenuTest::itemsInOrderAndSendCaptionsFollowNames() {
    Client c;
    const QStringList items = {"Play This Card",
                               "Draw a Card",
                               "Draw a New Hand",
                               "View My Hand",
                               "-",
                               "Send To Yellow",
                               "Send To Blue",
                               "Send To Red",
                               "Send To Green",
                               "-",
                               "Voice",
                               "Speak Others' Moves",
                               "Game Log",
                               "Animation",
                               "Change To Button",
                               "Be a Spectator",
                               "Relay Address...",
                               "-",
                               "Keys",
                               "Explain in the Rule Book\tF1",
                               "Rules",
                               "Refresh",
                               "Draw a Omen",
                               "Draw a Grace",
                               "End Game YR",
                               "End Game BG"};
    // Actions are listed whether visible or not: End Game YR and BG appear here even though they
    // are hidden once the menu opens.
    QCOMPARE(captions(c.w->mnuPUCards), items);
    QCOMPARE(captions(c.w->mnuRules),
             QStringList({"Front Cover", "Objective - Setup", "Cards", "Turns", "Moving - Bridges",
                          "Interactions", "Tips && Tricks", "2 - 4 Co-op Modes", "FAQ",
                          "Zeus - Hephaestus", "Athena - Demeter", "Hermes - Dionysus"}));
    QCOMPARE(c.w->mnuDrawOmen->actions().size(), 10);
    QCOMPARE(c.w->mnuDrawOmen->actions().last()->text(), QStringLiteral("Omen 10"));
    const QStringList graces = captions(c.w->mnuDrawGrace);
    QCOMPARE(graces.size(), 14);
    QCOMPARE(graces.first(), QStringLiteral("Ares' Attack"));
    QCOMPARE(graces.last(), QStringLiteral("Hestia's Hearth"));
    // All fourteen grace entries carry card numbers in the range 11..24.
    for (QAction *a : c.w->mnuDrawGrace->actions())
        QVERIFY(a->data().toInt() >= 11 && a->data().toInt() <= 24);

    QVERIFY(c.openMenuOn(3));
    // Opening the menu rebuilds the captions ("Send To Blue" becomes "Send to ..."). A seat with
    // no name gets its number counted from 1: mnuSendTo[1] reads "Player 2".
    QCOMPARE(c.w->mnuSendTo[1]->text(), QStringLiteral("Send to Player 2"));
    QVERIFY(!c.w->mnuEndGameYR->isVisible()); // no debugger here
    QVERIFY(!c.w->mnuEndGameBG->isVisible());
    c.w->mnuPUCards->close();
    // Captions are made anew at every opening; an ampersand shows as typed.
    c.w->state.sNames[3] = QStringLiteral("Tom & Jo");
    QVERIFY(c.openMenuOn(1));
    // A single & in a QAction text marks a shortcut letter, so the name's ampersand is doubled to
    // show as typed.
    QCOMPARE(c.w->mnuSendTo[3]->text(), QStringLiteral("Send to Tom && Jo"));
    // imgPopUp remembers the card the menu was opened on: place 1 is imgCard[0].
    QVERIFY(c.w->imgPopUp == c.w->imgCard[0]);
    c.w->mnuPUCards->close();
}

void CardMenuTest::sendingACardMakesRoomInThreeSteps() {
    Client c;
    // Yellow holds 4 in place 2; Blue holds cards in places 1-3 and 6.
    c.w->PlaceCards(QStringLiteral("1=3,2=4,3=5,7=7,8=8,9=9,12=11,"));
    c.w->showHand(0);
    // Drops the commands PlaceCards and showHand queued, so commands() holds only what the menu
    // sent.
    c.w->link.dropQueued();
    c.openAndChoose(2, c.w->mnuSendTo[1]);
    // Trace: Blue's first empty place is slot 10 (place 4). Blue's sixth card, 11, moves there;
    // the sent 4 takes the freed sixth place, slot 12; Yellow's slot 2 is emptied last. That makes
    // three separate commands, in this order.
    QCOMPARE(c.commands(), QStringList({"[cards=10=11,]", "[cards=12=4,]", "[cards=2=0,]"}));
    QCOMPARE(c.w->hands[10], 11); // Blue's sixth card moved to place 4
    QCOMPARE(c.w->hands[12], 4);
    QCOMPARE(c.w->hands[2], 0);
    QCOMPARE(c.w->imgCard[1]->tag(), 0);

    // A full hand loses its sixth card to the sent one.
    c.w->PlaceCards(QStringLiteral("19=1,20=2,21=3,22=4,23=5,24=6,"));
    c.w->link.dropQueued();
    c.openAndChoose(1, c.w->mnuSendTo[3]);
    QCOMPARE(c.commands(), QStringList({"[cards=24=3,]", "[cards=1=0,]"}));
    // Places 1..5 of the full hand are untouched; slot 23 still holds 5.
    QCOMPARE(c.w->hands[23], 5);
}

void CardMenuTest::sendingFromAnEmptyPlaceDoesNothing() {
    Client c;
    c.w->PlaceCards(QStringLiteral("1=3,2=0,"));
    c.w->showHand(0);
    // Place 3 is given card 31, the picture also shown on places awaiting a requested card. Like
    // the empty place 2, it sends nothing.
    c.w->Loadcard(3, 31); // a card back is no card either
    c.w->link.dropQueued();
    c.openAndChoose(2, c.w->mnuSendTo[2]);
    c.openAndChoose(3, c.w->mnuSendTo[2]);
    QCOMPARE(c.commands(), QStringList());
}

void CardMenuTest::chooserPutsAnyCardInTheSixthPlace() {
    Client c;
    // Seat 2's sixth place is slot 18, the slot the chooser writes whichever place the menu was
    // opened on.
    c.w->state.iSeat = c.w->state.iMySeat = 2;
    c.w->state.bDealer = true;
    c.w->SetupDeck();
    // Take every 10 out of the deck: the chooser does not look at it.
    for (int i = 1; i <= c.w->deck.iMaxCards; ++i)
        if (c.w->deck.cards[i] == 10) c.w->deck.cards[i] = 1;
    const auto deckBefore = c.w->deck.cards;
    const int dealtBefore = c.w->deck.iDeal;
    c.w->PlaceCards(QStringLiteral("18=7,"));
    c.w->link.dropQueued();
    c.openAndChoose(1, c.w->mnuChooser[10]);
    QCOMPARE(c.w->hands[18], 10);
    // A second choice overwrites the first card, and each choice sends its own one-slot command.
    c.openAndChoose(1, c.w->mnuChooser[21]); // "Hera's Spite" replaces it
    QCOMPARE(c.w->hands[18], 21);
    QCOMPARE(c.commands(), QStringList({"[cards=18=10,]", "[cards=18=21,]"}));
    // Neither the deal position nor any deck entry changes, so chosen cards come from outside the
    // deck.
    QCOMPARE(c.w->deck.iDeal, dealtBefore);
    QVERIFY(c.w->deck.cards == deckBefore);
}

void CardMenuTest::drawingOneCard() {
    {
        Client c;
        c.w->state.iSeat = c.w->state.iMySeat = 1;
        c.w->link.dropQueued();
        c.openAndChoose(1, c.w->mnuDrawACard);
        // A non-dealer only asks; the request names its own seat.
        QCOMPARE(c.commands(), QStringList({"[request=1]"}));
    }
    Client dealer;
    dealer.w->state.bDealer = true;
    dealer.w->SetupDeck();
    dealer.w->PlaceCards(QStringLiteral("1=3,2=0,3=5,"));
    // iDeal counts the cards dealt, so the next card is at iDeal + 1.
    const int next = dealer.w->deck.cards[dealer.w->deck.iDeal + 1];
    dealer.openAndChoose(1, dealer.w->mnuDrawACard);
    // Yellow's place 1 holds 3 and place 2 is empty, so slot 2 receives the card.
    QCOMPARE(dealer.w->hands[2], next); // the first empty place
}

void CardMenuTest::newHandOnANonDealer() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 3;
    c.w->state.sNames[3] = QStringLiteral("Dora");
    c.w->PlaceCards(QStringLiteral("19=1,20=2,21=3,22=4,23=5,24=6,"));
    c.w->link.dropQueued();
    c.openAndChoose(4, c.w->mnuDrawNewHand);
    // The whole hand (slots 19..24) is cleared in one command. Five requests follow, not six, then
    // the spoken line with the seat's name.
    QStringList expected{"[cards=19=0,20=0,21=0,22=0,23=0,24=0,]"};
    for (int k = 0; k < 5; ++k)
        expected << "[request=3]";
    expected << "[speak=Dora drew a new hand.]";
    QCOMPARE(c.commands(), expected);
    for (int slot = 19; slot <= 24; ++slot)
        QCOMPARE(c.w->hands[size_t(slot)], 0);
    // With the sixth slot left empty, place 6 is hidden.
    QVERIFY(c.w->imgCard[5]->isHidden());
}

void CardMenuTest::playThisCardRefillsTheHand() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 1;
    // Slot 12, Blue's sixth place, is left empty as well.
    c.w->PlaceCards(QStringLiteral("7=4,8=0,9=6,10=0,11=8,"));
    c.w->showHand(1);
    c.w->link.dropQueued();
    c.openAndChoose(1, c.w->mnuPlayThisCard);
    // Only the empty places among 1..5 (slots 8 and 10) are requested; the empty sixth place is
    // not.
    QCOMPARE(c.commands(), QStringList({"[request=1]", "[request=1]"}));
    QCOMPARE(c.w->hands[7], 4); // nothing was played
}

void CardMenuTest::viewMyHandEndsAHarvestHandOut() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 0;
    // Yellow holds 2..6 in places 1..5; slots 25..28 hold four further cards.
    c.w->PlaceCards(QStringLiteral("1=2,2=3,3=4,4=5,5=6,25=11,26=12,27=13,28=14,"));
    c.w->Harvest(); // the dealer's harvest: the hand-out view
    QCOMPARE(c.w->state.iSeat, kHarvestSeat);
    QVERIFY(c.w->imgCard[4]->isHidden());
    // Shown by the test so that View My Hand can be seen to hide it.
    c.w->imgDouble->show();
    c.openAndChoose(1, c.w->mnuViewMyHand);
    QCOMPARE(c.w->state.iSeat, 0);
    QCOMPARE(c.w->iHarvest, 5);
    QCOMPARE(c.w->iMode, 0);
    QVERIFY(c.w->imgDouble->isHidden());
    for (int place = 1; place <= 5; ++place) {
        // Each place shows the card in slot place: place 1 shows 2, place 5 shows 6.
        QCOMPARE(c.w->imgCard[size_t(place - 1)]->tag(), place + 1);
        QVERIFY(c.w->imgCard[size_t(place - 1)]->isVisible());
    }
    // The cards not yet handed out stay where they are.
    for (int slot = 25; slot <= 28; ++slot)
        QVERIFY(c.w->hands[size_t(slot)] != 0);
}

void CardMenuTest::spectatorsHandCommandsDoNothing() {
    Client c;
    c.w->PlaceCards(QStringLiteral("31=5,32=1,33=2,34=25,35=26,36=27,13=9,"));
    c.w->state.iSeat = kSpectatorSeat;
    c.w->iWatchSeat = 2;
    c.w->showHand(2);
    // HandTable compares by value, so any slot changed by a menu item would fail the check below.
    const HandTable before = c.w->hands;
    c.w->link.dropQueued();
    // Each item, whether it draws, chooses or sends, is tried from a spectator watching seat 2.
    for (QAction *item : {c.w->mnuDrawACard, c.w->mnuDrawNewHand, c.w->mnuChooser[10],
                          c.w->mnuChooser[11], c.w->mnuSendTo[0]})
        c.openAndChoose(1, item);
    QCOMPARE(c.commands(), QStringList());
    QVERIFY(c.w->hands == before);
}

void CardMenuTest::leavingSpectatorBeforeAnySeatReturnsToYellow() {
    Client c;
    c.w->state.sNames[0] = QStringLiteral("Ann");
    c.openAndChoose(1, c.w->mnuSpectator);
    QVERIFY(c.w->mnuSpectator->isChecked());
    QCOMPARE(c.w->state.iSeat, kSpectatorSeat);
    // The identity follows the seat: it is Omens5 while watching and goes back to Omens0 on
    // leaving.
    QCOMPARE(c.w->state.sIdent, QStringLiteral("Omens5"));
    // At the Yellow seat the New Game and Setup buttons stay.
    QVERIFY(c.w->btnNewGame->isVisible());
    QVERIFY(c.w->btnSetup->isVisible());
    c.openAndChoose(1, c.w->mnuSpectator);
    QVERIFY(!c.w->mnuSpectator->isChecked());
    QCOMPARE(c.w->state.iSeat, 0);
    QCOMPARE(c.w->state.sIdent, QStringLiteral("Omens0"));
    // The two announcements are checked in order; the second uses the Yellow seat's name.
    QTRY_COMPARE(c.speech->entries(),
                 QStringList({"You are now watching as a Spectator.", "Playing Ann."}));
}

void CardMenuTest::spectatorPicksASeatWhileTheEntryStaysMarked() {
    Client c;
    c.w->PlaceCards(QStringLiteral("13=4,14=5,"));
    c.openAndChoose(1, c.w->mnuSpectator);
    // While the spectator entry is checked and no game runs, a seat button takes the seat
    // directly.
    QTest::mouseClick(c.w->btnPlayer[2], Qt::LeftButton); // no game: takes the seat
    QCOMPARE(c.w->state.iSeat, 2);
    QVERIFY(c.w->mnuSpectator->isChecked());
    QVERIFY(c.w->btnNewGame->isHidden());
    c.w->state.bGameOn = true;
    // Unchecking during a game keeps seat 2 and shows its hand: slot 13 holds 4, so place 1 shows
    // 4.
    c.openAndChoose(1, c.w->mnuSpectator); // unmarks: back to the seat taken last
    QCOMPARE(c.w->state.iSeat, 2);
    QCOMPARE(c.w->imgCard[0]->tag(), 4);
    QVERIFY(c.w->btnSetup->isHidden());
    // The unnamed seat 2 is announced by its 1-based number.
    QTRY_COMPARE(c.lastSaid(), QStringLiteral("Playing Player 3."));
}

void CardMenuTest::startedAsSpectatorFromTheSettings() {
    // Icon=5 in the [Omens] section starts the client as a spectator, but the menu entry is left
    // unchecked.
    Client c("[Omens]\nIcon=5\n");
    QCOMPARE(c.w->state.iSeat, kSpectatorSeat);
    QVERIFY(!c.w->mnuSpectator->isChecked());
    c.openAndChoose(1, c.w->mnuSpectator);
    // The first choice only checks the entry: the seat is already the spectator seat, and the
    // choice is still announced.
    QCOMPARE(c.w->state.iSeat, kSpectatorSeat);
    QTRY_COMPARE(c.lastSaid(), QStringLiteral("You are now watching as a Spectator."));
    c.openAndChoose(1, c.w->mnuSpectator);
    QCOMPARE(c.w->state.iSeat, 0);
}

void CardMenuTest::changeToSwitchAndVictory() {
    Client c;
    c.w->state.iSeat = c.w->state.iMySeat = 1;
    c.w->state.bGameOn = true;
    c.openAndChoose(1, c.w->mnuChangeTo);
    QVERIFY(c.w->btnChangeTo->isVisible());
    QTest::mouseClick(c.w->btnChangeTo, Qt::LeftButton);
    // Clicking the shown button asks for a seat button.
    QTRY_COMPARE(c.lastSaid(), QStringLiteral("Click a position button."));
    // During a game the seat buttons now pick a seat instead of passing the turn.
    c.w->link.dropQueued();
    QTest::mouseClick(c.w->btnPlayer[3], Qt::LeftButton);
    QCOMPARE(c.w->state.iSeat, 3);
    // The seat is changed locally with nothing queued for the relay.
    QCOMPARE(c.commands(), QStringList());

    c.w->btnChangeTo->hide(); // as a victory does
    // Hiding the button does not uncheck the entry. The next choice unchecks it and leaves the
    // button hidden; the choice after that checks it and shows the button again.
    QVERIFY(c.w->mnuChangeTo->isChecked());
    c.openAndChoose(1, c.w->mnuChangeTo);
    QVERIFY(!c.w->mnuChangeTo->isChecked());
    QVERIFY(c.w->btnChangeTo->isHidden());
    c.openAndChoose(1, c.w->mnuChangeTo);
    QVERIFY(c.w->btnChangeTo->isVisible());
}

QTEST_MAIN(CardMenuTest)
#include "tst_cardmenu.moc"
