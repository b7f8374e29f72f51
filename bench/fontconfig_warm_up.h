// Fontconfig's start-up work on a second thread, for the bare window that
// shows what this overlap gives any Qt program. Reading its configuration and
// font cache is the largest single cost of a Qt program's start here, and Qt
// does it at the first font it is asked for, after it has connected to the
// display. Started before QApplication, it runs while the display connection
// is made instead. The till does without it: there the window manager maps
// the window while the controls are built, which takes the same time, and
// the thread only slowed the display connection and added memory.
#pragma once

#include <thread>

namespace bench {

class FontconfigWarmUp {
public:
    // Starts FcInit() on a thread of its own.
    FontconfigWarmUp();
    // Joins the thread if Join() has not.
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    // Waits for fontconfig to be ready. Call before the first font is used
    // and before the event loop runs.
    void Join();

private:
    std::thread thread_;
};

}  // namespace bench
