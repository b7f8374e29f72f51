// The real message boxes of each style, driven as a clerk would: a timer waits
// for the box, checks it and presses one of its buttons.
#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "tests/ui_test_support.h"
#include "till/currency_text.h"
#include "till/summary.h"

using namespace quennet_test;
using quennet::ShowMessage;

Q_DECLARE_METATYPE(quennet::MessageStyle)
Q_DECLARE_METATYPE(quennet::MessageResult)

namespace {

// Where each text line of a render starts its value: the first dark pixel
// column of the line's last stretch of ink that follows a gap wider than
// `minGap`, the gap a TAB leaves. A value that runs into its label starts
// where the label does.
QList<int> ValueColumns(const QImage& image, int minGap) {
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const auto inkInRow = [&](int y) {
        for (int x = 0; x < image.width(); ++x) {
            if (dark(x, y))
                return true;
        }
        return false;
    };
    QList<int> columns;
    for (int top = 0; top < image.height(); ++top) {
        if (!inkInRow(top))
            continue;
        int bottom = top;
        while (bottom + 1 < image.height() && inkInRow(bottom + 1))
            ++bottom;
        int valueStart = -1;
        int lastInk = -1;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = top; y <= bottom && !ink; ++y)
                ink = dark(x, y);
            if (!ink)
                continue;
            if (lastInk < 0 || x - lastInk > minGap)
                valueStart = x;
            lastInk = x;
        }
        columns << valueStart;
        top = bottom;
    }
    return columns;
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ModalWatchdog> watchdog;
    QWidget parent;

private slots:
    void init() { watchdog = std::make_unique<ModalWatchdog>(); }

    void cleanup() {
        if (watchdog) {
            QVERIFY2(watchdog->unexpected.isEmpty(), qPrintable(watchdog->unexpected.join(", ")));
        }
    }

    void eachStyle_data() {
        QTest::addColumn<quennet::MessageStyle>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<quennet::MessageResult>("result");
        const QList<int> ok{QMessageBox::Ok};
        const QList<int> yesNo{QMessageBox::Yes, QMessageBox::No};
        QTest::newRow("information") << MessageStyle::Information << "Entry Errors"
                                     << "Entry Errors" << int(QMessageBox::Information) << ok
                                     << int(QMessageBox::Ok) << MessageResult::Ok;
        QTest::newRow("critical") << MessageStyle::Critical << "ERROR, ERROR, ERROR"
                                  << "ERROR, ERROR, ERROR" << int(QMessageBox::Critical) << ok
                                  << int(QMessageBox::Ok) << MessageResult::Ok;
        QTest::newRow("yes/no answered Yes") << MessageStyle::YesNo << ""
                                             << "Quennet" << int(QMessageBox::NoIcon) << yesNo
                                             << int(QMessageBox::Yes) << MessageResult::Yes;
        QTest::newRow("yes/no answered No") << MessageStyle::YesNo << ""
                                            << "Quennet" << int(QMessageBox::NoIcon) << yesNo
                                            << int(QMessageBox::No) << MessageResult::No;
        QTest::newRow("information without title")
            << MessageStyle::Information << ""
            << "Quennet" << int(QMessageBox::Information) << ok << int(QMessageBox::Ok)
            << MessageResult::Ok;
    }

    void eachStyle() {
        QFETCH(quennet::MessageStyle, style);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QFETCH(int, icon);
        QFETCH(QList<int>, buttons);
        QFETCH(int, press);
        QFETCH(quennet::MessageResult, result);

        const QString prompt = QStringLiteral("1. First line. \r\n2. Second\tline. ");
        QStringList checked;
        bool pressed = false;
        watchdog->handler = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || pressed)
                return false;
            if (box->windowTitle() != shownTitle)
                checked << "title " + box->windowTitle();
            // The till's dialog for the window manager: it stays with the
            // till, which a minimised or maximised box would leave frozen.
            if (!box->windowHandle() || !parent.windowHandle() ||
                box->windowHandle()->transientParent() != parent.windowHandle())
                checked << "not the till's transient";
            if (box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                checked << "minimise or maximise button";
            if (box->text() != QStringLiteral("1. First line. \n2. Second\tline. ")) {
                checked << "text " + box->text();
            }
            if (box->textFormat() != Qt::PlainText)
                checked << "not plain text";
            if (int(box->icon()) != icon)
                checked << QStringLiteral("icon %1").arg(int(box->icon()));
            QList<int> shown;
            for (QAbstractButton* button : box->buttons())
                shown << int(box->standardButton(button));
            std::sort(shown.begin(), shown.end());
            QList<int> wanted = buttons;
            std::sort(wanted.begin(), wanted.end());
            if (shown != wanted)
                checked << "buttons";
            if (style == MessageStyle::YesNo) {
                if (box->defaultButton() != box->button(QMessageBox::Yes))
                    checked << "default";
                // Neither Esc nor the title bar's close answers the box.
                QTest::keyClick(box, Qt::Key_Escape);
                box->close();
                QCoreApplication::processEvents();
                if (!box->isVisible())
                    checked << "closed by Esc or close";
                if (box->windowFlags() & Qt::WindowCloseButtonHint)
                    checked << "close button";
            }
            pressed = true;
            box->button(QMessageBox::StandardButton(press))->click();
            return true;
        };
        const MessageResult answer = ShowMessage(&parent, prompt, style, title);
        QVERIFY(pressed);
        QVERIFY2(checked.isEmpty(), qPrintable(checked.join(", ")));
        QCOMPARE(answer, result);
    }

    // The owner copies the Summary as it is shown, TABs included: all of it
    // with Ctrl+C, or a line selected from the keyboard or with the mouse;
    // and reads its values in one column.
    void summaryIsCopiedAsShownWithItsValuesInOneColumn() {
        till::TillState state;
        state.intDvdRegular = 12;
        state.intVcrRegular = 0;
        state.intDvdNewRelease = 3;
        state.intVcrNewRelease = 1000;
        state.intUnitCount = 1015;
        state.curTotalAmount = till::Currency::FromCount(12345600);
        state.intMemberCount = 7;
        state.intCustomerCount = 21;
        state.curRunningTotal = till::Currency::FromCount(987600);
        const QString prompt = QString::fromStdString(
            till::BuildSummaryText(state, till::CurrencyFormat(till::BuiltInDollarLocale())));
        const QString shown = QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

        QStringList checked;
        QList<int> columns;
        int bearings = 0;
        bool pressed = false;
        watchdog->handler = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            // The wait below runs the event loop, and the watchdog with it.
            if (pressed)
                return true;
            pressed = true;
            if (box->windowTitle() != QStringLiteral("Summary") ||
                box->icon() != QMessageBox::Information || box->buttons().size() != 1 ||
                !box->button(QMessageBox::Ok) || !box->isModal()) {
                checked << "not an information box titled Summary with OK";
            }
            if (box->text() != shown)
                checked << "text " + box->text();
            QClipboard* clipboard = QGuiApplication::clipboard();
            const auto copy = [&] {
                QWidget* focus = QApplication::focusWidget();
                if (!focus)
                    return QStringLiteral("(nothing has the focus)");
                clipboard->clear();
                QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
                return clipboard->text();
            };
            // The box gives OK the focus once it is active, which on a busy
            // machine can come after the box is already modal.
            if (!QTest::qWaitFor(
                    [&] { return QApplication::focusWidget() == box->button(QMessageBox::Ok); }))
                checked << "OK has not the focus";
            if (const QString all = copy(); all != shown)
                checked << "Ctrl+C copied " + all;

            // Qt internal (checked on Qt 6.4, 6.8): the box's text label is
            // named "qt_msgbox_label".
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QImage render = label->grab().toImage();
            const QString artifacts =
                qEnvironmentVariable("QUENNET_ARTIFACT_DIR", QDir::tempPath());
            // The first test to save a picture makes the folder; tests run in any order.
            QDir().mkpath(artifacts);
            const QString file = artifacts + QStringLiteral("/summary-box.png");
            if (!box->grab().save(file))
                checked << "could not save " + file;
            const qreal space = QFontMetricsF(label->font()).horizontalAdvance(QLatin1Char(' '));
            columns = ValueColumns(render, qRound(1.5 * space * render.devicePixelRatio()));
            bearings = qRound(0.5 * space * render.devicePixelRatio());

            // The first line from the keyboard: a click before its first
            // letter, then Shift+End.
            const int firstLine = label->contentsRect().top() + label->fontMetrics().height() / 2;
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(1, firstLine));
            if (QApplication::focusWidget() != label)
                checked << "the click left the focus elsewhere";
            QTest::keyClick(label, Qt::Key_End, Qt::ShiftModifier);
            if (const QString part = copy(); part != QStringLiteral("DVD Regular:\t12"))
                checked << "Shift+End copied " + part;

            // The last line, dragged across with the mouse from its left end
            // past the value.
            const int lastLine = label->contentsRect().bottom() - label->fontMetrics().height() / 2;
            QTest::mousePress(label, Qt::LeftButton, {}, QPoint(1, lastLine));
            QTest::mouseMove(label, QPoint(label->width() - 2, lastLine));
            QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 2, lastLine));
            if (const QString part = copy(); part != QStringLiteral("Running Total:\t$98.76"))
                checked << "the mouse selection copied " + part;

            // Enter still answers OK with the focus in the text.
            QTest::keyClick(label, Qt::Key_Return);
            return true;
        };
        ShowMessage(&parent, prompt, MessageStyle::Information, QStringLiteral("Summary"));
        QVERIFY(pressed);
        QVERIFY2(checked.isEmpty(), qPrintable(checked.join(", ")));
        qInfo() << "value columns" << columns;
        QCOMPARE(columns.size(), 9);
        // Digits and the currency sign start a pixel or so apart inside their
        // glyph boxes; a value out of the column is a character or more off.
        const auto [left, right] = std::minmax_element(columns.begin(), columns.end());
        QVERIFY2(*right - *left <= bearings,
                 qPrintable(QStringLiteral("%1 to %2").arg(*left).arg(*right)));
    }

    // A box shown again, as the till does where the compositor keeps its box
    // from the clerk, is hidden and shown anew and still waits for the
    // clerk's answer, which ShowMessage then gives once.
    void aBoxShownAgainStillWaitsForTheAnswer() {
        QPointer<QMessageBox> shownAgain;
        bool answered = false;
        QStringList wrong;
        watchdog->handler = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            if (answered || !box->isActiveWindow())
                return true;
            if (!shownAgain) {
                shownAgain = box;
                quennet::ShowBoxAgain(box);
                if (!box->isHidden())
                    wrong << "not hidden to be shown again";
                return true;
            }
            answered = true;
            box->button(QMessageBox::No)->click();
            return true;
        };
        const MessageResult answer =
            ShowMessage(&parent, QStringLiteral("again"), MessageStyle::YesNo, QString());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
        QVERIFY(answered);
        QCOMPARE(answer, MessageResult::No);
    }

    // The watchdog itself: a box nobody expected is reported and closed
    // instead of hanging the test.
    void watchdogEndsAnUnexpectedBox() {
        watchdog.reset();
        ModalWatchdog own;
        ShowMessage(&parent, QStringLiteral("unexpected"), MessageStyle::YesNo, QString());
        QCOMPARE(own.unexpected, QStringList{"QMessageBox 'Quennet'"});
    }
};

QUENNET_UI_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
