#include "tests/ui_test_support.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>

namespace quennet_test {

void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

quennet::MessageSeam RecordingSeam::Seam() {
    return [this](const QString& prompt, MessageStyle style, const QString& title) {
        calls.push_back({prompt, style, title});
        if (onCall)
            onCall();
        if (answers.empty())
            return style == MessageStyle::YesNo ? MessageResult::Yes : MessageResult::Ok;
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    };
}

ModalWatchdog::ModalWatchdog() {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Check);
    timer_.start();
}

void ModalWatchdog::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (handler && handler(modal)))
        return;
    unexpected << QStringLiteral("%1 '%2'").arg(modal->metaObject()->className(),
                                                modal->windowTitle());
    // done() ends even a box that refuses Esc and close.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->done(0);
    } else {
        modal->close();
    }
}

std::unique_ptr<quennet::Form1> OpenWindow(RecordingSeam& seam, const std::locale& locale) {
    auto window = std::make_unique<quennet::Form1>(
        [locale] { return till::CurrencyFormat(locale); }, seam.Seam());
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void ClickThroughWindow(QWidget* control, QPoint local) {
    QWidget* window = control->window();
    if (local == QPoint(-1, -1))
        local = control->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, local));
}

void ClickIndicator(QWidget* control) {
    ClickThroughWindow(control, QPoint(7, control->height() / 2));
}

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

Keystroke KeystrokeOf(const QString& keys, int repeats) {
    const QKeyCombination combination = QKeySequence::fromString(keys)[0];
    return {combination.key(), combination.keyboardModifiers(), repeats};
}

std::vector<Keystroke> Typing(const QString& text) {
    std::vector<Keystroke> keystrokes;
    for (const QChar c : text) {
        const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        keystrokes.push_back({Qt::Key(c.toUpper().unicode()), shift});
    }
    return keystrokes;
}

namespace {

// The text a key press carries: what the key types, Alt or not.
QString TextOf(const Keystroke& k) {
    if (k.key >= Qt::Key_A && k.key <= Qt::Key_Z) {
        // Key codes of letters and digits are their ASCII codes.
        const QChar letter(char16_t(k.key));
        return k.modifiers & Qt::ShiftModifier ? QString(letter) : QString(letter.toLower());
    }
    if ((k.key >= Qt::Key_0 && k.key <= Qt::Key_9) || k.key == Qt::Key_Space)
        return QString(QChar(char16_t(k.key)));
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter)
        return QStringLiteral("\r");
    return {};
}

}  // namespace

void SendKeystrokes(QWidget& window, const std::vector<Keystroke>& keystrokes) {
    QWindow* handle = window.windowHandle();
    for (const Keystroke& k : keystrokes) {
        const QString text = TextOf(k);
        // Qt internal (checked on Qt 6.4, 6.8): qt_handleKeyEvent, QtGui's entry for
        // a key event as the platform delivers it, which QtTest declares.
        qt_handleKeyEvent(handle, QEvent::KeyPress, k.key, k.modifiers, text);
        // A held key repeats as X sends it: a release and a press, both
        // marked as auto-repeated, then the real release.
        for (int i = 0; i < k.repeats; ++i) {
            qt_handleKeyEvent(handle, QEvent::KeyRelease, k.key, k.modifiers, text, true);
            qt_handleKeyEvent(handle, QEvent::KeyPress, k.key, k.modifiers, text, true);
        }
        qt_handleKeyEvent(handle, QEvent::KeyRelease, k.key, k.modifiers, text);
    }
}

bool ClickPending(QAbstractButton& button) {
    if (button.isDown())
        return true;
    // Qt internal (checked on Qt 6.4, 6.8): animateClick() clicks from a timer
    // of the button's own; a button disabled meanwhile is no longer down, yet
    // its click is still to come.
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return !dispatcher->timersForObject(&button).isEmpty();
#else
    return !dispatcher->registeredTimers(&button).isEmpty();
#endif
}

bool SettleClicks(QWidget& window) {
    const auto anyPending = [&window] {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (ClickPending(*button))
                return true;
        }
        return false;
    };
    return QTest::qWaitFor([&] { return !anyPending(); });
}

QString SummaryText(const QStringList& values) {
    const QStringList labels = {
        "DVD Regular:",  "VCR Regular:",  "DVD New Release:", "VCR New Release:", "Unit Count:",
        "Total Amount:", "Member Count:", "Customer Count:",  "Running Total:"};
    QStringList lines;
    for (int i = 0; i < labels.size(); ++i) {
        lines << labels[i] + '\t' + values[i];
        if (i == 5)
            lines << QString() << QString();
    }
    return lines.join(QStringLiteral("\r\n"));
}

int RunEventLoop(const std::function<void()>& action, int timeoutMs) {
    QTimer::singleShot(0, action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kLoopTimedOut); });
    watchdog.start(timeoutMs);
    return QCoreApplication::exec();
}

QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

bool WindowTest::Open(const std::locale& locale) {
    window.reset();
    seam = RecordingSeam();
    window = OpenWindow(seam, locale);
    return window != nullptr;
}

void WindowTest::TypeTitle(const QString& title) {
    ClickThroughWindow(W("txtMovieTitle"));
    QTest::keyClicks(W("txtMovieTitle"), title);
}

QStringList WindowTest::Amounts() {
    return {W<QLabel>("lblUnitPrice")->text(), W<QLabel>("lblDiscount")->text(),
            W<QLabel>("lblTotalAmount")->text()};
}

QString WindowTest::PressSummary() {
    const std::size_t before = seam.calls.size();
    ClickThroughWindow(W("cmdSummary"));
    if (seam.calls.size() != before + 1)
        return QStringLiteral("(no summary box)");
    const MessageCall& call = seam.calls.back();
    if (call.style != MessageStyle::Information || call.title != QStringLiteral("Summary"))
        return QStringLiteral("(wrong box)");
    return call.prompt;
}

void WindowTest::init() {
    watchdog = std::make_unique<ModalWatchdog>();
    QVERIFY(Open(WindowLocale()));
}

void WindowTest::cleanup() {
    window.reset();
    QVERIFY2(watchdog->unexpected.isEmpty(), qPrintable(watchdog->unexpected.join(", ")));
}

}  // namespace quennet_test
