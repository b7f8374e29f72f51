#include "ui/desktop/qt64_atspi.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace quennet {
namespace {

// Qt 6.4 asks for the accessibility bus as the window is first shown and
// reaches it whenever the bus launcher answers. When that comes only after the
// window manager has activated the window, Qt has already dropped the window's
// activation and the focus on its control, and never sends them again: a
// screen reader stays silent until the clerk acts. So when accessibility first
// comes on while a window is active, both are sent once more. Qt 6.8 shows the
// window only once it has the bus.
// Qt internal (checked on Qt 6.4): QAccessible's activation observers, which
// the AT-SPI bridge calls as it turns accessibility on, just before it makes
// what sends the events; so the events wait for the event loop.
class LateBusObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active || seen_)
            return;
        // Only the first time: whatever happens after it, Qt sends itself.
        seen_ = true;
        QWidget* window = QApplication::activeWindow();
        if (window)
            QTimer::singleShot(0, window, [window] { TellActiveWindow(window); });
    }

private:
    // Qt 6.4's bridge sends a window's active state change as AT-SPI's
    // window:activate and a focus event as its focus: and focused state.
    static void TellActiveWindow(QWidget* window) {
        if (QApplication::activeWindow() != window)
            return;  // deactivated meanwhile, which Qt has sent
        QAccessible::State activated;
        activated.active = true;
        QAccessibleStateChangeEvent activation(window, activated);
        QAccessible::updateAccessibility(&activation);
        QWidget* focus = window->focusWidget();
        QAccessibleEvent focused(focus ? focus : window, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }

    bool seen_ = false;
};

}  // namespace

// Qt 6.4's AT-SPI bridge reports a changed description with a reference to
// the object where the new text belongs, and a screen reader that speaks the
// text it is given (Orca) drops the change. The change is sent once more as
// AT-SPI defines it, on Qt's own connection to the accessibility bus and from
// the path under which Qt publishes the widget.
void SendDescriptionText(QWidget* widget, const QString& description) {
    if (!QAccessible::isActive())
        return;
    // Qt internal (checked on Qt 6.4): Qt's AT-SPI bridge names its connection
    // to the accessibility bus "a11y" and publishes a widget under
    // /org/a11y/atspi/accessible/ and its accessible unique id.
    const QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    if (!interface)
        return;
    if (!bus.isConnected()) {
        // The change then goes out only as Qt sends it, which Orca drops.
        static const bool warned = [] {
            qWarning(
                "quennet: Qt's accessibility is on but its connection \"a11y\" is not; a "
                "screen reader does not speak the amounts");
            return true;
        }();
        Q_UNUSED(warned);
        return;
    }
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(interface));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    signal << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(description)) << QVariantMap();
    bus.send(signal);
}

void TellActiveWindowOnLateBus() {
    static LateBusObserver* const observer = [] {
        auto* created = new LateBusObserver;
        QAccessible::installActivationObserver(created);
        return created;
    }();
    Q_UNUSED(observer);
}

}  // namespace quennet
#endif
