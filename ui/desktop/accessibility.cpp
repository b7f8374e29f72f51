#include "ui/desktop/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

#include "ui/desktop/qt64_atspi.h"
#include "ui/widgets/clickable_label.h"

namespace quennet {
namespace {

bool IsLine(const QFrame* frame) {
    return frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
}

// Qt asks with each class name of the object, the most derived first.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(ClickableLabel::staticMetaObject.className()))
        return NewClickableLabelInterface(static_cast<ClickableLabel*>(widget));
    // Qt gives a plain top-level widget the role of a client area ("filler"
    // over AT-SPI); a screen reader expects the application's window to be a
    // frame.
    if (className == QLatin1String("QWidget") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("QFrame") && IsLine(static_cast<QFrame*>(widget)))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(&CreateInterface);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    TellActiveWindowOnLateBus();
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

}  // namespace quennet
