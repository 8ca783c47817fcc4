// A two-player turn cycle played with keys alone, and the board told by voice.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "client/keyboard.h"
#include "game/catalogue.h"
#include "windowclient.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

// A line from the relay carrying a game command of the client's room.
QString received(const TfrmChat &w, const QString &command) {
    return QStringLiteral("<R>1</R><E>Omens1</E><#>%1</#><F>0</F><M>%2</M>")
        .arg(w.link.room())
        .arg(command);
}

// Keys go to whatever has the focus, as typing does.
void press(TfrmChat *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, key, modifiers);
}

bool saidSoon(const WindowClient &c, const QString &phrase) {
    return QTest::qWaitFor([&] { return c.speech->entries().contains(phrase); }, 10000);
}

void activate(TfrmChat *w) {
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Yellow's seat in a two-player game dealt by keys, with a known hand: Omen 5, Hera's Spite,
// Omen 3, Omen 4, Omen 6.
void dealByKeys(TfrmChat *w) {
    activate(w);
    w->state.iPlayers = 2;
    press(w, Qt::Key_1, Qt::ControlModifier);
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->btnNewGame; ++i)
        press(w, Qt::Key_Tab);
    press(w, Qt::Key_Space);
    QVERIFY(w->state.bGameOn);
    w->PlaceCards(QStringLiteral("1=5,2=21,3=3,4=4,5=6,6=0,"));
}

struct Rings {
    QWidget *card, *piece, *target;
    explicit Rings(TfrmChat *w)
        : card(w->pnlCards->findChild<QWidget *>(QStringLiteral("cardRing"))),
          piece(w->pnlTop->findChild<QWidget *>(QStringLiteral("pieceRing"))),
          target(w->pnlTop->findChild<QWidget *>(QStringLiteral("targetRing"))) {}
    bool anyShown() const { return card->isVisible() || piece->isVisible() || target->isVisible(); }
};

// Where a ring stands in the table's coordinates, as the pages do.
QRect onTable(TfrmChat *w, QWidget *ring) {
    return QRect(ring->parentWidget()->mapTo(w->pnlTop, ring->pos()), ring->size());
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void focusOrderReachesTheControls();
    void turnCycleByKeys();
    void ruleBookAtTheRefusal();
    void keysAreListed();
    void spokenMovesAreKept();
    void ringsGoWithTheSelection();
    void ringsStayOffThePages();
};

void KeyboardTest::focusOrderReachesTheControls() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    activate(w);
    const QList<QWidget *> wanted{w->btnPlayer[0], w->btnPlayer[1], w->btnPlayer[2],
                                  w->btnPlayer[3], w->btnSetup,     w->btnNewGame,
                                  w->cmbRoom,      w->imgBoard,     w->pnlCards};
    QList<QWidget *> reached;
    // Round from wherever the focus starts, in the order Tab goes.
    for (int i = 0; i < 30 && reached.size() < wanted.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (wanted.contains(focus) && !reached.contains(focus)) reached << focus;
        press(w, Qt::Key_Tab);
    }
    QCOMPARE(reached.size(), wanted.size());
    const qsizetype first = wanted.indexOf(reached.first());
    for (qsizetype i = 0; i < reached.size(); ++i)
        QCOMPARE(reached[i], wanted[(first + i) % wanted.size()]);
    while (QApplication::focusWidget() != w->pnlCards)
        press(w, Qt::Key_Tab);
    // Tab into the hand selects its first place and shows the ring there.
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::Hand);
    QCOMPARE(w->keyboard->selectedPlace(), 1);
    auto *ring = w->pnlCards->findChild<QWidget *>(QStringLiteral("cardRing"));
    QVERIFY(ring && ring->isVisible());
    QVERIFY(ring->geometry().contains(w->imgCard[0]->geometry()));
}

void KeyboardTest::turnCycleByKeys() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    activate(w);
    w->state.iPlayers = 2; // what the setup dialog would have chosen: 2 Player Rivalry

    // The seat, by its button's key.
    press(w, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(w->state.iMySeat, 0);
    QVERIFY(saidSoon(c, "Playing Player 1."));

    // New Game: Tab to its button, Space presses it.
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->btnNewGame; ++i)
        press(w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->btnNewGame);
    press(w, Qt::Key_Space);
    QVERIFY(w->state.bGameOn);
    QCOMPARE(w->hands[Players], 2);
    // A known hand: Omen 5, Hera's Spite, Omen 3, Omen 4, Omen 6.
    w->PlaceCards(QStringLiteral("1=5,2=21,3=3,4=4,5=6,6=0,"));

    press(w, Qt::Key_H);
    QVERIFY(saidSoon(c, "Omen 5, Hera's Spite, Omen 3, Omen 4, Omen 6."));

    // A card: place 1, Enter plays it as the double-click does.
    press(w, Qt::Key_1);
    QCOMPARE(w->keyboard->selectedPlace(), 1);
    QVERIFY(saidSoon(c, "1: Omen 5."));
    press(w, Qt::Key_Return);
    QCOMPARE(w->hands[Discard], 5);
    QCOMPARE(w->hands[DiscardSeat], 0);

    // The column that can move, a cell by the arrows, Space puts it there.
    press(w, Qt::Key_C);
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::Board);
    QCOMPARE(w->keyboard->selectedColumn(), 4);
    QVERIFY(saidSoon(c, "Yellow column 4 on cell 2, 67 steps from the temple. To cell 7."));
    press(w, Qt::Key_Right);
    QCOMPARE(w->keyboard->selectedCell(), 7);
    press(w, Qt::Key_Space);
    QCOMPARE(w->balls[4], 7);
    QVERIFY(c.commands().contains("[balls=4=7,]"));
    press(w, Qt::Key_S);
    QVERIFY(saidSoon(c, "Yellow column 4 on cell 7, 62 steps from the temple."));

    // A Grace with a target: Hera's Spite, then Blue's button by its key.
    press(w, Qt::Key_2);
    QVERIFY(saidSoon(c, "2: Hera's Spite."));
    press(w, Qt::Key_Return);
    QCOMPARE(w->hands[Discard], int(HerasSpite));
    QVERIFY(saidSoon(c, "Click on another players button to pick who will receive Heras Spite."));
    press(w, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(w->hands[Skip], 2);
    QVERIFY(saidSoon(c, "Now, take another turn."));

    // The turn to the next seat that plays.
    press(w, Qt::Key_N);
    QVERIFY(c.commands().contains("[cards=33=2,]"));
    QCOMPARE(w->iTurnShown, 2);
    press(w, Qt::Key_T);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList said = c.speech->entries();
            return !said.isEmpty() && said.last().startsWith("It is Player 2's turn, Blue. "
                                                             "Player 2 must skip a turn.");
        },
        10000));

    // Blue's moves arrive: told once the player turns the moves on. (Our own lines, which no
    // relay took, would cross them.)
    w->link.dropQueued();
    w->DoMessage(received(*w, "[balls=16=60,]"));
    QVERIFY(!w->mnuSpeakMoves->isChecked());
    press(w, Qt::Key_M);
    QVERIFY(w->mnuSpeakMoves->isChecked());
    w->DoMessage(received(*w, "[balls=8=26,]"));
    QVERIFY(saidSoon(c, "Blue moved a column 7 cells."));
    w->DoMessage(received(*w, "[balls=8=36,]"));
    w->DoMessage(received(*w, "[balls=12=95,]"));
    QVERIFY(saidSoon(c, "Blue moved a column 10 cells and hit Red."));
    for (const QString &said : c.speech->entries())
        QVERIFY2(!said.startsWith("Green moved") && !said.startsWith("A Red column"),
                 qPrintable(said));

    press(w, Qt::Key_B);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList said = c.speech->entries();
            return !said.isEmpty() &&
                   said.last().startsWith("Yellow: 3 columns at the start, "
                                          "column 4 on cell 7") &&
                   said.last().contains("Blue: 3 columns at the start, column 4 on cell 36") &&
                   said.last().contains("Red: all columns at the start.");
        },
        10000));

    // The card menu opens at the selected card (the turn that passed took the selection with
    // it: the first) and closes with Escape.
    press(w, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(w->mnuPUCards->isVisible());
    QCOMPARE(w->imgSelected.data(), w->imgCard[0]);
    QTest::keyClick(w->mnuPUCards, Qt::Key_Escape);
    QTRY_VERIFY(!w->mnuPUCards->isVisible());

    // The rule book: opened, paged and closed by keys; then the keys page.
    activate(w);
    press(w, Qt::Key_R);
    QVERIFY(w->imgRule->isVisible());
    const int page = w->iRulePage;
    press(w, Qt::Key_Right);
    QCOMPARE(w->iRulePage, page + 1);
    press(w, Qt::Key_Left);
    QCOMPARE(w->iRulePage, page);
    press(w, Qt::Key_Escape);
    QVERIFY(!w->imgRule->isVisible());
    // With nothing selected and nothing refused, F1 shows the keys; Shift+F1 always does.
    press(w, Qt::Key_Escape);
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::None);
    press(w, Qt::Key_F1);
    QVERIFY(w->keyboard->keysPageShown());
    QVERIFY(!w->imgRule->isVisible());
    press(w, Qt::Key_Escape);
    QVERIFY(!w->keyboard->keysPageShown());
    press(w, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(w->keyboard->keysPageShown());
    press(w, Qt::Key_Escape);
    QVERIFY(!w->keyboard->keysPageShown());
}

void KeyboardTest::ruleBookAtTheRefusal() {
    // Page 9's words beside its picture; the other pages have none here.
    WindowClient c([](const QTemporaryDir &dir) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Rules")));
        QVERIFY(QFile::copy(QStringLiteral(OMENS_ASSET_DIR "/Rules/9.txt"),
                            dir.filePath(QStringLiteral("Rules/9.txt"))));
    });
    TfrmChat *w = c.w.get();
    activate(w);
    w->state.iPlayers = 2;
    press(w, Qt::Key_1, Qt::ControlModifier);
    for (int i = 0; i < 20 && QApplication::focusWidget() != w->btnNewGame; ++i)
        press(w, Qt::Key_Tab);
    press(w, Qt::Key_Space);
    QVERIFY(w->state.bGameOn);
    // Hephaestus' Forge, Omen 5, Hera's Spite, Omen 3, Omen 4; the pile is empty.
    w->PlaceCards(QStringLiteral("1=20,2=5,3=21,4=3,5=4,6=0,"));
    const QString forge = QStringLiteral("Hephaestus forge can only be played on a omen card.");

    // The Forge is refused; F1 opens the page that tells when it may be played.
    press(w, Qt::Key_1);
    press(w, Qt::Key_Return);
    QVERIFY(saidSoon(c, forge));
    QCOMPARE(w->hands[size_t(handSlot(0, 1))], int(HephaestusForge));
    press(w, Qt::Key_F1);
    QVERIFY(w->imgRule->isVisible());
    QCOMPARE(w->iRulePage, 9);
    QVERIFY(saidSoon(c, "Why it was refused: Rule book, page 9: Zeus - Hephaestus."));
    // Enter reads the page aloud, a paragraph at a press, without its marks and pictures.
    press(w, Qt::Key_Return);
    QVERIFY(saidSoon(c, "Zeus - Hephaestus."));
    press(w, Qt::Key_Return);
    QVERIFY(saidSoon(c, "Five Graces are carried out by hand: Artemis, Athena, Dionysus, Poseidon "
                        "and Zeus. Drag the columns as the card says; these five reach only "
                        "columns on the track."));
    press(w, Qt::Key_Return);
    QVERIFY(saidSoon(c, "Zeus' Strike. The game announces that the gods have chosen to grace you. "
                        "Pick any rival column on the track and put it back on a free start cell "
                        "of its own colour."));
    QVERIFY(w->imgRule->isVisible());
    press(w, Qt::Key_Escape);
    QVERIFY(!w->imgRule->isVisible());

    // Another card selected: F1 opens that card's page.
    press(w, Qt::Key_3);
    press(w, Qt::Key_F1);
    QVERIFY(w->imgRule->isVisible());
    QCOMPARE(w->iRulePage, 10);
    QVERIFY(saidSoon(c, "Hera's Spite. Rule book, page 10: Athena - Demeter."));
    press(w, Qt::Key_Return); // no words for this page: its title
    QVERIFY(saidSoon(c, "Rule book, page 10: Athena - Demeter."));
    press(w, Qt::Key_Escape);
    QVERIFY(!w->imgRule->isVisible());

    // The refusal stays recent with the selection cleared, until the turn passes.
    press(w, Qt::Key_1);
    press(w, Qt::Key_Return);
    press(w, Qt::Key_Escape);
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::None);
    press(w, Qt::Key_F1);
    QCOMPARE(w->iRulePage, 9);
    press(w, Qt::Key_Escape);
    press(w, Qt::Key_N);
    QCOMPARE(w->iTurnShown, 2);
    QVERIFY(!w->keyboard->refusalRecent());
    press(w, Qt::Key_F1);
    QVERIFY(w->keyboard->keysPageShown());
    QVERIFY(!w->imgRule->isVisible());
    press(w, Qt::Key_Escape);

    // The card menu's entry explains the card the menu was opened at.
    press(w, Qt::Key_2);
    press(w, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(w->mnuPUCards->isVisible());
    auto *entry = w->mnuPUCards->findChild<QAction *>(QStringLiteral("mnuExplain"));
    QVERIFY(entry && w->mnuPUCards->actions().contains(entry));
    QVERIFY(entry->text().endsWith(QStringLiteral("\tF1")));
    QTest::keyClick(w->mnuPUCards, Qt::Key_Escape);
    QTRY_VERIFY(!w->mnuPUCards->isVisible());
    entry->trigger();
    QVERIFY(w->imgRule->isVisible());
    QCOMPARE(w->iRulePage, 2); // Omen 5: the cards page
    activate(w);
    press(w, Qt::Key_Escape);
    QVERIFY(!w->imgRule->isVisible());
}

void KeyboardTest::keysAreListed() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    // Every key of the menu shows its shortcut, and the keys page names each one.
    const QList<QAction *> actions = w->keyboard->keysMenu()->actions();
    QVERIFY(actions.size() > 20);
    for (QAction *action : actions)
        QVERIFY2(action->isSeparator() || !action->shortcut().isEmpty(),
                 qPrintable(action->text()));
    auto *page = w->pnlTop->findChild<QLabel *>(QStringLiteral("keysPage"));
    QVERIFY(page);
    for (const KeyboardPlay::KeyHelp &help : KeyboardPlay::keyTable())
        QVERIFY2(page->text().contains(help.what.toHtmlEscaped()), qPrintable(help.what));
    QVERIFY(w->mnuPUCards->actions().contains(w->mnuSpeakMoves));
}

void KeyboardTest::spokenMovesAreKept() {
    {
        WindowClient c;
        QVERIFY(!c.w->mnuSpeakMoves->isChecked());
        c.w->mnuSpeakMoves->setChecked(true);
        c.w->WriteIniFile();
        QFile file(c.dir.filePath("Inifile.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("SpeakMoves=1"));
        WindowClient again([&](const QTemporaryDir &fresh) {
            QFile::copy(c.dir.filePath("Inifile.ini"), fresh.filePath("Inifile.ini"));
        });
        QVERIFY(again.w->mnuSpeakMoves->isChecked());
    }
}

// A ring marks a selection while it holds: the card played, the column moved, a command that
// changes the selected card, the turn passing and a new game each take it away.
void KeyboardTest::ringsGoWithTheSelection() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    dealByKeys(w);
    if (QTest::currentTestFailed()) return;
    const Rings rings(w);
    QVERIFY(rings.card && rings.piece && rings.target);

    press(w, Qt::Key_1);
    QVERIFY(rings.card->isVisible());
    press(w, Qt::Key_Return); // Omen 5 played
    QCOMPARE(w->hands[Discard], 5);
    QVERIFY(!rings.anyShown());
    QCOMPARE(w->keyboard->area(), KeyboardPlay::Area::None);

    press(w, Qt::Key_C);
    QCOMPARE(w->keyboard->selectedColumn(), 4);
    QVERIFY(rings.piece->isVisible() && rings.target->isVisible());
    press(w, Qt::Key_Space); // to cell 7
    QCOMPARE(w->balls[4], 7);
    QVERIFY(!rings.anyShown());
    QCOMPARE(w->keyboard->selectedColumn(), 0);
    // S still tells where the column went. (The sound thread takes a phrase every tenth of a
    // second and keeps five waiting: keys pressed faster than that would lose it.)
    QVERIFY(saidSoon(c, "Yellow column 4 on cell 2, 67 steps from the temple. To cell 7."));
    press(w, Qt::Key_S);
    QVERIFY(saidSoon(c, "Yellow column 4 on cell 7, 62 steps from the temple."));

    // The dealer changes the selected place's card: once it is applied, the ring goes.
    w->link.dropQueued();
    press(w, Qt::Key_3);
    QVERIFY(rings.card->isVisible());
    w->DoMessage(received(*w, "[cards=3=7,]"));
    QTRY_VERIFY(!rings.card->isVisible());
    QCOMPARE(w->keyboard->selectedPlace(), 0);

    // The turn passes, by the key and by a command from the room.
    press(w, Qt::Key_4);
    QVERIFY(rings.card->isVisible());
    press(w, Qt::Key_N);
    QCOMPARE(w->iTurnShown, 2);
    QVERIFY(!rings.anyShown());
    press(w, Qt::Key_4);
    w->link.dropQueued();
    w->DoMessage(received(*w, "[cards=33=1,]"));
    QCOMPARE(w->iTurnShown, 1);
    QVERIFY(!rings.anyShown());

    // A new game: the selection of the old one is gone.
    press(w, Qt::Key_4);
    QVERIFY(rings.card->isVisible());
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QVERIFY(!w->state.bGameOn);
    QVERIFY(!rings.anyShown());
    press(w, Qt::Key_4);
    QVERIFY(rings.card->isVisible());
    QTest::mouseClick(w->btnNewGame, Qt::LeftButton);
    QVERIFY(w->state.bGameOn);
    QVERIFY(!rings.anyShown());
}

// The rule book's page and the keys page are never covered by a ring; the selection stays,
// and its rings come back when the page closes.
void KeyboardTest::ringsStayOffThePages() {
    WindowClient c;
    TfrmChat *w = c.w.get();
    dealByKeys(w);
    if (QTest::currentTestFailed()) return;
    const Rings rings(w);
    press(w, Qt::Key_1);
    press(w, Qt::Key_Return);
    press(w, Qt::Key_C);
    QVERIFY(rings.piece->isVisible() && rings.target->isVisible());
    const QRect piece = onTable(w, rings.piece);

    struct Page {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget *widget;
    };
    const Page pages[] = {
        {Qt::Key_R, Qt::NoModifier, w->imgRule},
        {Qt::Key_F1, Qt::ShiftModifier, w->pnlTop->findChild<QWidget *>("keysPage")}};
    for (const Page &page : pages) {
        press(w, page.key, page.modifiers);
        QVERIFY(page.widget && page.widget->isVisible());
        // The page lies over the selected column: its ring would cover the page's words.
        QVERIFY(page.widget->geometry().intersects(piece));
        for (QWidget *ring : {rings.card, rings.piece, rings.target})
            QVERIFY2(!ring->isVisible() || !onTable(w, ring).intersects(page.widget->geometry()),
                     qPrintable(ring->objectName()));
        press(w, Qt::Key_Escape);
        QVERIFY(!page.widget->isVisible());
        QCOMPARE(w->keyboard->selectedColumn(), 4);
        QVERIFY(rings.piece->isVisible() && rings.target->isVisible());
    }
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
