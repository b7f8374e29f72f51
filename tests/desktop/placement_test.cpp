// The placement rule on its own: a frame rectangle and a screen's available
// area in, the place of the frame out.
#include <QMargins>
#include <QRect>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

#include "ui/desktop/placement.h"

using quennet::FitOnScreen;
using quennet::FittingScaleFactor;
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

    // The till's client area, 527x431 device-independent pixels, at a scale
    // factor, framed, on a screen's free area, all given in device pixels
    // (openbox's frame is 1, 20, 1 and 1 pixels wide at the left, top, right
    // and bottom) and judged as Qt reports them, rounded to whole
    // device-independent pixels. A warning only for a frame larger than the
    // area, with the largest factor (in steps of 0.05) whose frame fits it
    // ("largest"; where Qt's rounding hides pixels, one that fits whatever
    // they are), or, with none that fits, no factor at all. Where Wayland
    // reports the whole output, room is kept for a panel, and for a title bar
    // where the window has no frame of Qt's own.
    void tooLargeWarning_data() {
        QTest::addColumn<WindowOnScreen>("screen");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("largest");
        const QMargins openbox(1, 20, 1, 1);
        const QMargins qtsOwn(3, 30, 3, 3);  // Qt's own frame on Wayland (GNOME)
        const auto add = [](const char* name, qreal factor, QSize area, QMargins frame,
                            const QString& says, bool largest = true, qreal screenFactor = 1,
                            bool panelsUnknown = false) {
            const qreal ratio = factor * screenFactor;
            const auto reported = [ratio](int pixels) { return qRound(pixels / ratio); };
            const WindowOnScreen screen{QSize(527, 431),
                                        ratio,
                                        factor,
                                        QMargins(reported(frame.left()), reported(frame.top()),
                                                 reported(frame.right()), reported(frame.bottom())),
                                        QSize(reported(area.width()), reported(area.height())),
                                        panelsUnknown};
            QTest::newRow(name) << screen << area << frame << says << largest;
        };
        const QString fits = QStringLiteral("; QT_SCALE_FACTOR=%1 fits it");
        add("scale 1 on 1366x768", 1, QSize(1366, 768), openbox, QString());
        add("the frame exactly the area", 1, QSize(529, 452), openbox, QString());
        add("one pixel too tall", 1, QSize(529, 451), openbox, fits.arg("0.95"));
        add("scale 2 on 1366x768, too tall", 2, QSize(1366, 768), openbox, fits.arg("1.7"));
        add("scale 1.5 on 800x600, too wide and too tall", 1.5, QSize(800, 600), openbox,
            fits.arg("1.3"));
        add("scale 2 on 1024x768, too wide and too tall", 2, QSize(1024, 768), openbox,
            fits.arg("1.7"));
        // 431 x 2.45 = 1055.95, which Qt rounds to 1056: 1077 with the frame.
        add("scale 3 on 1920x1080", 3, QSize(1920, 1080), openbox, fits.arg("2.45"));
        add("scale 3 on 1920x1080, a frame 4 pixels taller", 3, QSize(1920, 1080),
            QMargins(1, 24, 1, 1), fits.arg("2.4"));
        add("scale 1.75 on 1366x768", 1.75, QSize(1366, 768), openbox, fits.arg("1.7"));
        // At 100 device pixels to one, Qt reports the frame as none and the
        // area only to 100 pixels.
        add("scale 100 on 800x600", 100, QSize(800, 600), openbox, fits.arg("1"), false);
        add("a screen's own factor of 2, at scale 1 on 1366x768", 1, QSize(1366, 768), openbox,
            fits.arg("0.85"), true, 2);
        add("a factor with two decimals", 2, QSize(1366, 610), openbox, fits.arg("1.35"));
        add("no area (an output without a mode)", 1, QSize(0, 0), openbox,
            QStringLiteral("quennet: the screen has no free area to show the window on (0x0 "
                           "pixels)"));
        add("an area no larger than the frame", 1, QSize(2, 600), openbox,
            QStringLiteral("; no QT_SCALE_FACTOR makes it fit"));
        add("an area that fits the smallest factor the till starts at", 1, QSize(800, 237), openbox,
            fits.arg("0.5"));
        add("an area that fits less than that", 1, QSize(800, 236), openbox,
            QStringLiteral("; no QT_SCALE_FACTOR makes it fit"));
        // GNOME: Qt draws the frame on a 1280x1024 output.
        add("Wayland, a frame of Qt's own, fitting the output less a panel", 2, QSize(1280, 1024),
            qtsOwn, QString(), true, 1, true);
        add("Wayland, a frame of Qt's own, fitting the output but not the output less a panel", 2.2,
            QSize(1280, 1024), qtsOwn,
            QStringLiteral("less 48 kept for a panel that Wayland does not report); "
                           "QT_SCALE_FACTOR=2.15 fits it"),
            true, 1, true);
        // KWin: the compositor draws the title bar; Qt sees no frame.
        add("Wayland, no frame of Qt's own", 2.2, QSize(1280, 1024), QMargins(),
            QStringLiteral("less 80 kept for a panel and a title bar that Wayland does not "
                           "report); QT_SCALE_FACTOR=2.15 fits it"),
            true, 1, true);
        add("Wayland, no frame of Qt's own, at scale 2.25", 2.25, QSize(1280, 1024), QMargins(),
            QStringLiteral("is larger than the 1280x944 pixels the screen has free (its whole "
                           "1280x1024, less 80 kept for a panel and a title bar that Wayland "
                           "does not report); QT_SCALE_FACTOR=2.15 fits it"),
            true, 1, true);
    }

    void tooLargeWarning() {
        QFETCH(WindowOnScreen, screen);
        QFETCH(QSize, area);
        QFETCH(QMargins, frame);
        QFETCH(QString, says);
        QFETCH(bool, largest);
        const QString warning = TooLargeWarning(screen);
        if (says.isEmpty()) {
            QCOMPARE(warning, QString());
            return;
        }
        QVERIFY2(warning.startsWith(QStringLiteral("quennet: ")), qPrintable(warning));
        QVERIFY2(warning.endsWith(says), qPrintable(warning));
        // The frame and area in device pixels where Qt gives them exactly.
        const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
        const QSize free =
            area - QSize(0, screen.panelsUnknown ? 48 + (frame.isNull() ? 32 : 0) : 0);
        const auto frameAt = [&](qreal factor) {
            return (QSizeF(screen.client) * (screen.ratio / screen.factor * factor)).toSize() +
                   decoration;
        };
        if (screen.ratio == 1 && !free.isEmpty())
            QVERIFY2(
                warning.contains(QStringLiteral("at scale %1 the window, %2x%3 pixels and its "
                                                "frame, is larger than the %4x%5 pixels")
                                     .arg(screen.factor)
                                     .arg(frameAt(screen.factor).width() - decoration.width())
                                     .arg(frameAt(screen.factor).height() - decoration.height())
                                     .arg(free.width())
                                     .arg(free.height())),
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
            const QSize framed = frameAt(factor);
            return framed.width() <= free.width() && framed.height() <= free.height();
        };
        QVERIFY(fitsAt(*fitting));
        if (largest)
            QVERIFY(!fitsAt(*fitting + 0.05));
    }
};

QTEST_APPLESS_MAIN(PlacementTest)
#include "placement_test.moc"
