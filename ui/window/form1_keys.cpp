// The window's keyboard, and its input while a handler runs. Every key and
// click for the window passes here before any control sees it: the window
// watches each of its controls, also those made after it (Qt reports each new
// child to its parent, and the window watches the parents), and routes each
// key once, where Qt first delivers it: at the control that has the focus, or
// at the window when none has. Enter, Esc and the access keys get their
// window-wide meaning (RouteKey); while a handler waits on its message box the
// window takes no input at all (SwallowWhileHandlerRuns), and the window
// activated, or a key or click reaching it, brings the box back to the front
// with the focus (BringBoxBack): a box the clerk hid or minimised would
// otherwise leave a window that looks active and takes nothing. (Qt drops the
// keys and clicks for a window behind a modal box before any event filter
// sees them; its activation still comes.) Message boxes and menus are windows
// of their own and are not watched.
#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/widgets/access_keys.h"
#include "ui/window/form1.h"

namespace quennet {
namespace {

// Alt and the key of a key event, as a caption's access key is written; the
// keypad's Alt+digits are the same keys.
QKeyCombination AccessKey(const QKeyEvent& event) {
    return QKeyCombination(Qt::AltModifier, Qt::Key(event.key()));
}

}  // namespace

void Form1::childEvent(QChildEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        WatchInput(event->child());
    QWidget::childEvent(event);
}

// Called as `child` joins a watched parent, possibly before its constructor
// has finished; its own children are reported as they join it.
void Form1::WatchInput(QObject* child) {
    if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
        child->installEventFilter(this);
}

QWidget* Form1::KeyReceiver() {
    QWidget* focused = focusWidget();
    return focused ? focused : this;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    if (SwallowWhileHandlerRuns(event))
        return true;
    switch (event->type()) {
        case QEvent::ChildAdded:
            WatchInput(static_cast<QChildEvent*>(event)->child());
            break;
        case QEvent::Shortcut:
            if (PressOnShortcutEvent(watched, event)) {
                AnnounceChoice(static_cast<QWidget*>(watched));
                return true;
            }
            break;
        case QEvent::ShortcutOverride: {
            // Decided where the key first arrives; a key that goes on to the
            // parents was left to Qt there.
            if (watched != KeyReceiver())
                break;
            // The window's access keys are kept from Qt's shortcuts, which act
            // on them as they are typed. Qt internal (checked on Qt 6.4,
            // 6.8): while an assistive technology listens to keys, Qt's
            // AT-SPI bridge holds every key press until it has let it pass,
            // and holds no shortcut, so a shortcut would overtake the typing
            // and the Enter before it. As key presses they come after those,
            // and RouteKey presses their control. A letter that two controls
            // share stays with Qt, which moves the focus between them. A held
            // access key repeats; the repeats become key presses too, which
            // RouteKey drops.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
                (key->isAutoRepeat() || AccessKeyButtons(*this, AccessKey(*key)).size() == 1)) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            // A key the focused control does not take goes on to its parents
            // and the window; it has been routed already.
            if (watched == KeyReceiver() && RouteKey(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (SwallowWhileHandlerRuns(event))
        return;
    if (KeyReceiver() != this || !RouteKey(event))
        QWidget::keyPressEvent(event);
}

// The window behind a handler's message box takes no keys, clicks or access
// keys, also those that were queued before the box came up; a key or click
// that reaches it brings the box back.
bool Form1::SwallowWhileHandlerRuns(QEvent* event) {
    if (!handlerRunning_)
        return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            BringBoxBack();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

void Form1::changeEvent(QEvent* event) {
    // Queued: Qt, seeing a window behind a modal box activated, asks the
    // compositor to activate it too; the box's request must come last.
    if (event->type() == QEvent::ActivationChange && handlerRunning_ && isActiveWindow())
        QMetaObject::invokeMethod(this, &Form1::BringBoxBack, Qt::QueuedConnection);
    QWidget::changeEvent(event);
}

// The open box, shown again if it was hidden, restored if it was minimised,
// raised and activated. On Wayland only the compositor can restore or raise a
// window, and GNOME Shell refuses the box's activation that Qt would ask for
// without a click or key of the clerk's just before: there the box is shown
// anew, as a new window. One shown anew that the compositor left without the
// focus is at least in view for the clerk to click; its activation is asked
// for only at the till's next activation (or a key queued before the box).
void Form1::BringBoxBack() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == this)
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        (!isActiveWindow() || ShowBoxAgain(box)))
        return;
    if (box->windowState() & Qt::WindowMinimized)
        box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
    box->show();
    box->raise();
    box->activateWindow();
}

// Esc presses Exit wherever the focus is. Enter presses the focused push
// button, or else Calculate while it is enabled; a held Enter presses once.
// An access key presses its control, the one that takes it when the key comes
// in. Alt with a key that types (an access key that no enabled control takes,
// or one held down) is dropped, so that it never lands in the title box;
// AltGr and Ctrl+Alt still type.
bool Form1::RouteKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier) {
        if (!event->isAutoRepeat()) {
            if (QAbstractButton* target = AccessKeyTarget(*this, AccessKey(*event))) {
                PressAsAccessKey(target);
                AnnounceChoice(target);
                return true;
            }
        }
        return !event->text().isEmpty() && event->text().front().isPrint();
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event->key()) {
        case Qt::Key_Escape:
            cmdExit->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->isAutoRepeat())
                return true;
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
                focused->click();
            } else {
                cmdCalculate->click();
            }
            return true;
        default:
            return false;
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    cmdExit_Click();
    QWidget::closeEvent(event);
}

}  // namespace quennet
