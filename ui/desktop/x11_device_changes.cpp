#include "ui/desktop/x11_device_changes.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>

namespace quennet {
namespace {

// Qt internal (checked on Qt 6.4, 6.8): the X11 platform hands each event to
// the native event filters before it acts on it, XInput 2's device events
// included, and takes a filter's true as "handled". Debian 13's window
// manager test under KWin's Xwayland crashes the till without this.
class DeviceChangeFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    DeviceChangeFilter(QApplication& application, uint8_t xinputOpcode)
        : QObject(&application), xinputOpcode_(xinputOpcode) {
        application.installNativeEventFilter(this);
    }
    ~DeviceChangeFilter() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_GE_GENERIC)
            return false;
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (generic->extension != xinputOpcode_ || generic->event_type != XCB_INPUT_DEVICE_CHANGED)
            return false;
        const auto* changed = static_cast<const xcb_input_device_changed_event_t*>(message);
        // A switch of the device behind a master pointer stays Qt's: it keeps
        // a wheel's scroll position from jumping.
        return changed->reason == XCB_INPUT_CHANGE_REASON_DEVICE_CHANGE;
    }

private:
    const uint8_t xinputOpcode_;
};

}  // namespace

void GuardX11DeviceChanges(QApplication& application) {
    const auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    const xcb_query_extension_reply_t* xinput =
        xcb_get_extension_data(x11->connection(), &xcb_input_id);
    if (xinput && xinput->present)
        new DeviceChangeFilter(application, xinput->major_opcode);
}

}  // namespace quennet
