// Opening the display. Qt ends a program that finds no usable display with an
// abort, a core file and several lines that advise reinstalling it; the till
// says instead, in one line, which display it tried, and exits with status 1.
// It also refuses, in one line and with status 1, what would give a till that
// no one can see: a platform other than X11 and Wayland (offscreen, minimal,
// vnc, linuxfb, ...), a scale factor the window cannot be shown at, and a
// platform without a screen. On X11 it guards the till against a crash in
// Qt's handling of changed input devices (x11_device_changes.h).
#pragma once

#include <QApplication>
#include <memory>

namespace quennet {

// The smallest and largest QT_SCALE_FACTOR the till runs at: from undoing a
// high-resolution screen's doubling to filling an 8K screen with the window.
inline constexpr double kSmallestScaleFactor = 0.5;
inline constexpr double kLargestScaleFactor = 16;

// The application on the display that the environment names (DISPLAY,
// WAYLAND_DISPLAY, QT_QPA_PLATFORM, Qt's -platform and -display options).
// Where none can be opened, or it would show no window, writes the one line
// to standard error and ends the process with status 1. `argc` must outlive
// the application, as QApplication requires.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv);

}  // namespace quennet
