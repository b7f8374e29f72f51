// The placement rule on its own: a frame rectangle and a screen's available
// area in, the place of the frame out.
#include <QRect>
#include <QtTest>

#include "ui/desktop/placement.h"

using quennet::FitOnScreen;
using quennet::TooLargeWarning;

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
        QTest::newRow("below the bottom edge is centred")
            << QRect(82, 82, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("one pixel below is centred")
            << QRect(82, 68, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("past the right edge is centred")
            << QRect(400, 10, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("above and left of the area is centred")
            << QRect(-5, -1, 529, 445) << laptop << QRect(190, 33, 529, 445);
        QTest::newRow("an area that does not start at the origin")
            << QRect(1930, 500, 529, 445) << QRect(1920, 30, 1366, 738)
            << QRect(2338, 176, 529, 445);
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

    // The till's client area at a scale factor, its frame two pixels wider
    // and 25 taller (openbox's), on a screen's free area: a warning only for
    // a frame larger than the area, with the largest factor (in steps of
    // 0.05) whose frame fits it.
    void tooLargeWarning_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<QString>("fits");
        const QSize decoration(2, 25);
        QTest::newRow("scale 1 on 1366x768")
            << QSize(527, 431) << QSize(1366, 768) << 1.0 << QString();
        QTest::newRow("the frame exactly the area")
            << QSize(527, 431) << QSize(527, 431) + decoration << 1.0 << QString();
        QTest::newRow("one pixel too tall")
            << QSize(527, 431) << QSize(529, 455) << 1.0 << QStringLiteral("0.95");
        QTest::newRow("scale 2 on 1366x768, too tall")
            << QSize(1054, 862) << QSize(1366, 768) << 2.0 << QStringLiteral("1.7");
        QTest::newRow("scale 1.5 on 800x600, too wide and too tall")
            << QSize(791, 647) << QSize(800, 600) << 1.5 << QStringLiteral("1.3");
        QTest::newRow("scale 2 on 1024x768, too wide and too tall")
            << QSize(1054, 862) << QSize(1024, 768) << 2.0 << QStringLiteral("1.7");
        QTest::newRow("scale 3 on 1920x1080")
            << QSize(1581, 1293) << QSize(1920, 1080) << 3.0 << QStringLiteral("2.4");
    }

    void tooLargeWarning() {
        QFETCH(QSize, client);
        QFETCH(QSize, available);
        QFETCH(qreal, factor);
        QFETCH(QString, fits);
        const QSize frame = client + QSize(2, 25);
        const QString warning = TooLargeWarning(client, frame, available, factor);
        if (fits.isEmpty()) {
            QCOMPARE(warning, QString());
            return;
        }
        QVERIFY2(warning.endsWith(QStringLiteral("; QT_SCALE_FACTOR=%1 fits it").arg(fits)),
                 qPrintable(warning));
        QVERIFY2(warning.contains(QStringLiteral("%1x%2 pixels with its frame")
                                      .arg(frame.width())
                                      .arg(frame.height())),
                 qPrintable(warning));
        // The factor named fits, and one step more would not.
        const auto frameAt = [&](qreal scale) {
            return (QSizeF(client) * scale / factor).toSize() + QSize(2, 25);
        };
        const QSize fitting = frameAt(fits.toDouble());
        const QSize larger = frameAt(fits.toDouble() + 0.05);
        QVERIFY(fitting.width() <= available.width() && fitting.height() <= available.height());
        QVERIFY(larger.width() > available.width() || larger.height() > available.height());
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "placement_test.moc"
