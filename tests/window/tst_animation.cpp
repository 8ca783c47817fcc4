// Gliding pictures: steps, timing, and what happens when a glide cannot run.
#include "client/frmchat.h"
#include "client/imagecontrol.h"
#include "windowclient.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace omens;

class AnimationTest : public QObject {
    Q_OBJECT
private slots:
    void stepsRoundHalvesToEven();
    void stepCount_data();
    void stepCount();
    void glideTakesItsTimeAndBlocksDragging();
    void secondGlideJumps();
    void switchedOffJumps();
    void newPlaceWhileGliding_data();
    void newPlaceWhileGliding();
};

void AnimationTest::stepsRoundHalvesToEven() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    ImageControl *image = w.imgBall[0];
    // The glide fields are set by hand and the timer slot is called directly, so steps happen
    // without a real timer or time scale.
    w.imgAnimate = image;
    w.iXFrom = 0;
    w.iYFrom = 0;
    w.iXTo = 100;
    w.iYTo = 40;
    w.iStep = 1;
    w.iStepBase = 8;
    QList<QPoint> steps;
    for (int i = 0; i < 8; ++i) {
        w.tmrAnimateTimer();
        steps << image->pos();
    }
    const QList<QPoint> expected{{12, 5},  {25, 10}, {38, 15}, {50, 20},
                                 {62, 25}, {75, 30}, {88, 35}, {100, 40}};
    QCOMPARE(steps, expected);
}

// The longer distance sets the count: 100 gives 8 steps and 250 beats 30 to give 20. A 15-pixel
// glide and a glide to the same place still take 2.
void AnimationTest::stepCount_data() {
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("steps");
    QTest::newRow("100 across, 40 down") << QPoint(100, 40) << 8;
    QTest::newRow("15 pixels") << QPoint(15, 0) << 2;
    QTest::newRow("nowhere") << QPoint(0, 0) << 2;
    QTest::newRow("the longer axis counts") << QPoint(-30, 250) << 20;
}

void AnimationTest::stepCount() {
    QFETCH(QPoint, to);
    QFETCH(int, steps);
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    // Animate returns only once the glide has ended, so the end position and the stopped timer are
    // checked right after it. The small time scale keeps that wait short.
    w.setTimeScale(0.05);
    ImageControl *image = w.imgBall[1];
    image->move(0, 0);
    w.Animate(image, 0, 0, to.x(), to.y());
    QCOMPARE(w.iStepBase, steps);
    QCOMPARE(image->pos(), to);
    QVERIFY(!w.tmrAnimate->isActive());
}

void AnimationTest::glideTakesItsTimeAndBlocksDragging() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    ImageControl *image = w.imgBall[2];
    bool draggableDuring = true;
    // This fires while Animate is still running, so it samples whether another piece can be
    // dragged in mid-glide.
    QTimer::singleShot(100, &w, [&] { draggableDuring = w.imgBall[5]->draggable(); });
    QElapsedTimer clock;
    clock.start();
    w.Animate(image, 0, 0, 100, 40);
    const qint64 took = clock.elapsed();
    // At the default time scale the 100 by 40 glide must take at least 300 ms and less than 1500
    // ms.
    QVERIFY2(took >= 300 && took < 1500, qPrintable(QString::number(took)));
    QVERIFY(!draggableDuring);
    QVERIFY(w.imgBall[5]->draggable());
}

// A second Animate, started 20 ms into the first, puts its own picture straight at its target. The
// first glide still finishes at its own end point.
void AnimationTest::secondGlideJumps() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    w.setTimeScale(0.25);
    QPoint secondAt;
    QTimer::singleShot(20, &w, [&] {
        w.Animate(w.imgBall[4], 0, 0, 300, 300);
        secondAt = w.imgBall[4]->pos();
    });
    w.Animate(w.imgBall[3], 0, 0, 240, 0);
    QCOMPARE(secondAt, QPoint(300, 300));
    QCOMPARE(w.imgBall[3]->pos(), QPoint(240, 0));
}

void AnimationTest::switchedOffJumps() {
    QTemporaryDir dir;
    TfrmChat w(dir.path());
    // The click unchecks the menu entry. After that, Animate moves the picture at once, starts no
    // timer and leaves dragging on.
    w.mnuAnimationClick();
    QVERIFY(!w.mnuAnimation->isChecked());
    w.Animate(w.imgBall[0], 0, 0, 500, 500);
    QCOMPARE(w.imgBall[0]->pos(), QPoint(500, 500));
    QVERIFY(!w.tmrAnimate->isActive());
    QVERIFY(w.imgBall[0]->draggable());
}

void AnimationTest::newPlaceWhileGliding_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("a newer cell arrives") << "place";
    QTest::newRow("glides switched off, then a newer cell") << "place unanimated";
    QTest::newRow("the board is laid out at another size") << "resize";
}

void AnimationTest::newPlaceWhileGliding() {
    QFETCH(QString, meanwhile);
    WindowClient c;
    TfrmChat &w = *c.w;
    ImageControl *piece = w.imgBall[0];
    w.hands[32] = 5; // set down at once
    w.PlaceBalls(QStringLiteral("1=1,"));
    // Back to 0 so that the next placement glides, which the timer handler below needs.
    w.hands[32] = 0;
    // Partway through the glide towards cell 30, something moves the piece elsewhere.
    bool done = false;
    // This runs on every tick but acts once, at step 3 or later; done stops it acting again.
    QObject::connect(w.tmrAnimate, &QTimer::timeout, &w, [&] {
        if (done || w.iStep < 3) return;
        done = true;
        if (meanwhile.startsWith("place")) {
            if (meanwhile.endsWith("unanimated")) w.mnuAnimationClick();
            w.PlaceBalls(QStringLiteral("1=60,"));
        } else {
            w.resize(w.width() - 200, w.height() - 200);
        }
    });
    w.PlaceBalls(QStringLiteral("1=30,"));
    QVERIFY(done);
    QTRY_VERIFY(!w.tmrAnimate->isActive());
    // helpContext holds the cell the piece belongs to. The newer placement wins; a resize leaves
    // the piece at 30.
    const int cell = meanwhile.startsWith("place") ? 60 : 30;
    QCOMPARE(piece->helpContext(), cell);
    // The picture stands on the piece's cell, at the board's present size.
    QTRY_COMPARE(w.iBoardSize, qMin(w.imgBoard->width(), w.imgBoard->height()));
    int x = 0, y = 0;
    w.Location(x, y, cell);
    // The -16 offsets centre the 32-pixel piece picture on the point that Location gives.
    QTRY_COMPARE(piece->pos(), QPoint(x - 16, y - 16));
    // A later check after 50 ms makes sure no leftover glide step moves the picture off its cell.
    QTest::qWait(50);
    QCOMPARE(piece->pos(), QPoint(x - 16, y - 16));
}

QTEST_MAIN(AnimationTest)
#include "tst_animation.moc"
