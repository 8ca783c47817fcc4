// What a screen reader finds: every control and picture of the window and of the Setup dialog
// has a name, Tab reaches every control that takes the focus, and the pictures' names follow
// the game.
#include "client/frmchat.h"
#include "client/frmchatprop.h"
#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "windowclient.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace omens;

namespace {

QString accessibleName(QObject *object) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

QString describe(QWidget *widget) {
    return QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                         QLatin1String(widget->metaObject()->className()));
}

QList<QWidget *> visibleControls(QWidget *window) {
    QList<QWidget *> shown;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisible() && widget->window() == window) shown << widget;
    return shown;
}

// Every visible control has a name; Tab, pressed round the whole chain, reaches every one
// that takes the focus from it.
void checkNamesAndFocus(QWidget *window) {
    const QList<QWidget *> shown = visibleControls(window);
    QVERIFY(shown.size() > 10);
    QList<QWidget *> focusable;
    for (QWidget *widget : shown) {
        QVERIFY2(!accessibleName(widget).trimmed().isEmpty(), qPrintable(describe(widget)));
        // A control that hands its focus to another (a spin box's text) is reached with it.
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            focusable << widget;
    }
    QVERIFY(!focusable.isEmpty());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QList<QWidget *> reached;
    for (int i = 0; i < 3 * focusable.size() + 5; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && !reached.contains(focus)) reached << focus;
        QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Tab);
    }
    // Tab stops at the checked one of a set of radio buttons; the arrows move within the set.
    auto radioSet = [](QWidget *widget) {
        auto *radio = qobject_cast<QRadioButton *>(widget);
        return radio && radio->autoExclusive() ? radio->parentWidget() : nullptr;
    };
    for (QWidget *widget : focusable) {
        QWidget *set = radioSet(widget);
        const bool inReach =
            reached.contains(widget) ||
            (set && std::any_of(reached.begin(), reached.end(),
                                [&](QWidget *other) { return radioSet(other) == set; }));
        QVERIFY2(inReach, qPrintable(describe(widget)));
    }
}

void checkMenu(QMenu *menu) {
    QVERIFY2(!accessibleName(menu).isEmpty(), qPrintable(menu->objectName()));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(face);
    QCOMPARE(face->childCount(), int(menu->actions().size()));
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface *item = face->child(i);
        QVERIFY(item);
        if (item->role() == QAccessible::Separator) continue;
        QVERIFY2(!item->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(menu->actions().at(i)->objectName()));
    }
    for (QAction *action : menu->actions())
        if (action->menu()) checkMenu(action->menu());
}

// A two-player game dealt at Yellow, with a known hand.
void startGame(WindowClient &c) {
    TfrmChat *w = c.w.get();
    w->state.iPlayers = 2;
    w->btnPlayer1Click(0);
    w->btnNewGameClick();
    QVERIFY(w->state.bGameOn);
    // Omen 5, Hera's Spite, Omen 3, Omen 4, Omen 6.
    w->PlaceCards(QStringLiteral("1=5,2=21,3=3,4=4,5=6,6=0,"));
}

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void windowControlsAreNamedAndReached();
    void setupDialogIsNamedAndReached();
    void menusAreNamed();
    void namesFollowTheGame();
};

void AccessibleTest::windowControlsAreNamedAndReached() {
    WindowClient c;
    // Before a seat is taken: the prompt and the seat buttons.
    checkNamesAndFocus(c.w.get());
    if (QTest::currentTestFailed()) return;
    // In a game: the pieces, the hand, the pile, the heroes, a selection ring.
    startGame(c);
    TfrmChat *w = c.w.get();
    w->imgCard1DblClick(w->imgCard[0]);
    w->keyboard->selectPlace(2);
    QVERIFY(w->imgDiscard->isVisible());
    QVERIFY(w->imgHeroY->isVisible());
    QVERIFY(w->imgBall[0]->isVisible());
    checkNamesAndFocus(w);
    if (QTest::currentTestFailed()) return;
    // The rule book and the keys page over the board.
    w->mnuRules1Click(3);
    checkNamesAndFocus(w);
    if (QTest::currentTestFailed()) return;
    w->imgRuleDblClick();
    w->keyboard->showKeysPage(true);
    checkNamesAndFocus(w);
    if (QTest::currentTestFailed()) return;
}

void AccessibleTest::setupDialogIsNamedAndReached() {
    WindowClient c;
    c.w->btnPlayer1Click(0);
    c.w->btnSetUpClick();
    QVERIFY(c.w->frmChatProp);
    QVERIFY(QTest::qWaitForWindowExposed(c.w->frmChatProp.data()));
    checkNamesAndFocus(c.w->frmChatProp.data());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(accessibleName(c.w->frmChatProp->edtName[1]), QStringLiteral("Blue player's name"));
    QCOMPARE(accessibleName(c.w->frmChatProp->trkOmens), QStringLiteral("Number of Omen decks"));
}

void AccessibleTest::menusAreNamed() {
    WindowClient c;
    checkMenu(c.w->mnuPUCards);
}

void AccessibleTest::namesFollowTheGame() {
    WindowClient c;
    startGame(c);
    TfrmChat *w = c.w.get();
    QCOMPARE(accessibleName(w->imgCard[0]),
             QStringLiteral("Omen 5: move a column 5 cells forward"));
    QCOMPARE(accessibleName(w->imgCard[5]), QStringLiteral("Empty place"));
    QCOMPARE(accessibleName(w->imgBall[3]), QStringLiteral("Yellow column 4, cell 2"));
    QCOMPARE(accessibleName(w->imgBall[0]), QStringLiteral("Yellow column 1, the Yellow start"));
    QCOMPARE(accessibleName(w->imgHeroB), QStringLiteral("Blue Hero: your hero stands at the "
                                                         "board's edge"));

    // A card arrives in a place, a card is played onto the pile, a piece moves.
    w->PlaceCards(QStringLiteral("6=14,"));
    QCOMPARE(accessibleName(w->imgCard[5]),
             QStringLiteral("Aphrodites's Kiss: swap a card with your partner"));
    w->imgCard1DblClick(w->imgCard[0]);
    QCOMPARE(accessibleName(w->imgDiscard),
             QStringLiteral("Discard pile: Omen 5: move a column 5 cells forward"));
    w->AutoMove(4);
    QTRY_COMPARE(accessibleName(w->imgBall[3]), QStringLiteral("Yellow column 4, cell 7"));

    // The hand tells which card the keys selected; the rule book which page it shows.
    w->keyboard->selectPlace(2);
    QVERIFY(w->pnlCards->accessibleDescription().contains(QStringLiteral("Hera's Spite")));
    w->mnuRules1Click(4);
    QCOMPARE(accessibleName(w->imgRule), QStringLiteral("Rule book, page 4: Moving - Bridges"));
}

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
