// The guard against Qt's crash on changed input devices, on a real X server
// opened as main() opens it. The guard keeps from Qt exactly the XInput
// events that announce a device's changed classes. What it relies on is
// Qt's: that the X11 platform offers XInput's events to the native event
// filters before it acts on them, and acts on none a filter took. That is
// shown with the device hierarchy's event, which an X server sends for a
// master device that a client adds: taken by a filter, Qt never learns of
// the new device; left alone, Qt lists it.
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QInputDevice>
#include <cstring>
#include <vector>

#include "tests/ui_test_support.h"
#include "ui/desktop/display.h"

namespace {

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

uint8_t XInputOpcode() {
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(Connection(), &xcb_input_id);
    return xinput && xinput->present ? xinput->major_opcode : 0;
}

// By the X server's id: Qt 6.4 reads a device's name past its end.
bool QtListsDevice(int id) {
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->systemId() == id)
            return true;
    }
    return false;
}

// Changes the X server's devices with XInput's hierarchy request.
bool ChangeHierarchy(const std::vector<uint8_t>& change) {
    xcb_generic_error_t* error = xcb_request_check(
        Connection(),
        xcb_input_xi_change_hierarchy_checked(
            Connection(), 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data())));
    free(error);
    return !error;
}

// Adds the master pointer and keyboard "`name` pointer" and "`name` keyboard"
// (the desktop is the test's own).
bool AddMaster(const QByteArray& name) {
    // type, length in 4-byte units, name length, send_core, enable, the name
    // padded to 4 bytes.
    const std::size_t padded = (name.size() + 3) / 4 * 4;
    std::vector<uint8_t> change(8 + padded, 0);
    xcb_input_add_master_t head{};
    head.type = XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER;
    head.len = change.size() / 4;
    head.name_len = name.size();
    head.send_core = 1;
    head.enable = 1;
    std::memcpy(change.data(), &head, sizeof head);
    std::memcpy(change.data() + sizeof head, name.constData(), name.size());
    return ChangeHierarchy(change);
}

int MasterPointerId(const QByteArray& name) {
    xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(
        Connection(), xcb_input_xi_query_device(Connection(), XCB_INPUT_DEVICE_ALL_MASTER),
        nullptr);
    int id = -1;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); reply && it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray deviceName(xcb_input_xi_device_info_name(it.data), it.data->name_len);
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER && deviceName == name)
            id = it.data->deviceid;
    }
    free(reply);
    return id;
}

// Takes, while `taking`, each XInput hierarchy event it is offered.
class HierarchyTaker final : public QAbstractNativeEventFilter {
public:
    explicit HierarchyTaker(uint8_t opcode) : opcode_(opcode) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_GE_GENERIC ||
            event->extension != opcode_ || event->event_type != XCB_INPUT_HIERARCHY)
            return false;
        ++offered;
        return taking;
    }
    bool taking = true;
    int offered = 0;

private:
    const uint8_t opcode_;
};

// An XInput event of `eventType` as the X server sends it, or with another
// `responseType` a core event with the same bytes; `reason` is a
// device-changed event's.
xcb_input_device_changed_event_t XInputEvent(uint8_t responseType, uint8_t extension,
                                             uint16_t eventType, uint8_t reason) {
    xcb_input_device_changed_event_t event{};
    event.response_type = responseType;
    event.extension = extension;
    event.event_type = eventType;
    event.deviceid = 2;
    event.sourceid = 4;
    event.reason = reason;
    return event;
}

}  // namespace

class X11DeviceChangesTest : public QObject {
    Q_OBJECT

private slots:
    void qtActsOnNoXInputEventAFilterTook() {
        const uint8_t opcode = XInputOpcode();
        QVERIFY2(opcode, "the X server has no XInput");
        HierarchyTaker taker(opcode);
        qApp->installNativeEventFilter(&taker);
        QVERIFY(AddMaster("quennet-taken"));
        QTRY_COMPARE(taker.offered, 1);
        const int taken = MasterPointerId("quennet-taken pointer");
        QVERIFY(taken > 0);
        QVERIFY2(!QtListsDevice(taken), "Qt set up a device whose hierarchy event a filter took");

        taker.taking = false;
        QVERIFY(AddMaster("quennet-seen"));
        const int seen = MasterPointerId("quennet-seen pointer");
        QVERIFY(seen > 0);
        QTRY_VERIFY2(QtListsDevice(seen), "Qt did not list a master device that an X client added");
        qApp->removeNativeEventFilter(&taker);
    }

    void theGuardTakesOnlyAChangedDevice_data() {
        QTest::addColumn<int>("responseType");
        QTest::addColumn<bool>("xinput");
        QTest::addColumn<int>("eventType");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a device's classes changed")
            << int(XCB_GE_GENERIC) << true << int(XCB_INPUT_DEVICE_CHANGED)
            << int(XCB_INPUT_CHANGE_REASON_DEVICE_CHANGE) << true;
        QTest::newRow("another device behind the master pointer")
            << int(XCB_GE_GENERIC) << true << int(XCB_INPUT_DEVICE_CHANGED)
            << int(XCB_INPUT_CHANGE_REASON_SLAVE_SWITCH) << false;
        QTest::newRow("the device hierarchy changed")
            << int(XCB_GE_GENERIC) << true << int(XCB_INPUT_HIERARCHY)
            << int(XCB_INPUT_CHANGE_REASON_DEVICE_CHANGE) << false;
        QTest::newRow("another extension's event of the same number")
            << int(XCB_GE_GENERIC) << false << int(XCB_INPUT_DEVICE_CHANGED)
            << int(XCB_INPUT_CHANGE_REASON_DEVICE_CHANGE) << false;
        QTest::newRow("a core event with the same bytes")
            << int(XCB_KEY_PRESS) << true << int(XCB_INPUT_DEVICE_CHANGED)
            << int(XCB_INPUT_CHANGE_REASON_DEVICE_CHANGE) << false;
    }

    void theGuardTakesOnlyAChangedDevice() {
        QFETCH(int, responseType);
        QFETCH(bool, xinput);
        QFETCH(int, eventType);
        QFETCH(int, reason);
        QFETCH(bool, taken);
        const uint8_t opcode = XInputOpcode();
        QVERIFY2(opcode, "the X server has no XInput");
        auto event =
            XInputEvent(responseType, xinput ? opcode : uint8_t(opcode + 1), eventType, reason);
        qintptr result = 0;
        QCOMPARE(QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t",
                                                                         &event, &result),
                 taken);
    }
};

// The display opened as main() opens it, on the X11 platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    const auto app = quennet::OpenDisplay(argc, argv);
    X11DeviceChangesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "x11_device_changes_test.moc"
