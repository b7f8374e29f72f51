// What the window tests share: the offscreen platform, a message seam that
// answers and records every box, a watchdog that fails a test on a modal box
// nobody expected, input that travels the real path through the window, and
// Qt Test's failure and skip for a missing prerequisite.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <deque>
#include <functional>
#include <locale>
#include <memory>
#include <vector>

#include "tests/prerequisites.h"
#include "tests/test_locales.h"
#include "till/currency_text.h"
#include "ui/widgets/message_box.h"
#include "ui/window/form1.h"

namespace quennet_test {

using quennet::MessageResult;
using quennet::MessageStyle;

// Sets QT_QPA_PLATFORM=offscreen unless the caller chose a platform.
void UseOffscreenUnlessSet();

struct MessageCall {
    QString prompt;
    MessageStyle style;
    QString title;

    bool operator==(const MessageCall&) const = default;
};

// Answers message boxes from a queue (Yes or OK when it runs dry) and keeps
// every call for the test to compare.
class RecordingSeam {
public:
    quennet::MessageSeam Seam();

    std::vector<MessageCall> calls;
    std::deque<MessageResult> answers;
    std::function<void()> onCall;  // runs inside the box, before it answers
};

// Fails the running test when a modal widget appears that no handler took.
// A handler returns true when it dealt with the widget.
class ModalWatchdog : public QObject {
public:
    ModalWatchdog();

    std::function<bool(QWidget*)> handler;
    QStringList unexpected;

private:
    void Check();
    QTimer timer_;
};

// A shown, active window on a recording seam, amounts in `locale`.
std::unique_ptr<quennet::Form1> OpenWindow(RecordingSeam& seam, const std::locale& locale);

template <typename Control>
Control* Find(QWidget& window, const char* name) {
    return window.findChild<Control*>(QString::fromLatin1(name));
}

// A left click delivered to the window at `control`'s point (its centre by
// default), so that Qt's own hit-testing picks the receiver.
void ClickThroughWindow(QWidget* control, QPoint local = QPoint(-1, -1));
// A click on the indicator of a check box or option button.
void ClickIndicator(QWidget* control);
// A key event delivered to the window, as the keyboard sends it.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// One key as the keyboard sends it: pressed and released, or held down for
// `repeats` auto-repeated presses before its release.
struct Keystroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int repeats = 0;
};
// "Alt+D", "Return", "Q" as a keystroke.
Keystroke KeystrokeOf(const QString& keys, int repeats = 0);
// The keystrokes that type `text` (letters, digits and spaces).
std::vector<Keystroke> Typing(const QString& text);
// The keystrokes, delivered to the window one after another with no event
// processing between them, as a fast clerk's keys reach Qt: a later key meets
// whatever the earlier ones left behind, timers and posted events not run.
void SendKeystrokes(QWidget& window, const std::vector<Keystroke>& keystrokes);

// Whether `button` is held down or has a click of animateClick() still to
// come.
bool ClickPending(QAbstractButton& button);
// Waits until no button of the window has a click pending, so that every
// click Qt delivers late has landed.
bool SettleClicks(QWidget& window);

// The text of the Summary box for its nine figures, in order.
QString SummaryText(const QStringList& values);

// Runs Qt's event loop with `action` posted into it and returns the loop's
// exit status, or kLoopTimedOut when nothing ended the loop.
constexpr int kLoopTimedOut = -4242;
int RunEventLoop(const std::function<void()>& action, int timeoutMs = 5000);

QString FocusName();

// The fixture of a window test: before each test function a fresh window on
// a recording seam, amounts in WindowLocale(); after it, a failure for any
// modal box that no test expected.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    virtual std::locale WindowLocale() const { return till::BuiltInDollarLocale(); }

    // Replaces the window with a fresh one in `locale`, on a fresh seam.
    bool Open(const std::locale& locale);

    template <typename Control = QWidget>
    Control* W(const char* name) {
        return Find<Control>(*window, name);
    }

    // Clicks into the title box through the window and types `title` there.
    void TypeTitle(const QString& title);

    // The texts of the unit price, discount and amount due labels.
    QStringList Amounts();

    // Clicks Summary through the window and returns the text of the one
    // Summary box it shows, or a note of what came up instead.
    QString PressSummary();

    RecordingSeam seam;
    std::unique_ptr<quennet::Form1> window;
    std::unique_ptr<ModalWatchdog> watchdog;

protected slots:
    void init();
    void cleanup();
};

}  // namespace quennet_test

// Qt Test's failure and skip for QUENNET_REQUIRE (tests/prerequisites.h).
#define QUENNET_FAIL_TEST(message) QFAIL((message).c_str())
#define QUENNET_SKIP_TEST(message) QSKIP((message).c_str())

// Qt Test's main, with the offscreen platform chosen before the application.
#define QUENNET_UI_TEST_MAIN(TestObject)        \
    int main(int argc, char** argv) {           \
        quennet_test::UseOffscreenUnlessSet();  \
        QApplication app(argc, argv);           \
        TestObject test;                        \
        return QTest::qExec(&test, argc, argv); \
    }
