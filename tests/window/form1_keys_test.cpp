// Keys act once and at once. A fast clerk's keys reach the window with no
// event processing between them: an access key must have pressed its control
// before the Enter, click or typing behind it arrives; a held key acts once;
// an Alt+letter that no enabled control takes types nothing; and input that
// arrives while a message box is open does nothing behind it; Esc and Enter
// with Shift, Ctrl or Alt held are neither Exit nor Calculate; controls made
// after the window get its keys too. Each case is
// checked on the ledger through the Summary text, not only on the labels.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "tests/ui_test_support.h"
#include "tests/window/shown_texts.h"

using namespace quennet_test;

namespace {

const QStringList kNothingPriced = {"", "", ""};
constexpr int kNotEnded = 4243;

// Whether `action` ends the event loop as Exit does, at once: the loop runs
// one round of events after it and then stops with another status.
bool EndsTheLoop(const std::function<void()>& action) {
    QTimer after;
    after.setSingleShot(true);
    QObject::connect(&after, &QTimer::timeout, [] { QCoreApplication::exit(kNotEnded); });
    const int status = RunEventLoop([&] {
        action();
        after.start(0);
    });
    return status == 0;
}

}  // namespace

class Form1KeysTest : public WindowTest {
    Q_OBJECT

private:
    // A step of a fast clerk, as a row writes it: "Alt+D", "Return",
    // "held Alt+N" (three auto-repeats), "type Dune", "click cmdCalculate" or
    // "relayed Alt+V". Keys go out with no event processing between them; a
    // click is one press and release at the control, through the window. A
    // relayed key is one that an assistive technology listening to keys held
    // and then let pass: Qt's bridge posts a copy to where it was going, the
    // control that had the focus or else the window, for whatever event loop
    // runs by then (a message box's) to deliver; here it is delivered at once.
    void Play(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("relayed "))) {
                const Keystroke k = KeystrokeOf(step.mid(8));
                QWidget* receiver = window->focusWidget() ? window->focusWidget() : window.get();
                const QString text = QChar(k.key).toLower();
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, k.key, k.modifiers, text);
                    QCoreApplication::sendEvent(receiver, &key);
                }
            } else if (step.startsWith(QStringLiteral("click "))) {
                ClickThroughWindow(W(qPrintable(step.mid(6))));
            } else if (step.startsWith(QStringLiteral("type "))) {
                SendKeystrokes(*window, Typing(step.mid(5)));
            } else if (step.startsWith(QStringLiteral("held "))) {
                SendKeystrokes(*window, {KeystrokeOf(step.mid(5), 3)});
            } else {
                SendKeystrokes(*window, {KeystrokeOf(step)});
            }
        }
    }

    QStringList Prompts() const {
        QStringList prompts;
        for (const MessageCall& call : seam.calls)
            prompts << call.prompt;
        return prompts;
    }

    // An open order of one regular DVD, $2.50, with the entry cleared.
    void OpenOrder() {
        ClickThroughWindow(W("txtMovieTitle"));
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        PressKey(*window, Qt::Key_Return);
        PressKey(*window, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(window->Ledger().intUnitCount, 1);
        seam.calls.clear();
    }

private slots:

    void keysActOnceAndAtOnce_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("format");  // chosen with a click before the keys
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("titleAfter");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("summary");

        const QStringList none;
        QTest::newRow("Alt+D, Alt+A, Enter: one item")
            << "Alien"
            << "" << QStringList{"Alt+D", "Alt+A", "Return"} << none << "Alien"
            << QStringList{"$2.50", "$0.00", "$2.50"}
            << QStringList{"1", "0", "0", "0", "1", "$2.50", "0", "0", "$0.00"};
        QTest::newRow("Alt+D, Alt+A, a click on Calculate: one item")
            << "Alien"
            << "" << QStringList{"Alt+D", "Alt+A", "click cmdCalculate"} << none << "Alien"
            << QStringList{"$2.50", "$0.00", "$2.50"}
            << QStringList{"1", "0", "0", "0", "1", "$2.50", "0", "0", "$0.00"};
        QTest::newRow("Alt+N, Enter: priced and counted as a new release")
            << "Alien"
            << "optDVD" << QStringList{"Alt+N", "Return"} << none << "Alien"
            << QStringList{"$3.00", "$0.00", "$3.00"}
            << QStringList{"0", "0", "1", "0", "1", "$3.00", "0", "0", "$0.00"};
        QTest::newRow("Alt+M, Enter: the first item is discounted")
            << "Alien"
            << "optDVD" << QStringList{"Alt+M", "Return"} << none << "Alien"
            << QStringList{"$2.50", "$0.25", "$2.25"}
            << QStringList{"1", "0", "0", "0", "1", "$2.25", "0", "0", "$0.00"};
        QTest::newRow("Alt+V, Enter: a VCR, no entry error")
            << "Alien"
            << "" << QStringList{"Alt+V", "Return"} << none << "Alien"
            << QStringList{"$1.80", "$0.00", "$1.80"}
            << QStringList{"0", "1", "0", "0", "1", "$1.80", "0", "0", "$0.00"};
        QTest::newRow("Alt+C, then typing: the whole title")
            << "Alien"
            << "optDVD" << QStringList{"Return", "Alt+C", "type Dune", "Alt+V", "Return"} << none
            << "Dune" << QStringList{"$1.80", "$0.00", "$1.80"}
            << QStringList{"1", "1", "0", "0", "2", "$4.30", "0", "0", "$0.00"};

        // Alt+letters that no enabled control takes type nothing.
        QTest::newRow("fresh start, Alt+O, Alt+D, Enter: no title")
            << ""
            << "" << QStringList{"Alt+O", "Alt+D", "Return"} << QStringList{kNoTitle} << ""
            << kNothingPriced << QStringList{"0", "0", "0", "0", "0", "$0.00", "0", "0", "$0.00"};
        QTest::newRow("fresh start, Alt+O, Enter: both entry errors")
            << ""
            << "" << QStringList{"Alt+O", "Return"} << QStringList{kBothEntryErrors} << ""
            << kNothingPriced << QStringList{"0", "0", "0", "0", "0", "$0.00", "0", "0", "$0.00"};
        QTest::newRow("unused letters Alt+Q, Alt+1, Enter: both entry errors")
            << ""
            << "" << QStringList{"Alt+Q", "Alt+1", "Alt+Z", "Return"}
            << QStringList{kBothEntryErrors} << "" << kNothingPriced
            << QStringList{"0", "0", "0", "0", "0", "$0.00", "0", "0", "$0.00"};
        QTest::newRow("Alt+M once Member is locked")
            << "Alien"
            << "optDVD" << QStringList{"Alt+M", "Alt+M", "Return"} << none << "Alien"
            << QStringList{"$2.50", "$0.25", "$2.25"}
            << QStringList{"1", "0", "0", "0", "1", "$2.25", "0", "0", "$0.00"};
        QTest::newRow("Alt+A while Calculate is disabled")
            << "Alien"
            << "optDVD" << QStringList{"Return", "Alt+A", "Return", "Alt+A"} << none << "Alien"
            << QStringList{"$2.50", "$0.00", "$2.50"}
            << QStringList{"1", "0", "0", "0", "1", "$2.50", "0", "0", "$0.00"};

        // A held key acts once.
        QTest::newRow("Alt+N held, Enter: ticked once")
            << "Alien"
            << "optDVD" << QStringList{"held Alt+N", "Return"} << none << "Alien"
            << QStringList{"$3.00", "$0.00", "$3.00"}
            << QStringList{"0", "0", "1", "0", "1", "$3.00", "0", "0", "$0.00"};
        QTest::newRow("Alt+V held, Alt+N held, Alt+A: one item")
            << "Alien"
            << "" << QStringList{"held Alt+V", "held Alt+N", "Alt+A"} << none << "Alien"
            << QStringList{"$2.00", "$0.00", "$2.00"}
            << QStringList{"0", "0", "0", "1", "1", "$2.00", "0", "0", "$0.00"};
        QTest::newRow("Enter held in the empty title box: one message")
            << ""
            << "" << QStringList{"held Return"} << QStringList{kBothEntryErrors} << ""
            << kNothingPriced << QStringList{"0", "0", "0", "0", "0", "$0.00", "0", "0", "$0.00"};
    }

    void keysActOnceAndAtOnce() {
        QFETCH(QString, title);
        QFETCH(QString, format);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, prompts);
        QFETCH(QString, titleAfter);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, summary);
        if (!title.isEmpty()) {
            ClickThroughWindow(W("txtMovieTitle"));
            QTest::keyClicks(W("txtMovieTitle"), title);
        }
        if (!format.isEmpty())
            ClickIndicator(W(qPrintable(format)));

        Play(steps);
        // At once: the keys have done their work before any event is processed.
        QCOMPARE(Amounts(), amounts);
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), titleAfter);
        // Once: nothing is still on its way.
        QVERIFY(SettleClicks(*window));
        QCOMPARE(Prompts(), prompts);
        QCOMPARE(Amounts(), amounts);
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), titleAfter);
        QCOMPARE(PressSummary(), SummaryText(summary));
    }

    void accessKeyMovesTheFocusAsQtDoes() {
        Play({"Alt+N"});
        // The title is empty, so the nudge sends the focus back to it.
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        SendKeystrokes(*window, Typing(QStringLiteral("Up")));
        Play({"Alt+D"});
        QCOMPARE(FocusName(), QStringLiteral("optDVD"));
        Play({"Alt+A"});
        QCOMPARE(FocusName(), QStringLiteral("optDVD"));
        QCOMPARE(Amounts(), (QStringList{"$3.00", "$0.00", "$3.00"}));
    }

    // A control made after the window, in it or in one of its frames, gets
    // the window's keys as the others do: Enter prices and an Alt+letter that
    // no control takes types nothing.
    void keysReachControlsMadeLater_data() {
        QTest::addColumn<QString>("parent");
        QTest::newRow("in the window") << "Form1";
        QTest::newRow("in a frame") << "Frame2";
    }

    void keysReachControlsMadeLater() {
        QFETCH(QString, parent);
        TypeTitle(QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        QWidget* container =
            parent == QLatin1String("Form1") ? window.get() : W(qPrintable(parent));
        auto* later = new QLineEdit(container);
        later->setObjectName(QStringLiteral("later"));
        later->show();
        later->setFocus();
        QCOMPARE(FocusName(), QStringLiteral("later"));
        Play({"Alt+Q", "Return"});
        QCOMPARE(later->text(), QString());
        QCOMPARE(Amounts(), (QStringList{"$2.50", "$0.00", "$2.50"}));
        delete later;
    }

    // Keys and clicks that come in while the Yes/No box is open act neither
    // behind it nor after it: one box, one completed order.
    void inputBehindTheConfirmationDoesNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("focus on Order Complete, Enter")
            << "cmdOrderComplete" << QStringList{"Return"};
        QTest::newRow("focus in the empty title box, Enter")
            << "txtMovieTitle" << QStringList{"Return"};
        QTest::newRow("a second Alt+O, a click, typing")
            << "cmdOrderComplete"
            << QStringList{"Alt+O", "click cmdOrderComplete", "type x", "Alt+V",
                           "Alt+A", "click lblPriceList",     "Return"};
    }

    void inputBehindTheConfirmationDoesNothing() {
        QFETCH(QString, focus);
        QFETCH(QStringList, queued);
        OpenOrder();
        W(qPrintable(focus))->setFocus();
        int boxes = 0;
        seam.onCall = [&] {
            if (++boxes == 1)
                Play(queued);
        };
        Play({"Alt+O"});
        seam.onCall = nullptr;
        QVERIFY(SettleClicks(*window));
        QCOMPARE(Prompts(), QStringList{kConfirmPrompt});
        QVERIFY(!W("cmdOrderComplete")->isEnabled());
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), QString());
        QVERIFY(W<QLabel>("lblPriceList")->text().isEmpty());
        QCOMPARE(Amounts(), kNothingPriced);
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "0", "1", "$2.50"}));
    }

    // Esc and Enter with Shift, Ctrl or Alt held are not Exit and not
    // Calculate: only the bare keys (and the keypad's Enter) are.
    void escAndEnterWithModifiers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("prices");
        const struct {
            const char* name;
            Qt::Key key;
            bool ends;
            bool prices;
        } keys[] = {
            {"Esc", Qt::Key_Escape, true, false},
            {"Return", Qt::Key_Return, false, true},
        };
        for (const auto& k : keys) {
            QTest::addRow("%s", k.name)
                << int(k.key) << Qt::KeyboardModifiers() << k.ends << k.prices;
            const struct {
                const char* name;
                Qt::KeyboardModifier modifier;
            } held[] = {{"Shift", Qt::ShiftModifier},
                        {"Ctrl", Qt::ControlModifier},
                        {"Alt", Qt::AltModifier}};
            for (const auto& h : held) {
                QTest::addRow("%s+%s", h.name, k.name)
                    << int(k.key) << Qt::KeyboardModifiers(h.modifier) << false << false;
            }
        }
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << true;
        QTest::newRow("Shift+keypad Enter")
            << int(Qt::Key_Enter) << (Qt::KeypadModifier | Qt::ShiftModifier) << false << false;
    }

    void escAndEnterWithModifiers() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, ends);
        QFETCH(bool, prices);
        TypeTitle(QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        W("txtMovieTitle")->setFocus();
        QCOMPARE(EndsTheLoop([&] { PressKey(*window, Qt::Key(key), modifiers); }), ends);
        QCOMPARE(window->Ledger().intUnitCount, prices ? 1 : 0);
        const QStringList priced = {"$2.50", "$0.00", "$2.50"};
        QCOMPARE(Amounts(), prices ? priced : kNothingPriced);
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), QStringLiteral("Alien"));
        QVERIFY(seam.calls.empty());
    }

    // Order Complete pressed through its accessible action while its own
    // Yes/No box is open, with the box's event loop running past the late
    // click that the action makes: one box, one customer.
    void accessiblePressBehindTheConfirmation() {
        OpenOrder();
        auto* complete = W<QPushButton>("cmdOrderComplete");
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(complete)->actionInterface();
        QVERIFY(actions);
        int boxes = 0;
        seam.onCall = [&] {
            if (++boxes > 1)
                return;
            actions->doAction(QAccessibleActionInterface::pressAction());
            // The click lands while the box is still open.
            QTRY_VERIFY(!complete->isDown());
        };
        Play({"Alt+O"});
        seam.onCall = nullptr;
        QVERIFY(SettleClicks(*window));
        QCOMPARE(Prompts(), QStringList{kConfirmPrompt});
        QCOMPARE(window->Ledger().intCustomerCount, 1);
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "0", "1", "$2.50"}));
    }

    // Typing while a handler's box is open, through the seam, reaches
    // neither the title box nor any control, for every box that leaves the
    // entry as it was.
    void typingBehindABoxDoesNothing_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("Summary") << "Alt+S" << true << "";
        QTest::newRow("an entry error") << "Return" << false << kNoFormat;
        QTest::newRow("Order Complete with nothing priced")
            << "Alt+O" << true << "THere is no order to complete!";
    }

    void typingBehindABoxDoesNothing() {
        QFETCH(QString, press);
        QFETCH(bool, format);
        QFETCH(QString, prompt);
        TypeTitle(QStringLiteral("Alien"));
        if (format)
            ClickIndicator(W("optDVD"));
        if (press == QStringLiteral("Alt+O"))
            W<QPushButton>("cmdOrderComplete")->setEnabled(true);
        W("txtMovieTitle")->setFocus();
        int boxes = 0;
        seam.onCall = [&] {
            if (++boxes == 1)
                Play({"type xyz", "Backspace", "Space", "Alt+V", "Alt+N"});
        };
        Play({press});
        seam.onCall = nullptr;
        QVERIFY(SettleClicks(*window));
        QCOMPARE(seam.calls.size(), std::size_t(1));
        if (!prompt.isEmpty())
            QCOMPARE(seam.calls.front().prompt, prompt);
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), QStringLiteral("Alien"));
        QCOMPARE(W<QRadioButton>("optDVD")->isChecked(), format);
        QVERIFY(!W<QRadioButton>("optVCR")->isChecked());
        QVERIFY(!W<QCheckBox>("chkNewRelease")->isChecked());
        QCOMPARE(window->Ledger().intUnitCount, 0);
    }

    // A click that Qt delivers late (an accessibility press goes through
    // animateClick()) to a button that was disabled meanwhile does nothing.
    void aLateClickOnADisabledButtonDoesNothing() {
        ClickThroughWindow(W("txtMovieTitle"));
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        W<QAbstractButton>("cmdCalculate")->animateClick();
        Play({"Return"});
        QVERIFY(SettleClicks(*window));
        W<QAbstractButton>("cmdOrderComplete")->animateClick();
        Play({"Alt+O"});
        QVERIFY(SettleClicks(*window));
        QCOMPARE(Prompts(), QStringList{kConfirmPrompt});
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "0", "1", "$2.50"}));
    }

    // The same with the real modal box, the active window while it is open:
    // the window behind it takes nothing, neither through its controls nor,
    // with no control focused, itself.
    void inputBehindARealBoxDoesNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("focus on Order Complete")
            << "cmdOrderComplete"
            << QStringList{"Return", "Alt+O", "click cmdOrderComplete", "Alt+A"};
        QTest::newRow("no control focused, a relayed Alt+V") << "" << QStringList{"relayed Alt+V"};
    }

    void inputBehindARealBoxDoesNothing() {
        QFETCH(QString, focus);
        QFETCH(QStringList, queued);
        window = std::make_unique<quennet::Form1>(
            [this] { return till::CurrencyFormat(WindowLocale()); });  // real message boxes
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QStringList shown;

        ClickThroughWindow(W("txtMovieTitle"));
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(window->Ledger().intUnitCount, 1);
        if (!focus.isEmpty())
            W(qPrintable(focus))->setFocus();
        else if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
        QCOMPARE(window->focusWidget() == nullptr, focus.isEmpty());

        QMessageBox* seen = nullptr;
        bool boxActive = false;
        // The choices as the input behind the box left them, before the
        // completed order cleared them.
        QStringList chosenBehind;
        watchdog->handler = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || box == seen)
                return box != nullptr;
            seen = box;
            shown << box->text();
            if (box->button(QMessageBox::Yes)) {
                boxActive = QTest::qWaitForWindowActive(box);
                Play(queued);
                for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
                    if (W<QAbstractButton>(name)->isChecked())
                        chosenBehind << name;
                }
                box->button(QMessageBox::Yes)->click();
            } else {
                box->button(QMessageBox::Ok)->click();
            }
            return true;
        };
        Play({"Alt+O"});
        QVERIFY(SettleClicks(*window));
        QCOMPARE(shown, QStringList{"Yes For Next Customer.\nNo to cancel"});
        QVERIFY(boxActive);
        QCOMPARE(chosenBehind, QStringList{"optDVD"});
        QCOMPARE(window->Ledger().intCustomerCount, 1);
        QCOMPARE(window->Ledger().curRunningTotal, till::Currency::FromCount(25000));
        QVERIFY(!W("cmdOrderComplete")->isEnabled());

        shown.clear();
        ClickThroughWindow(W("cmdSummary"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front(), SummaryText({"0", "0", "0", "0", "0", "$0.00", "0", "1", "$2.50"})
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // Keys that type characters through AltGr (Qt reports the level-three
    // shift as the group switch) or through Ctrl+Alt still reach the title.
    void altGrAndCtrlAltStillType() {
        auto* title = W<QLineEdit>("txtMovieTitle");
        QWindow* handle = window->windowHandle();
        const struct {
            Qt::KeyboardModifiers modifiers;
            Qt::Key key;
            const char* text;
        } keys[] = {
            {Qt::GroupSwitchModifier, Qt::Key(0x20AC), "\u20AC"},
            {Qt::ControlModifier | Qt::AltModifier, Qt::Key_At, "@"},
            {Qt::ControlModifier | Qt::AltModifier, Qt::Key_BracketLeft, "["},
        };
        for (const auto& k : keys) {
            const QString text = QString::fromUtf8(k.text);
            // Qt internal (checked on Qt 6.4, 6.8): qt_handleKeyEvent, QtGui's entry for
            // a key event as the platform delivers it, which QtTest declares.
            qt_handleKeyEvent(handle, QEvent::KeyPress, k.key, k.modifiers, text);
            qt_handleKeyEvent(handle, QEvent::KeyRelease, k.key, k.modifiers, text);
        }
        QCOMPARE(title->text(), QStringLiteral("\u20AC@["));
        QVERIFY(seam.calls.empty());
    }
};

QUENNET_UI_TEST_MAIN(Form1KeysTest)
#include "form1_keys_test.moc"
