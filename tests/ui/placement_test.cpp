// The placement rule on its own: a frame rectangle and a screen's available
// area in, the place of the frame out.
#include <QRect>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

#include "ui/desktop/placement.h"

using quennet::FitOnScreen;
using quennet::FittingScaleFactor;
using quennet::FreeArea;
using quennet::TooLargeWarning;
using quennet::WindowOnScreen;

Q_DECLARE_METATYPE(WindowOnScreen)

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

    // The till's client area, 527x431 device-independent pixels, at a scale
    // factor, framed (openbox's frame is two pixels wider and 25 taller), on a
    // screen's free area: a warning only for a frame larger than the area,
    // with the largest factor (in steps of 0.05) whose frame fits it, or, with
    // none that fits, no factor at all. Where Wayland reports the whole output,
    // room is kept for a panel, and for a title bar where the window has no
    // frame of Qt's own.
    void tooLargeWarning_data() {
        QTest::addColumn<WindowOnScreen>("screen");
        QTest::addColumn<QString>("says");
        const auto at = [](qreal factor, QSize available, QSize decoration = QSize(2, 25),
                           qreal screenFactor = 1) {
            return WindowOnScreen{
                QSize(527, 431), factor * screenFactor, factor, decoration, available, false};
        };
        const auto wayland = [&at](qreal factor, QSize available, QSize decoration) {
            WindowOnScreen screen = at(factor, available, decoration);
            screen.panelsUnknown = true;
            return screen;
        };
        const QString fits = QStringLiteral("; QT_SCALE_FACTOR=%1 fits it");
        QTest::newRow("scale 1 on 1366x768") << at(1, QSize(1366, 768)) << QString();
        QTest::newRow("the frame exactly the area") << at(1, QSize(529, 456)) << QString();
        QTest::newRow("one pixel too tall") << at(1, QSize(529, 455)) << fits.arg("0.95");
        QTest::newRow("scale 2 on 1366x768, too tall")
            << at(2, QSize(1366, 768)) << fits.arg("1.7");
        QTest::newRow("scale 1.5 on 800x600, too wide and too tall")
            << at(1.5, QSize(800, 600)) << fits.arg("1.3");
        // The advice does not depend on the factor the till runs at.
        QTest::newRow("scale 100 on 800x600") << at(100, QSize(800, 600)) << fits.arg("1.3");
        QTest::newRow("scale 2 on 1024x768, too wide and too tall")
            << at(2, QSize(1024, 768)) << fits.arg("1.7");
        QTest::newRow("scale 3 on 1920x1080") << at(3, QSize(1920, 1080)) << fits.arg("2.4");
        // 431 x 2.45 = 1055.95, which Qt rounds to 1056: 1080 with the frame.
        QTest::newRow("a frame one pixel less fits a step more")
            << at(3, QSize(1920, 1080), QSize(2, 24)) << fits.arg("2.45");
        // A screen of 2 device pixels to one: the client is 1054x862 at
        // scale 1.
        QTest::newRow("a screen's own factor of 2, at scale 1 on 1366x768")
            << at(1, QSize(1366, 768), QSize(2, 25), 2) << fits.arg("0.85");
        QTest::newRow("a factor with two decimals") << at(2, QSize(1366, 610)) << fits.arg("1.35");
        QTest::newRow("no area (an output without a mode)")
            << at(1, QSize(0, 0))
            << QStringLiteral(
                   "quennet: the screen has no free area to show the window on (0x0 "
                   "pixels)");
        QTest::newRow("an area no larger than the frame")
            << at(1, QSize(2, 600)) << QStringLiteral("; no QT_SCALE_FACTOR makes it fit");
        QTest::newRow("an area that fits the smallest step")
            << at(1, QSize(800, 47)) << fits.arg("0.05");
        QTest::newRow("an area that fits less than the smallest step")
            << at(1, QSize(800, 45)) << QStringLiteral("; no QT_SCALE_FACTOR makes it fit");
        // GNOME: Qt draws the frame, 1280x1024 output.
        QTest::newRow("Wayland, a frame of Qt's own, fitting the output less a panel")
            << wayland(2, QSize(1280, 1024), QSize(6, 35)) << QString();
        QTest::newRow(
            "Wayland, a frame of Qt's own, fitting the output but not the output less a panel")
            << wayland(2.2, QSize(1280, 1024), QSize(6, 35))
            << QStringLiteral(
                   "(its whole 1280x1024, less 48 kept for a panel that Wayland does "
                   "not report); QT_SCALE_FACTOR=2.15 fits it");
        // KWin: the compositor draws the title bar; Qt sees no frame.
        QTest::newRow("Wayland, no frame of Qt's own")
            << wayland(2.2, QSize(1280, 1024), QSize())
            << QStringLiteral(
                   "is larger than the 1280x944 pixels the screen has free (its whole "
                   "1280x1024, less 80 kept for a panel and a title bar that Wayland "
                   "does not report); QT_SCALE_FACTOR=2.15 fits it");
    }

    void tooLargeWarning() {
        QFETCH(WindowOnScreen, screen);
        QFETCH(QString, says);
        const QString warning = TooLargeWarning(screen);
        if (says.isEmpty()) {
            QCOMPARE(warning, QString());
            return;
        }
        QVERIFY2(warning.startsWith(QStringLiteral("quennet: ")), qPrintable(warning));
        QVERIFY2(warning.endsWith(says), qPrintable(warning));
        const QSize frame = (QSizeF(screen.client) * screen.ratio).toSize() + screen.decoration;
        const QSize area = FreeArea(screen);
        if (!area.isEmpty())
            QVERIFY2(
                warning.contains(QStringLiteral("at scale %1 the window, %2x%3 pixels with its "
                                                "frame, is larger than the %4x%5 pixels")
                                     .arg(screen.factor)
                                     .arg(frame.width())
                                     .arg(frame.height())
                                     .arg(area.width())
                                     .arg(area.height())),
                qPrintable(warning));
        const std::optional<qreal> fitting = FittingScaleFactor(screen);
        const QRegularExpression advice(QStringLiteral("QT_SCALE_FACTOR=([0-9.]+) fits it$"));
        const QRegularExpressionMatch named = advice.match(warning);
        QCOMPARE(fitting.has_value(), named.hasMatch());
        if (!fitting)
            return;
        QCOMPARE(named.captured(1).toDouble(), *fitting);
        // The factor named fits, and one step more would not.
        const auto fitsAt = [&](qreal factor) {
            const QSize framed =
                (QSizeF(screen.client) * (screen.ratio / screen.factor * factor)).toSize() +
                screen.decoration;
            return framed.width() <= area.width() && framed.height() <= area.height();
        };
        QVERIFY(fitsAt(*fitting));
        QVERIFY(!fitsAt(*fitting + 0.05));
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "placement_test.moc"
