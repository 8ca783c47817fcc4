// Moving pieces with the mouse on a real window.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "queue.h"
#include "recorders.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace omens;

namespace {

// Gives the window a speech service that writes each phrase into the shared log, so tests can read
// back what was said.
ClientServices recordingServices(const std::shared_ptr<RecordLog> &speech) {
    ClientServices services;
    services.speech = std::make_unique<RecordingSpeech>(speech);
    return services;
}

// Members are built in the order they are declared, so the folder and the speech log exist before
// the window that takes both is constructed.
struct Client {
    QTemporaryDir dir;
    std::shared_ptr<RecordLog> speech = std::make_shared<RecordLog>();
    TfrmChat w{dir.path(), recordingServices(speech)};
    explicit Client(int seat = 0) {
        w.state.iSeat = seat;
        w.setTimeScale(0.02);
        w.show();
        // If the window is never exposed, QVERIFY records the failure and returns from this
        // constructor only, so the test body still runs.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Writes the card and the seat that played it into hand slots 31 and 32, which is where a
    // click on a piece reads the move from.
    void played(int card, int seat) {
        w.hands[31] = card;
        w.hands[32] = seat;
    }
    // Returns the point on the board panel where a piece on cell c has its centre; a placed
    // piece's top-left plus (16, 16) equals this point.
    QPoint cell(int c) const {
        int x = 0, y = 0;
        w.Location(x, y, c);
        return {x, y};
    }
    // Presses ball k, moves the pointer to a point of the board panel and releases it there.
    void drag(int k, QPoint to) {
        ImageControl *ball = w.WhoBall(k);
        // The press lands at (16, 16), the centre of the piece's image.
        QTest::mousePress(ball, Qt::LeftButton, {}, QPoint(16, 16));
        // QTest delivers events in the coordinates of the widget it is given, so the board point
        // is mapped into the piece's own coordinates.
        const QPoint local = ball->mapFrom(w.pnlTop, to);
        QTest::mouseMove(ball, local);
        QTest::mouseRelease(ball, Qt::LeftButton, {}, local);
    }
    // The commands the window has queued on its link to send.
    QStringList commands() const { return queuedCommands(w.link.queued()); }
};

} // namespace

class DragDropTest : public QObject {
    Q_OBJECT
private slots:
    void clickMovesByTheCardPlayed();
    void dropOnTheBoardPlacesThePiece();
    void dropRefusals();
    void dropAwayFromEveryCell();
    void hitSendsTheRivalToItsStart();
    void cooperationHitDisplacesAlongTheHearths();
    void partnerHitRefusedWhenTheHearthIsTaken();
    void dropNearTheLeftEdgeParksThePiece();
    void pictureFollowsThePointer();
    void noDragWhileGlidingOrWatching();
    void sameColourWarningIsHeardAgain();
};

// Ball 4 starts on cell 2, so Omen 5 played by seat 0 moves it 2 + 5 = 7.
void DragDropTest::clickMovesByTheCardPlayed() {
    Client c;
    c.played(5, 0);
    QTest::mouseClick(c.w.WhoBall(4), Qt::LeftButton, {}, QPoint(16, 16));
    QCOMPARE(c.w.balls[4], 7);
    QCOMPARE(c.commands(), QStringList({"[balls=4=7,]"}));
    QCOMPARE(c.w.WhoBall(4)->pos() + QPoint(16, 16), c.cell(7));
}

void DragDropTest::dropOnTheBoardPlacesThePiece() {
    Client c;
    // The drop lands 10 pixels right of and 8 pixels above the centre of cell 30.
    c.drag(4, c.cell(30) + QPoint(10, -8)); // near enough: snapped to the centre
    QCOMPARE(c.w.balls[4], 30);
    QCOMPARE(c.commands(), QStringList({"[balls=4=30,]"}));
    QCOMPARE(c.w.WhoBall(4)->pos() + QPoint(16, 16), c.cell(30));
}

void DragDropTest::dropRefusals() {
    Client c;
    c.drag(4, c.cell(84)); // Blue's lane
    c.played(12, 0);       // Apollo's Chariot: no drop on the board
    c.drag(3, c.cell(30));
    c.drag(1, c.w.imgDiscard->geometry().center()); // neither board nor piece
    // All three drops are refused: no piece moves and nothing is queued.
    QCOMPARE(c.w.balls, initialBalls());
    QVERIFY(c.commands().isEmpty());
}

void DragDropTest::dropAwayFromEveryCell() {
    Client c;
    // The Nearest check below confirms that this point, offset from the board's centre, is near no
    // cell.
    const QPoint empty(c.w.iBoardSize / 2 + 35, c.w.iBoardSize / 2 + 35 + 30);
    QPoint probe = empty;
    QCOMPARE(c.w.Nearest(probe.rx(), probe.ry()), 0);
    c.drag(2, empty);
    QCOMPARE(c.w.balls[2], 0);
    // The piece stays where it was dropped, with its top-left half its size from the pointer, and
    // ball 2 keeps cell 0.
    QCOMPARE(c.w.WhoBall(2)->pos(), empty - QPoint(16, 16));
    QVERIFY(c.commands().isEmpty());
}

void DragDropTest::hitSendsTheRivalToItsStart() {
    Client c;
    c.w.PlaceBalls(QStringLiteral("5=20,"));
    c.drag(4, c.w.WhoBall(5)->geometry().center());
    QCOMPARE(c.w.balls[4], 20);
    // The rival hit on cell 20 goes to cell 85, and its move is queued after the hitter's.
    QCOMPARE(c.w.balls[5], 85);
    QCOMPARE(c.commands(), QStringList({"[balls=4=20,]", "[balls=5=85,]"}));
}

void DragDropTest::cooperationHitDisplacesAlongTheHearths() {
    Client c;
    c.w.state.bRivalry = false;
    c.w.PlaceBalls(QStringLiteral("5=20,9=15,"));
    // Drops the commands that PlaceBalls queued, so that only those of the drag are compared.
    c.w.link.dropQueued();
    c.drag(4, c.w.WhoBall(5)->geometry().center());
    // The hit ball 5 takes cell 15, where ball 9 stood, and ball 9 is pushed on to cell 32.
    QCOMPARE(c.commands(), QStringList({"[balls=4=20,]", "[balls=5=15,]", "[balls=9=32,]"}));
    QCOMPARE(c.w.WhoBall(9)->pos() + QPoint(16, 16), c.cell(32));
}

void DragDropTest::partnerHitRefusedWhenTheHearthIsTaken() {
    Client c;
    c.w.PlaceBalls(QStringLiteral("9=30,10=32,"));
    c.w.link.dropQueued();
    c.drag(4, c.w.WhoBall(9)->geometry().center());
    QCOMPARE(c.w.balls[4], 2); // back where it came from
    QCOMPARE(c.w.balls[9], 30);
    // The move to cell 30 is sent first, then taken back by a second command that returns ball 4
    // to cell 2.
    QCOMPARE(c.commands(), QStringList({"[balls=4=30,]", "[balls=4=2,]"}));
    QCOMPARE(c.w.WhoBall(4)->pos() + QPoint(16, 16), c.cell(2));
}

void DragDropTest::dropNearTheLeftEdgeParksThePiece() {
    Client c;
    c.drag(2, QPoint(20, 300));
    QCOMPARE(c.w.balls[2], 0);
    // A piece dropped at x = 20 has its top-left parked at half the board size minus 14 on both
    // axes.
    const int parked = c.w.iBoardSize / 2 - 14;
    QCOMPARE(c.w.WhoBall(2)->pos(), QPoint(parked, parked));
    QVERIFY(c.commands().isEmpty());
}

void DragDropTest::pictureFollowsThePointer() {
    Client c;
    ImageControl *ball = c.w.WhoBall(4);
    const QPoint before = ball->pos();
    QTest::mousePress(ball, Qt::LeftButton, {}, QPoint(16, 16));
    const QPoint to = c.cell(40);
    QTest::mouseMove(ball, ball->mapFrom(c.w.pnlTop, to));
    auto *picture = c.w.pnlTop->findChild<QLabel *>(QStringLiteral("dragPicture"));
    QVERIFY(picture && picture->isVisible());
    // For an even width, QRect::center lies one pixel up and left of the true middle, hence the
    // (1, 1).
    QCOMPARE(picture->geometry().center() + QPoint(1, 1), to);
    QCOMPARE(ball->pos(), before); // the piece stays until the drop is handled
    QTest::mouseRelease(ball, Qt::LeftButton, {}, ball->mapFrom(c.w.pnlTop, to));
    QVERIFY(!picture->isVisible());
    QCOMPARE(c.w.balls[4], 40);
}

void DragDropTest::noDragWhileGlidingOrWatching() {
    Client c;
    // While the glide timer runs, starting a drag is refused.
    c.w.tmrAnimate->start(1000);
    QVERIFY(!c.w.imgBall1StartDrag(4));
    c.w.tmrAnimate->stop();
    // A client on seat 5 only watches: neither its drag nor its click moves a piece.
    Client watcher(5);
    watcher.played(5, 0);
    watcher.drag(4, watcher.cell(30));
    QTest::mouseClick(watcher.w.WhoBall(4), Qt::LeftButton, {}, QPoint(16, 16));
    QCOMPARE(watcher.w.balls, initialBalls());
}

void DragDropTest::sameColourWarningIsHeardAgain() {
    Client c;
    c.w.PlaceBalls(QStringLiteral("4=1,3=68,"));
    c.played(2, 0);
    // The warning is set as the last phrase spoken, so this test checks that it is still said
    // again.
    c.w.sLastSayIt = QStringLiteral("Columns of the same color cannot pass or hit each other.");
    QTest::mouseClick(c.w.WhoBall(4), Qt::LeftButton, {}, QPoint(16, 16));
    QCOMPARE(c.w.balls[4], 3); // backwards blocked by its own piece, so forward
    QTRY_COMPARE(c.speech->entries(),
                 QStringList({"Columns of the same color cannot pass or hit each other."}));
}

QTEST_MAIN(DragDropTest)
#include "tst_dragdrop.moc"
