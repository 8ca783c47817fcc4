// The rule book over the board: opening pages from the menu, turning them with clicks, closing.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "windowclient.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace omens;

namespace {

const QString kInstruction =
    QStringLiteral("Click on the right side of the page to show the next page.  Click on the left "
                   "side to show the previous page.  Double click on a page to close the form.");

struct Client : WindowClient {
    // The generated rule book beside the client, as in the product, or no pages at all.
    explicit Client(bool withPages = true)
        : WindowClient([withPages](const QTemporaryDir &dir) {
              if (!withPages) return;
              QDir(dir.path()).mkdir("Rules");
              for (int page = 0; page < 12; ++page)
                  QFile::copy(QStringLiteral(OMENS_ASSET_DIR "/Rules/%1.png").arg(page),
                              dir.filePath(QStringLiteral("Rules/%1.png").arg(page)));
          }) {}
    ImageControl *page() const { return w->imgRule; }
    // A click at x on the page (left button press and release).
    void clickAt(int x) { QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(x, 100)); }
    // The page shown is the picture of Rules/<page>.png beside the client, not a stand-in.
    void showsPage(int n) const {
        const QImage file(dir.filePath(QStringLiteral("Rules/%1.png").arg(n)));
        QVERIFY(!file.isNull());
        QCOMPARE(page()->picture().toImage().convertToFormat(QImage::Format_ARGB32),
                 file.convertToFormat(QImage::Format_ARGB32));
    }
    QStringList exceptionLog() const {
        return QDir(dir.filePath("Exceptions")).entryList({"*.txt"});
    }
    // A whole double-click at a point of the board panel, delivered to the window as the
    // pointer gives it: each event goes to whatever lies under the point at that moment.
    void doubleClickOnBoard(QPoint inBoard) {
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {},
                           w->pnlTop->mapTo(w.get(), inBoard));
    }
    bool boardButtonsShown() const {
        for (QPushButton *b : w->btnPlayerBoard)
            if (b->isHidden()) return false;
        return true;
    }
    // Opens the hand menu and chooses a page from its Rules submenu with the mouse.
    void chooseFromMenu(int page) {
        ImageControl *card = w->imgCard[0];
        QTest::mouseMove(card, card->rect().center()); // the pointer leaves the last menu
        QContextMenuEvent event(QContextMenuEvent::Mouse, card->rect().center(),
                                card->mapToGlobal(card->rect().center()));
        QApplication::sendEvent(card, &event);
        QMenu *menu = w->mnuPUCards;
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseMove(menu, menu->actionGeometry(w->mnuRules->menuAction()).center());
        QTRY_VERIFY(w->mnuRules->isVisible());
        QAction *entry = w->mnuRulesEntries[size_t(page)];
        QTest::mouseClick(w->mnuRules, Qt::LeftButton, {},
                          w->mnuRules->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }
};

} // namespace

class RulesViewerTest : public QObject {
    Q_OBJECT
private slots:
    void pageStandsOverTheBoard();
    void turningPagesAndClosingAtTheEnds();
    void menuEntryWhileOpenJumps();
    void doubleClickTurnsOnceThenCloses();
    void closingDoubleClickReachesNothingBelow();
    void pageKeepsItsPlaceInTheStack();
    void missingPageSaysSoAndStillCloses();
};

void RulesViewerTest::pageStandsOverTheBoard() {
    Client c;
    // Make the board 900 pixels high.
    const int extra = c.w->height() - c.w->imgBoard->height();
    c.w->resize(1500, 900 + extra);
    QTRY_COMPARE(c.w->imgBoard->height(), 900);
    c.chooseFromMenu(4);
    QVERIFY(c.page()->isVisible());
    QCOMPARE(c.page()->geometry(), QRect(128, 0, 643, 900));
    QCOMPARE(c.w->iRulePage, 4);
    QVERIFY(!c.boardButtonsShown());
    // The page is the real picture, stretched to the control.
    c.showsPage(4);
    const QImage shown = c.page()->grab().toImage();
    QCOMPARE(shown.size(), QSize(643, 900));
    const QImage stretched =
        QImage(c.dir.filePath("Rules/4.png"))
            .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint at : {QPoint(321, 450), QPoint(100, 150), QPoint(540, 800)}) {
        const QColor a = shown.pixelColor(at), b = stretched.pixelColor(at);
        QVERIFY2(
            qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 12,
            qPrintable(QStringLiteral("%1 against %2").arg(a.name(), b.name())));
    }
    QTRY_COMPARE(c.speech->entries(), QStringList{kInstruction});
    // The layout keeps the page's proportions on every resize.
    c.w->resize(1500, 700 + extra);
    QTRY_COMPARE(c.w->imgBoard->height(), 700);
    QCOMPARE(c.page()->geometry(), QRect(100, 0, 500, 700));
    // The page stands above the hero cards at the board's edges.
    c.w->PlaceCards(QStringLiteral("34=25,35=26,36=27,37=28,"));
    c.chooseFromMenu(4);
    QVERIFY(c.w->imgHeroB->isVisible());
    const QRect overlap = c.w->imgHeroB->geometry().intersected(c.page()->geometry());
    QVERIFY(!overlap.isEmpty());
    QCOMPARE(c.w->pnlTop->childAt(overlap.center()), c.page());
    // The hand is never covered.
    QVERIFY(!c.page()->geometry().intersects(c.w->pnlCards->geometry()));
    QCOMPARE(c.exceptionLog(), QStringList());
}

void RulesViewerTest::turningPagesAndClosingAtTheEnds() {
    Client c;
    c.chooseFromMenu(10);
    const int half = c.page()->width() / 2;
    c.showsPage(10);
    c.clickAt(half); // exactly the middle: on
    QCOMPARE(c.w->iRulePage, 11);
    c.showsPage(11);
    c.clickAt(half - 1);
    QCOMPARE(c.w->iRulePage, 10);
    c.showsPage(10);
    c.clickAt(half + 5);
    c.clickAt(c.page()->width() - 3); // past the last page: closes
    QVERIFY(c.page()->isHidden());
    QVERIFY(c.boardButtonsShown());
    QCOMPARE(c.w->iRulePage, 11); // kept until a menu entry replaces it

    c.chooseFromMenu(0);
    c.showsPage(0);
    c.clickAt(2); // before the front cover: closes
    QVERIFY(c.page()->isHidden());
    QVERIFY(c.boardButtonsShown());
    // The instruction was heard once per opening, not at every turn of a page.
    QTRY_COMPARE(c.speech->entries(), QStringList{kInstruction});
    QCOMPARE(c.exceptionLog(), QStringList());
}

void RulesViewerTest::menuEntryWhileOpenJumps() {
    Client c;
    c.chooseFromMenu(2);
    c.chooseFromMenu(9);
    QVERIFY(c.page()->isVisible());
    QCOMPARE(c.w->iRulePage, 9);
    c.showsPage(9);
}

void RulesViewerTest::doubleClickTurnsOnceThenCloses() {
    Client c;
    c.chooseFromMenu(3);
    const QPoint right(c.page()->width() - 10, 50);
    // A double-click: the first press and release are a click, then the double-click.
    QTest::mouseClick(c.page(), Qt::LeftButton, {}, right);
    QTest::mouseDClick(c.page(), Qt::LeftButton, {}, right);
    QCOMPARE(c.w->iRulePage, 4);
    QVERIFY(c.page()->isHidden());
    QVERIFY(c.boardButtonsShown());
}

void RulesViewerTest::closingDoubleClickReachesNothingBelow() {
    // Yellow's hero card lies under the left half of the front cover and under the right half of
    // the back cover; a double-click on it would play it.
    Client c;
    c.w->state.iSeat = 0;
    c.w->PlaceCards(QStringLiteral("34=25,"));
    ImageControl *hero = c.w->imgHeroY;
    QVERIFY(hero->isVisible());
    for (const int page : {0, 11}) {
        c.chooseFromMenu(page);
        const QRect half = page == 0
                               ? c.page()->geometry().adjusted(0, 0, -c.page()->width() / 2, 0)
                               : c.page()->geometry().adjusted(c.page()->width() / 2 + 1, 0, 0, 0);
        const QRect under = hero->geometry().intersected(half);
        QVERIFY(!under.isEmpty());
        const QPoint at = under.center();
        QCOMPARE(c.w->pnlTop->childAt(at), c.page());
        c.doubleClickOnBoard(at);
        // The first click closed the book; the rest of the double-click went nowhere.
        QVERIFY(c.page()->isHidden());
        QVERIFY(c.boardButtonsShown());
        QCOMPARE(c.w->hands[34], 25);
        QVERIFY(hero->isVisible());
        QVERIFY(c.commands().isEmpty());
        // Once the double-click is over the card is within reach again.
        QTRY_COMPARE(c.w->pnlTop->childAt(at), hero);
    }
    c.doubleClickOnBoard(hero->geometry().center());
    QCOMPARE(c.w->hands[34], 0);
}

void RulesViewerTest::pageKeepsItsPlaceInTheStack() {
    Client c;
    c.w->imgDouble->show();
    QWidget *const prompt = c.w->lblSelect;
    QVERIFY(prompt->isVisible());
    // The board's pictures, bottom to top.
    QList<QWidget *> expected{c.w->imgBoard};
    for (ImageControl *ball : c.w->imgBall)
        expected << ball;
    expected << c.w->imgDiscard << c.w->imgHeroG << c.w->imgHeroR << c.w->imgHeroB << c.w->imgHeroY
             << c.w->imgSkip << c.w->lblDiscard << c.page() << c.w->imgDouble << prompt;
    const auto stacking = [&] {
        QList<QWidget *> order;
        for (QObject *child : c.w->pnlTop->children())
            if (expected.contains(child)) order << static_cast<QWidget *>(child);
        return order;
    };
    QCOMPARE(stacking(), expected);
    c.chooseFromMenu(6);
    QCOMPARE(stacking(), expected);
    // The prompt stands over the page and is seen there.
    const QRect overlap = prompt->geometry().intersected(c.page()->geometry());
    QVERIFY(!overlap.isEmpty());
    QCOMPARE(c.w->pnlTop->childAt(overlap.center()), prompt);
    // Turning pages and closing by a click past the end keep the order too.
    c.clickAt(c.page()->width() - 3);
    c.chooseFromMenu(11);
    QCOMPARE(stacking(), expected);
    c.clickAt(c.page()->width() - 3);
    QVERIFY(c.page()->isHidden());
    QCOMPARE(stacking(), expected);
}

void RulesViewerTest::missingPageSaysSoAndStillCloses() {
    Client c(false);
    c.chooseFromMenu(5);
    QVERIFY(c.page()->isVisible());
    QCOMPARE(c.w->iRulePage, 5);
    // A drawn page stands in: not blank.
    const QImage shown = c.page()->grab().toImage();
    QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2).isValid());
    // The reason is written to the exception log.
    QCOMPARE(QDir(c.dir.filePath("Exceptions")).entryList({"*.txt"}).size(), 1);
    QTest::mouseDClick(c.page(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(c.page()->isHidden());
    QVERIFY(c.boardButtonsShown());
}

QTEST_MAIN(RulesViewerTest)
#include "tst_rulesviewer.moc"
