// The five named modes dealt by one starting client, and End Game's second press.
#include "client/frmchat.h"
#include "game/modes.h"
#include "game/slots.h"
#include "windowclient.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

// Qt Test runs each private slot as a test in declared order, and presets runs once for every row
// presets_data adds.
class NewGameModesTest : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void draw4OnlyAtTheDealer();
    void endGameAsksForASecondPress();
};

// Each row's tag must equal the caption of kPresets at the row's index, because presets() compares
// them. A hand count is how many of a seat's six places hold a card, and a hero of 0 means that
// seat gets none. For example, "3 Player Rivalry" leaves seat 2 with no cards and no hero, while
// seats 0, 1 and 3 hold 4, 5 and 5.
void NewGameModesTest::presets_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<int>>("handCounts");
    QTest::addColumn<int>("deckSize");
    QTest::addColumn<QList<int>>("heroes");
    QTest::addColumn<bool>("reshuffles");
    QTest::newRow("4 Player Rivalry")
        << 0 << QList<int>{5, 5, 5, 5} << 118 << QList<int>{25, 26, 27, 28} << true;
    QTest::newRow("3 Player Rivalry")
        << 1 << QList<int>{4, 5, 0, 5} << 118 << QList<int>{25, 26, 0, 28} << true;
    QTest::newRow("2 Player Rivalry")
        << 2 << QList<int>{5, 5, 0, 0} << 118 << QList<int>{25, 26, 0, 0} << true;
    QTest::newRow("2 Player Cooperation")
        << 3 << QList<int>{5, 5, 0, 0} << 52 << QList<int>{25, 26, 27, 28} << false;
    QTest::newRow("Solitaire") << 4 << QList<int>{5, 0, 0, 0} << 52 << QList<int>{25, 26, 27, 28}
                               << false;
}

void NewGameModesTest::presets() {
    QFETCH(int, preset);
    QFETCH(QList<int>, handCounts);
    QFETCH(int, deckSize);
    QFETCH(QList<int>, heroes);
    QFETCH(bool, reshuffles);
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    const GameMode &mode = kPresets[size_t(preset)];
    QCOMPARE(QString::fromLatin1(mode.caption), QString::fromLatin1(QTest::currentDataTag()));
    // The mode's settings are copied into state one by one, as the setup choices would set them,
    // before New Game is pressed.
    w.state.iPlayers = mode.players;
    w.state.iOmens = mode.omens;
    w.state.iGraces = mode.graces;
    w.state.bHeroes = mode.heroes;
    w.state.bRivalry = mode.rivalry;
    w.btnNewGameClick();
    int dealt = 0;
    // Seat s keeps its places in slots 6*s+1 to 6*s+6 and its hero in slot 34+s. A place counts as
    // held only if its value is above zero.
    for (int seat = 0; seat < 4; ++seat) {
        int held = 0;
        for (int place = 1; place <= 6; ++place)
            held += w.hands[6 * seat + place] > 0;
        QCOMPARE(held, handCounts[seat]);
        QCOMPARE(w.hands[34 + seat], heroes[seat]);
        dealt += held;
    }
    // Slot 40 plus the dealt cards must come to the deck's size: 118 - 20 = 98 for four in
    // rivalry, and 52 - 5 = 47 for Solitaire.
    QCOMPARE(w.hands[40] + dealt, deckSize);
    QCOMPARE(w.deck.bShuffle, reshuffles);
    // Slot 39 is 1 while a game is on, slot 42 carries the player count and slot 43 is 1 only in
    // rivalry.
    QCOMPARE(w.hands[39], 1);
    QCOMPARE(w.hands[42], mode.players);
    QCOMPARE(w.hands[43], mode.rivalry ? 1 : 0);
    QVERIFY(w.state.bGameOn);
    QVERIFY(w.lblSelect->isHidden());
    QVERIFY(!w.btnSetup->isHidden());
}

// With three players and this client at seat 2, New Game leaves it as no dealer, so it gets no
// Draw 4 and its setup button stays hidden.
void NewGameModesTest::draw4OnlyAtTheDealer() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.state.iPlayers = 3;
    w.state.iSeat = 2;
    w.btnNewGameClick();
    QVERIFY(!w.state.bDealer);
    QVERIFY(!w.bDraw4);
    QVERIFY(w.btnSetup->isHidden()); // shown again only at the dealer
}

// One press of End Game only asks, and says so; a second within three seconds ends the game; a
// press after that asks again. By the mouse, then by the keys.
void NewGameModesTest::endGameAsksForASecondPress() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    const QString ask = QStringLiteral("Press End Game again to end the game");
    // Counts how often the asking line has been spoken so far. The count only grows, so later
    // checks expect 2 and then 3.
    auto asked = [&] { return c.speech->entries().count(ask); };
    w->state.iPlayers = 2;
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QVERIFY(w->state.bGameOn);
    QCOMPARE(w->btnNewGame->text(), QStringLiteral("End Game"));

    w->link.dropQueued();
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    // QTRY_COMPARE polls, since the spoken line may be recorded only after events run.
    QTRY_COMPARE(asked(), 1);
    QVERIFY(w->state.bGameOn);
    QCOMPARE(w->hands[GameOn], 1);
    QCOMPARE(w->btnNewGame->text(), QStringLiteral("End Game"));
    QVERIFY(c.commands().isEmpty()); // nothing went to the room
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QVERIFY(!w->state.bGameOn);
    QCOMPARE(w->hands[GameOn], 0);
    QCOMPARE(c.commands(), QStringList{QStringLiteral("[cards=39=0,]")});
    QCOMPARE(w->btnNewGame->text(), QStringLiteral("New Game"));
    QCOMPARE(asked(), 1);

    // A new game, and End Game pressed by its key with a pause of more than three seconds.
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QVERIFY(w->state.bGameOn);
    // A Space key click presses the button only when the window is active and the button has
    // focus, so both are set and checked first.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->btnNewGame->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w->btnNewGame);
    QTest::keyClick(w->btnNewGame, Qt::Key_Space);
    QTRY_COMPARE(asked(), 2);
    // 3200 ms passes the three-second window, so the next press counts as a first press and asks
    // again.
    QTest::qWait(3200);
    QTest::keyClick(w->btnNewGame, Qt::Key_Space);
    QVERIFY(w->state.bGameOn); // too late: it asks again
    QTRY_COMPARE(asked(), 3);
    QTest::keyClick(w->btnNewGame, Qt::Key_Space);
    QVERIFY(!w->state.bGameOn);
    QCOMPARE(w->btnNewGame->text(), QStringLiteral("New Game"));
}

QTEST_MAIN(NewGameModesTest)
#include "tst_newgame.moc"
