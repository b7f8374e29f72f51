// Where the window goes on the screen. It opens at its stored position when
// the whole of it, frame included, lies in the screen's available area, and
// centred on that area otherwise; where it is taller or wider than the area,
// its frame's top or left edge lies on the area's, so that the title bar
// stays on the screen. The frame is only known once the window manager has
// framed the window, so the rule runs twice: on the bare client area before
// the window is shown, and on the frame when it is first exposed. It runs
// again on the frame whenever the screen's available area changes while the
// till runs, or the window goes to another screen. On the first exposure the
// till also says on standard error when the framed window is larger than the
// area, with the QT_SCALE_FACTOR at which it would fit.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace quennet {

// `frame` where it lies inside `available`; otherwise centred on it, or
// flush with its left or top edge where it is wider or taller than the area,
// so that the title bar stays within reach.
QRect FitOnScreen(const QRect& frame, const QRect& available);

// The framed window and its screen's free area, as Qt reports them and the
// too-large warning judges them.
struct WindowOnScreen {
    // The client area in device-independent pixels, which the scale factor
    // does not change.
    QSize client;
    // Device pixels to a device-independent pixel: QT_SCALE_FACTOR, `factor`,
    // times the screen's own factor.
    qreal ratio = 1;
    qreal factor = 1;
    // The window manager's frame around the client area and the screen's
    // available area, in device-independent pixels: Qt rounds their device
    // pixels to whole ones. The frame does not grow with the scale factor.
    QMargins frame;
    QSize available;
    // `available` is the whole output because the platform does not say
    // what panels take of it (Wayland).
    bool panelsUnknown = false;
};

// Room kept, where panels are unknown, for a panel, and for a title bar the
// compositor draws where the window has no frame of Qt's, in device pixels.
constexpr int kPanelRoom = 48;
constexpr int kTitleBarRoom = 32;

// The window's frame and the area it must fit, in device pixels: as closely
// as Qt's report gives them, and at the most (the frame) and the least (the
// area) that that report allows. The area is the available area less the
// room for what the platform does not report.
struct DevicePixels {
    QSize decoration;
    QSize area;
};
DevicePixels Nearest(const WindowOnScreen& screen);
DevicePixels Surest(const WindowOnScreen& screen);

// The largest scale factor, in steps of 0.05, at which the framed window
// fits the area whatever the frame and area that Qt's report allows, Surest();
// none below the smallest factor the till starts at (kSmallestScaleFactor).
// Where Qt measures to the device pixel (at a ratio of 1) that is the largest
// that fits.
std::optional<qreal> FittingScaleFactor(const WindowOnScreen& screen);

// What the till says on standard error when its framed window is larger than
// the area, Nearest(), with the QT_SCALE_FACTOR that fits, or that the screen
// has no area for it; empty when the window fits.
QString TooLargeWarning(const WindowOnScreen& screen);

// Shows `window` and keeps it on its screen by FitOnScreen, also when the
// screen changes.
void ShowOnScreen(QWidget& window);

}  // namespace quennet
