// The real message boxes of each style, driven as a clerk would: a timer waits
// for the box, checks it and presses one of its buttons.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "tests/ui/ui_test_support.h"

using namespace quennet_test;
using quennet::ShowMessage;

Q_DECLARE_METATYPE(quennet::MessageStyle)
Q_DECLARE_METATYPE(quennet::MessageResult)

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
