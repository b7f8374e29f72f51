#include "ui/desktop/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFrame>
#include <QRadioButton>
#include <QTimer>
#include <QVariantMap>

#include "ui/widgets/clickable_label.h"

namespace quennet {
namespace {

// A clickable label: named by its text, or while empty by its accessible
// name, with a Press action that clicks it.
class ClickableLabelInterface : public QAccessibleWidget {
public:
    explicit ClickableLabelInterface(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !label()->text().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    // The click is queued, as a mouse click is: the handler runs from the
    // event loop, after the assistive technology has its answer.
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            QMetaObject::invokeMethod(label(), &ClickableLabel::click, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

bool IsLine(const QFrame* frame) {
    return frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
}

// Qt asks with each class name of the object, the most derived first.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(ClickableLabel::staticMetaObject.className()))
        return new ClickableLabelInterface(static_cast<ClickableLabel*>(widget));
    // Qt gives a plain top-level widget the role of a client area ("filler"
    // over AT-SPI); a screen reader expects the application's window to be a
    // frame.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("QFrame") && IsLine(static_cast<QFrame*>(widget)))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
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
#endif

}  // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(&CreateInterface);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    static LateBusObserver* const observer = [] {
        auto* created = new LateBusObserver;
        QAccessible::installActivationObserver(created);
        return created;
    }();
    Q_UNUSED(observer);
#endif
}

void SetSpokenDescription(QWidget* widget, const QString& description) {
    // A screen reader reads every change in turn, also one that says what the
    // widget said already; a fast clerk's keys would leave it far behind.
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    SendDescriptionText(widget, description);
#endif
}

void Announce(QWidget* widget, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(widget, text);
    QAccessible::updateAccessibility(&announcement);
#elif QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The text goes out as a new description, which a screen reader speaks,
    // and then the widget's own description, which the widget keeps
    // throughout: setting its description and putting it back would add two
    // events of Qt's own for a screen reader to read through. An empty own
    // description, which no screen reader speaks, is sent to every client,
    // also one that keeps AT-SPI's cache without listening for descriptions;
    // one that is not empty goes through Qt alone, which tells the clients
    // that listen, since a screen reader would speak it again.
    SendDescriptionText(widget, text);
    if (widget->accessibleDescription().isEmpty()) {
        SendDescriptionText(widget, QString());
    } else {
        QAccessibleEvent restored(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&restored);
    }
#else
    const QString own = widget->accessibleDescription();
    SetSpokenDescription(widget, text);
    // A screen reader speaks every new text it is sent, and would say the
    // widget's own description again after the announcement: that goes back
    // through Qt alone. Qt tells only clients that listen for descriptions,
    // so one that keeps AT-SPI's cache without listening would keep the
    // announcement; an empty text, which no screen reader speaks, is sent to
    // all.
    if (own.isEmpty()) {
        SetSpokenDescription(widget, own);
    } else {
        widget->setAccessibleDescription(own);
    }
#endif
}

void SpokenResults::Describe(QWidget* holder, const QStringList& parts) {
    const QString text = parts.join(QStringLiteral(". "));
    if (holder_ && holder_ != holder)
        SetSpokenDescription(holder_, QString());
    if (holder && (holder != holder_ || text != text_))
        SetSpokenDescription(holder, text);
    holder_ = holder;
    text_ = text;
}

void AnnounceChoice(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    QWidget* focus = control->window()->focusWidget();
    if (!button || !button->isCheckable() || !focus || focus == button)
        return;
    const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    if (qobject_cast<QRadioButton*>(button)) {
        if (button->isChecked())
            Announce(focus, name + QStringLiteral(" selected"));
    } else {
        Announce(focus, name + (button->isChecked() ? QStringLiteral(" checked")
                                                    : QStringLiteral(" not checked")));
    }
}

}  // namespace quennet
