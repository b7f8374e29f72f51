// The placement rule on its own: a frame rectangle and a screen's available
// area in, the place of the frame out.
#include <QRect>
#include <QtTest>

#include "ui/placement.h"

using quennet::FitOnScreen;

// Table-driven: each row gives a frame, an available area and the expected frame, and the test
// function compares them exactly. The expected rectangles keep the frame's size, so only its
// position may change.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void fitOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect laptop(0, 0, 910, 512);  // 1366x768 at scale 1.5
        // The till's framed window at its stored place, 527x431 with a frame.
        QTest::newRow("inside stays")
            << QRect(82, 76, 529, 452) << QRect(0, 0, 1366, 768) << QRect(82, 76, 529, 452);
        QTest::newRow("touching every edge stays")
            << QRect(0, 0, 910, 512) << laptop << QRect(0, 0, 910, 512);
        // The bottom edge would be 82 + 445 = 527, past 512. Centring gives x = (910 - 529) / 2 =
        // 190 and y = (512 - 445) / 2 = 33, halves dropped.
        QTest::newRow("below the bottom edge is centred")
            << QRect(82, 82, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("one pixel below is centred")
            << QRect(82, 68, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("past the right edge is centred")
            << QRect(400, 10, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("above and left of the area is centred")
            << QRect(-5, -1, 529, 445) << laptop << QRect(190, 33, 529, 445);
        // Only the bottom overflows, yet both axes are centred, with the area's origin added: 1920
        // + 418 = 2338 and 30 + 146 = 176.
        QTest::newRow("an area that does not start at the origin")
            << QRect(1930, 500, 529, 445) << QRect(1920, 30, 1366, 738)
            << QRect(2338, 176, 529, 445);
        // Centring vertically would give (400 - 452) / 2 = -26, so the top is held at 0, while x
        // is still centred at 135.
        QTest::newRow("taller than the area keeps its top on the area's")
            << QRect(83, 96, 529, 452) << QRect(0, 0, 800, 400) << QRect(135, 0, 529, 452);
        QTest::newRow("wider and taller lies at the area's top left corner")
            << QRect(83, 96, 1056, 883) << QRect(0, 24, 1024, 744) << QRect(0, 24, 1056, 883);
    }

    void fitOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(FitOnScreen(frame, available), placed);
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "placement_test.moc"
