// Opening the display. Qt ends a program that finds no usable display with an
// abort, a core file and several lines that advise reinstalling it; the till
// says instead, in one line, which display it tried, and exits with status 1.
#pragma once

#include <QApplication>
#include <memory>

namespace quennet {

// The application on the display that the environment names (DISPLAY,
// WAYLAND_DISPLAY, QT_QPA_PLATFORM). Where none can be opened, writes the one
// line to standard error and ends the process with status 1. `argc` must
// outlive the application, as QApplication requires.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv);

}  // namespace quennet
