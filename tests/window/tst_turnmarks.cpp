// Following the game on screen: the seat to act marked from the first deal on, the user's own
// turn around the hand, the prompts of the Graces that wait for a choice with the rival's hand
// labelled, and the hint before an Omen no column can use.
#include "client/chrome.h"
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "game/rulepages.h"
#include "queue.h"
#include "windowclient.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace omens;

namespace {

const std::array<QString, 4> kNames{"Ajax", "Blanca", "Rufus", "Gaia"};

void nameSeats(TfrmChat &w) {
    for (int seat = 0; seat < 4; ++seat)
        w.state.sNames[size_t(seat)] = kNames[size_t(seat)];
}

// A line from the relay carrying a game command of the client's room.
QString received(const TfrmChat &w, const QString &command) {
    return QStringLiteral("<R>1</R><E>Omens0</E><#>%1</#><F>0</F><M>%2</M>")
        .arg(w.link.room())
        .arg(command);
}

// What one window queued for the relay reaches the other, as the relay would pass it on.
void deliver(WindowClient &from, WindowClient &to) {
    const QStringList commands = from.commands();
    from.w->link.dropQueued();
    to.w->link.dropQueued();
    for (const QString &command : commands)
        to.w->DoMessage(received(*to.w, command));
    to.w->link.dropQueued();
}

bool toAct(const QPushButton *button) {
    return button->property("toAct").toBool();
}

// The seat whose buttons are marked as the one to act, on the strip and on the board; -1 for
// none, -2 when the two disagree.
int markedSeat(const TfrmChat &w) {
    int strip = -1, board = -1;
    for (int seat = 0; seat < 4; ++seat) {
        if (toAct(w.btnPlayer[size_t(seat)])) strip = strip < 0 ? seat : -2;
        if (toAct(w.btnPlayerBoard[size_t(seat)])) board = board < 0 ? seat : -2;
    }
    return strip == board ? strip : -2;
}

QColor pixel(QWidget *widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// The frame around the hand, where no card lies: left of the first column of places.
QColor handFrame(const TfrmChat &w) {
    return pixel(w.pnlCards, {1, w.pnlCards->height() / 2});
}

} // namespace

class TurnMarksTest : public QObject {
    Q_OBJECT
private slots:
    void turnMarkedFromTheFirstDeal();
    void gracePromptsSayWhatToDoNext_data();
    void gracePromptsSayWhatToDoNext();
    void wastedOmenHint_data();
    void wastedOmenHint();
};

void TurnMarksTest::turnMarkedFromTheFirstDeal() {
    WindowClient yellow, blue;
    nameSeats(*yellow.w);
    blue.w->state.iSeat = 1;
    QTest::mouseClick(yellow.w->btnNewGame, Qt::LeftButton);
    deliver(yellow, blue);
    // Yellow plays first: marked before anybody passed, at both windows, and nothing announced.
    for (TfrmChat *w : {yellow.w.get(), blue.w.get()}) {
        QCOMPARE(markedSeat(*w), 0);
        QVERIFY(QFont(w->btnPlayer[0]->font()).bold());
        QVERIFY(!w->sLastSayIt.startsWith("Your turn"));
    }
    // Only at Yellow's window is it the user's own turn: the strip and the hand take its colour.
    QCOMPARE(yellow.w->pnlWeb->turnColour(), TfrmChat::seatColour(0));
    QCOMPARE(pixel(yellow.w->pnlWeb, {300, yellow.w->pnlWeb->height() - 4}),
             TfrmChat::seatColour(0));
    QCOMPARE(handFrame(*yellow.w), TfrmChat::seatColour(0));
    QCOMPARE(yellow.w->pnlSplit->accent(), TfrmChat::seatColour(0));
    QVERIFY(!blue.w->pnlWeb->turnColour().isValid());
    QVERIFY(!blue.w->pnlSplit->accent().isValid());
    // The frame leaves the hand's places where they were.
    QCOMPARE(yellow.w->imgCard[0]->pos(), QPoint(5, 0));

    // Yellow passes to Blue with Blue's button: the marks follow at both windows.
    QTest::mouseClick(yellow.w->btnPlayer[1], Qt::LeftButton);
    deliver(yellow, blue);
    QCOMPARE(yellow.w->sLastSayIt, QStringLiteral("Your turn Blanca"));
    for (TfrmChat *w : {yellow.w.get(), blue.w.get()})
        QCOMPARE(markedSeat(*w), 1);
    QVERIFY(!yellow.w->pnlWeb->turnColour().isValid());
    QVERIFY(handFrame(*yellow.w) != TfrmChat::seatColour(0));
    QCOMPARE(blue.w->pnlWeb->turnColour(), TfrmChat::seatColour(1));
    QCOMPARE(handFrame(*blue.w), TfrmChat::seatColour(1));

    // End Game (pressed twice): no seat to act.
    QTest::mouseClick(yellow.w->btnNewGame, Qt::LeftButton);
    QTest::mouseClick(yellow.w->btnNewGame, Qt::LeftButton);
    deliver(yellow, blue);
    for (TfrmChat *w : {yellow.w.get(), blue.w.get()}) {
        QCOMPARE(markedSeat(*w), -1);
        QVERIFY(!w->pnlWeb->turnColour().isValid());
    }
}

// Yellow's hand holds the Grace in place 1; Blue, Red and Green hold Omens. Actions: "d2"
// double-clicks hand place 2, "s1" clicks seat 1's button on the strip, "b3" on the board.
void TurnMarksTest::gracePromptsSayWhatToDoNext_data() {
    QTest::addColumn<int>("grace");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("said");  // the last phrase passed to SayIt
    QTest::addColumn<int>("shownHand"); // the owner of the hand shown with a band, -1 none
    QTest::newRow("Hera's Spite: the target") << 21 << "d1"
                                              << "Click on another players button to pick who "
                                                 "will receive Heras Spite."
                                              << -1;
    QTest::newRow("Hera's Spite before the player: refused aloud")
        << 0 << "d1"
        << "Double click on the Heras spite card to remove it." << -1;
    QTest::newRow("Hades' Underworld: a rival")
        << 18 << "d1"
        << "Click on your player button to view your hand when you finish Hades Underworld." << -1;
    QTest::newRow("Hades' Underworld: the rival's hand")
        << 18 << "d1 b1"
        << "Blanca's hand: double-click a card to bury it, 5 left. Then click your own button."
        << 1;
    QTest::newRow("Hades' Underworld: one buried")
        << 18 << "d1 s1 d2"
        << "Blanca's hand: double-click a card to bury it, 4 left. Then click your own button."
        << 1;
    QTest::newRow("Hades' Underworld: the partner is no rival")
        << 18 << "d1 s2"
        << "Click on your player button to view your hand when you finish Hades Underworld." << -1;
    QTest::newRow("Hades' Underworld: done") << 18 << "d1 s1 d2 s0"
                                             << "Take another turn." << -1;
    QTest::newRow("Hermes' Exchange: a rival")
        << 19 << "d1"
        << "Click on a rivals button to view their hand." << -1;
    QTest::newRow("Hermes' Exchange: the rival's hand")
        << 19 << "d1 s3"
        << "Gaia's hand: double-click the card you take." << 3;
    QTest::newRow("Hermes' Exchange: one back")
        << 19 << "d1 s3 d2"
        << "Double click on a card to send it to Gaia" << -1;
    QTest::newRow("Demeter's Harvest: the first card") << 16 << "d1"
                                                       << "Double-click the card for Ajax." << -1;
    QTest::newRow("Demeter's Harvest: the second card")
        << 16 << "d1 d1"
        << "Double-click the card for Blanca." << -1;
    QTest::newRow("Aphrodites's Kiss")
        << 14 << "d1"
        << "Double click on a card to send it to your partner." << -1;
    QTest::newRow("Ares' Attack") << 11 << "d1"
                                  << "Drop a rival column onto itself to send it back to its start."
                                  << -1;
    QTest::newRow("Apollo's Chariot")
        << 12 << "d1"
        << "Drag a column onto a column of another colour to swap them." << -1;
    QTest::newRow("Hestia's Hearth")
        << 24 << "d1"
        << "Drop a column of your team onto itself to move it to its hearth." << -1;
}

void TurnMarksTest::gracePromptsSayWhatToDoNext() {
    QFETCH(int, grace);
    QFETCH(QString, actions);
    QFETCH(QString, said);
    QFETCH(int, shownHand);
    WindowClient c;
    TfrmChat *w = c.w.get();
    nameSeats(*w);
    w->state.bDealer = true;
    w->deck.bShuffle = true;
    w->Shuffle();
    // Yellow to act; Hera's Spite lies before Yellow when no Grace is in the hand.
    w->PlaceCards(QStringLiteral("1=%1,2=2,3=3,4=4,5=5,7=6,8=7,9=8,10=9,11=10,13=1,14=2,"
                                 "19=3,20=4,21=5,34=25,35=26,36=27,37=28,39=1,42=4,43=1,%2")
                      .arg(grace > 0 ? grace : 6)
                      .arg(grace > 0 ? QString() : QStringLiteral("38=1,")));
    w->model.iToAct = 0;
    w->showTurnMarks();
    for (const QString &action : actions.split(u' ')) {
        const int n = action.mid(1).toInt();
        if (action.startsWith(u'd'))
            QTest::mouseDClick(w->imgCard[size_t(n - 1)], Qt::LeftButton);
        else
            QTest::mouseClick(action.startsWith(u's') ? w->btnPlayer[size_t(n)]
                                                      : w->btnPlayerBoard[size_t(n)],
                              Qt::LeftButton);
    }
    QCOMPARE(w->sLastSayIt, said);
    QCOMPARE(w->lblHandOwner->isVisible(), shownHand >= 0);
    if (shownHand < 0) {
        QCOMPARE(w->imgCard[0]->y(), 0);
        return;
    }
    // The rival's hand is headed by its owner's name in its owner's colour, and framed in it;
    // the band takes room of its own above the places.
    QCOMPARE(w->lblHandOwner->text(), kNames[size_t(shownHand)] + QStringLiteral("'s hand"));
    const QColor owner = TfrmChat::seatColour(shownHand);
    QCOMPARE(pixel(w->lblHandOwner, {w->lblHandOwner->width() - 8, 4}), owner);
    QCOMPARE(handFrame(*w), owner);
    QCOMPARE(w->pnlSplit->accent(), owner);
    for (ImageControl *card : w->imgCard)
        QVERIFY(!card->geometry().intersects(w->lblHandOwner->geometry()));
    QCOMPARE(w->imgCard[0]->tag(), w->hands[size_t(6 * shownHand + 1)]);
}

// Yellow's columns all at the start, or (the start position) column 4 on its entry cell; Red's
// column 4 stands on its entry cell throughout.
void TurnMarksTest::wastedOmenHint_data() {
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("balls"); // a ball payload over the start position, or none
    QTest::addColumn<QString>("hint");
    QTest::newRow("6, all at the start") << 6 << "4=78,"
                                         << "No column can move 6 cells.";
    QTest::newRow("1 moves the partner's column") << 1 << "4=78,"
                                                  << "";
    QTest::newRow("8, all at the start") << 8 << "4=78,"
                                         << "No column can move 8 cells back.";
    QTest::newRow("10 brings a column out") << 10 << "4=78,"
                                            << "";
    QTest::newRow("6, a column on the track") << 6 << ""
                                              << "";
}

void TurnMarksTest::wastedOmenHint() {
    QFETCH(int, card);
    QFETCH(QString, balls);
    QFETCH(QString, hint);
    WindowClient c;
    TfrmChat *w = c.w.get();
    w->PlaceCards(QStringLiteral("1=%1,2=11,3=12,4=13,5=14,39=1,42=4,43=1,").arg(card));
    if (!balls.isEmpty()) w->PlaceBalls(balls);
    w->link.dropQueued();
    QVERIFY(w->model.wastedOmenHint(1) == hint);

    // Selected with its key: the card is named, then the hint follows.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_1);
    QCOMPARE(w->keyboard->selectedPlace(), 1);
    if (hint.isEmpty()) {
        QVERIFY(!w->sLastSayIt.startsWith("No column"));
    } else {
        QCOMPARE(w->sLastSayIt, hint);
        QCOMPARE(w->keyboard->pageToExplain(), 3); // "Nothing to move?" on the Turns page
    }

    // Played with a double-click: it is played all the same, and the hint is heard again.
    QTest::mouseDClick(w->imgCard[0], Qt::LeftButton);
    QCOMPARE(w->hands[31], card);
    if (hint.isEmpty())
        QVERIFY(!w->sLastSayIt.startsWith("No column"));
    else
        QTRY_COMPARE(c.speech->entries().count(hint), 2);
}

QTEST_MAIN(TurnMarksTest)
#include "tst_turnmarks.moc"
