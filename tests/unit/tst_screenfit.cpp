// The window's place at start: on a screen and no larger than it, proportions kept.
#include "client/screenfit.h"

#include <QTest>

using namespace omens;

Q_DECLARE_METATYPE(QList<QRect>)

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
};

void ScreenFitTest::fit_data() {
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");

    // Matches the default Left 20, Top 70, Width 1460 and Height 930 checked in tst_settings, so
    // it is the frame a fresh install starts from.
    const QRect kept(20, 70, 1460, 930);
    const QRect fullHd(0, 0, 1920, 1040);
    QTest::newRow("fits: as kept") << kept << QList<QRect>{fullHd} << kept;
    // 1366x768 less a 28-pixel panel: shrunk to the height, proportions kept, moved up.
    QTest::newRow("small screen") << kept << QList<QRect>{QRect(0, 28, 1366, 740)}
                                  << QRect(20, 28, 1161, 740);
    // The kept x of 2100 lies past the 1920-wide screen, so the frame is pulled in to x = 1920 -
    // 1460 = 460 and keeps its size, which already fits.
    QTest::newRow("kept on a monitor that is gone")
        << QRect(2100, 70, 1460, 930) << QList<QRect>{fullHd} << QRect(460, 70, 1460, 930);
    QTest::newRow("kept left of the screen")
        << QRect(-1500, -40, 1460, 930) << QList<QRect>{fullHd} << QRect(0, 0, 1460, 930);
    // The frame spans x 2000..3460 and touches only the second screen; 1460 is too wide for 1280,
    // so scale 1280/1460 ≈ 0.877 gives height 930 × 0.877 ≈ 815, and x is clamped to that screen's
    // left edge, 1920.
    QTest::newRow("mostly on the second, smaller monitor")
        << QRect(2000, 50, 1460, 930) << QList<QRect>{fullHd, QRect(1920, 0, 1280, 1024)}
        << QRect(1920, 50, 1280, 815);
    // The bottom edge at 600 + 930 = 1530 passes 1040, so the frame moves up to y = 1040 - 930 =
    // 110 at full size.
    QTest::newRow("hanging off the bottom")
        << QRect(100, 600, 1460, 930) << QList<QRect>{fullHd} << QRect(100, 110, 1460, 930);
    QTest::newRow("no screen known: as kept") << kept << QList<QRect>{} << kept;
}

void ScreenFitTest::fit() {
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    // The first screen stands in as the primary one; an empty list gives a null QRect.
    const QRect primary = screens.isEmpty() ? QRect() : screens.first();
    const WindowPlace place = fitToScreens(saved, screens, primary);
    QCOMPARE(place.frame, expected);
    // Checks that a frame is only ever shrunk, never grown past its kept size.
    QVERIFY(place.scale <= 1.0);
    if (place.scale < 1.0) {
        // The board stays square: both sides shrink alike.
        QVERIFY(qAbs(double(place.frame.width()) / place.frame.height() -
                     double(saved.width()) / saved.height()) < 0.01);
    }
}

QTEST_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
