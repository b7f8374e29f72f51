// The application set-up that main() runs, on a real X server opened as
// main() opens it: the caption and every message box title reach the title
// bar exactly as the window sets them, with no application name appended, and
// the window and each box carry the film reel icon. The window shows its real
// boxes, driven by clicks. The set-up's default font leaves message boxes,
// tooltips and menus as they were. Opening the display leaves Qt's messages
// to the handler it found.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QToolTip>

#include "tests/ui_test_support.h"
#include "ui/desktop/application.h"
#include "ui/desktop/display.h"
#include "ui/widgets/fonts.h"

using namespace quennet_test;

namespace {

// A property of a native window as the X server holds it, read with xprop;
// `format` is xprop's -f format and display for it.
QString XProperty(QWidget* window, const char* property, const QStringList& format = {}) {
    QStringList arguments{QStringLiteral("-id"), QString::number(window->winId()),
                          QStringLiteral("-notype")};
    if (!format.isEmpty())
        arguments << QStringLiteral("-f") << QString::fromLatin1(property) << format;
    arguments << QString::fromLatin1(property);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit ||
        xprop.exitCode() != 0) {
        return QStringLiteral("(xprop failed: %1)").arg(xprop.errorString());
    }
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// The title that the window manager shows; the window must be exposed, so
// that the server has every property Qt set before mapping it.
QString TitleBarText(QWidget* window) {
    const QString line = XProperty(window, "_NET_WM_NAME");
    const QString prefix = QStringLiteral("_NET_WM_NAME = \"");
    if (!line.startsWith(prefix) || !line.endsWith(QLatin1Char('"')))
        return QStringLiteral("(%1)").arg(line);
    return line.mid(prefix.size(), line.size() - prefix.size() - 1);
}

// The first picture of the window's icon for title and task bars, as the X
// server holds it: width, height, then ARGB pixels row by row.
QImage TitleBarIcon(QWidget* window) {
    const QString text =
        XProperty(window, "_NET_WM_ICON", {QStringLiteral("32c"), QStringLiteral(" = $0+")});
    const QString prefix = QStringLiteral("_NET_WM_ICON = ");
    if (!text.startsWith(prefix))
        return {};
    const QStringList numbers = text.mid(prefix.size()).split(QStringLiteral(", "));
    const int width = numbers.value(0).toInt();
    const int height = numbers.value(1).toInt();
    if (width <= 0 || height <= 0 || numbers.size() < 2 + width * height)
        return {};
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int i = 0; i < width * height; ++i)
        picture.setPixel(i % width, i / width, numbers[2 + i].toUInt());
    return picture;
}

// Whether the X server holds the application's icon for `window`, and not
// Qt's stand-in.
bool HasApplicationIcon(QWidget* window) {
    const QImage shown = TitleBarIcon(window);
    if (shown.isNull())
        return false;
    const QImage own = QApplication::windowIcon().pixmap(shown.size()).toImage();
    return own.convertToFormat(QImage::Format_ARGB32) == shown;
}

}  // namespace

// The fonts of the windows that stand on their own, as Qt gives them before
// the set-up.
struct OwnFonts {
    QFont messageBox = QApplication::font("QMessageBox");
    QFont toolTip = QToolTip::font();
    QFont menu = QApplication::font("QMenu");
};

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    ApplicationTest(const OwnFonts& before, const QStringList& heardAfterOpening)
        : before_(before), heardAfterOpening_(heardAfterOpening) {}

private slots:
    // Opening the display put back the handler it found: later warnings
    // reach it, and a later fatal error is not taken for a missing display.
    void openingTheDisplayPutsBackTheMessageHandler() {
        QCOMPARE(heardAfterOpening_, QStringList{"a warning once the display is open"});
    }

    // The window's default font becomes the application's; message boxes
    // (their text and buttons too), tooltips and menus look as before.
    void keepsTheFontsOfBoxesTipsAndMenus() {
        QCOMPARE(QApplication::font(), quennet::DefaultControlFont());
        QVERIFY(before_.messageBox != quennet::DefaultControlFont());

        QMessageBox box;
        box.setText(QStringLiteral("Text"));
        box.setStandardButtons(QMessageBox::Ok);
        box.ensurePolished();
        QCOMPARE(box.font(), before_.messageBox);
        // Qt internal (checked on Qt 6.4, 6.8): the box's text label is named
        // "qt_msgbox_label".
        QCOMPARE(Find<QLabel>(box, "qt_msgbox_label")->font(), before_.messageBox);
        QCOMPARE(box.button(QMessageBox::Ok)->font(), before_.messageBox);

        QCOMPARE(QToolTip::font(), before_.toolTip);
        QMenu menu;
        menu.ensurePolished();
        QCOMPARE(menu.font(), before_.menu);
    }

    void namesTheDesktopEntryAndIcon() {
        QCOMPARE(QGuiApplication::desktopFileName(), quennet::ApplicationId());
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int side : {16, 32, 48, 64})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    }

    // The set-up installs the program's accessible interfaces: the window is
    // a frame to a screen reader, and the price list offers its Press action.
    void givesScreenReadersTheWindowsInterfaces() {
        quennet::Form1 window([] { return till::CurrencyFormat(till::BuiltInDollarLocale()); });
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(
            window.findChild<QWidget*>(QStringLiteral("lblPriceList")));
        QVERIFY(list && list->actionInterface());
        QVERIFY(list->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    void titlesReachTheTitleBarExactly() {
        quennet::Form1 window([] { return till::CurrencyFormat(till::BuiltInDollarLocale()); });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(TitleBarText(&window), QStringLiteral("   Quennet"));
        QVERIFY(HasApplicationIcon(&window));

        QStringList titles;
        QStringList withoutIcon;
        ModalWatchdog watchdog;
        watchdog.handler = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !QTest::qWaitForWindowExposed(box))
                return false;
            titles << TitleBarText(box);
            if (!HasApplicationIcon(box))
                withoutIcon << box->windowTitle();
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
            return true;
        };

        // Clicks rather than access keys: Qt's X11 key map finds no shortcut
        // for a key event that the test makes without a scan code.
        const auto click = [&](const char* name) {
            ClickThroughWindow(Find<QWidget>(window, name));
        };
        click("cmdCalculate");  // no title, no format
        QTest::keyClicks(Find<QLineEdit>(window, "txtMovieTitle"), QStringLiteral("Jaws"));
        click("cmdCalculate");      // no format
        click("cmdOrderComplete");  // nothing priced yet
        click("cmdSummary");
        ClickIndicator(Find<QWidget>(window, "optDVD"));
        click("cmdCalculate");
        click("cmdOrderComplete");  // the untitled confirmation

        QCOMPARE(titles, (QStringList{"Entry Errors", "Entry Error", "ERROR, ERROR, ERROR",
                                      "Summary", "Quennet"}));
        QVERIFY2(withoutIcon.isEmpty(), qPrintable(withoutIcon.join(", ")));
        QVERIFY2(watchdog.unexpected.isEmpty(), qPrintable(watchdog.unexpected.join(", ")));
        QCOMPARE(window.Ledger().intCustomerCount, 1);
    }

private:
    const OwnFonts before_;
    const QStringList heardAfterOpening_;
};

namespace {

// What reached the message handler that was in force before the display
// opened, once it had opened.
QStringList heardAfterOpening;

void HandlerBeforeOpening(QtMsgType, const QMessageLogContext&, const QString& message) {
    heardAfterOpening << message;
}

}  // namespace

// The set-up exactly as main() runs it, on the X11 platform: the display
// opened through OpenDisplay, which must put back the message handler it
// found, here one of the test's own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qInstallMessageHandler(HandlerBeforeOpening);
    const auto app = quennet::OpenDisplay(argc, argv);
    qWarning("a warning once the display is open");
    qInstallMessageHandler(nullptr);
    const OwnFonts before;
    quennet::SetUpApplication();
    ApplicationTest test(before, heardAfterOpening);
    return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
