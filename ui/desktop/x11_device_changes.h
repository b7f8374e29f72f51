// A guard on the X11 platform against a crash in Qt 6.8's handling of input
// devices. When a device's classes change (Xwayland announces it as the
// compositor's seat gains touch or a virtual keyboard), Qt sets the device
// up again as a pointer of no seat and, for a touch device, reads the seat of
// a master it cannot find: the till ends with a segmentation fault (KWin 6's
// Xwayland, as a second input device comes and goes). Newer Qt skips such
// events for the devices it knows; the guard drops them all before Qt sees
// them. Devices that are plugged in or out still reach Qt through the device
// hierarchy's own events, which set every device up afresh.
#pragma once

#include <QApplication>

namespace quennet {

// Installs the guard for the lifetime of `application`, on the X11 platform;
// elsewhere it does nothing.
void GuardX11DeviceChanges(QApplication& application);

}  // namespace quennet
