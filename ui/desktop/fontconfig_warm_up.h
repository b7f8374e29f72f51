// Fontconfig's start-up work on a second thread. Reading its configuration
// and font cache is the largest single cost of a Qt program's start here, and
// Qt does it at the first font it is asked for, after it has connected to the
// display. Started before QApplication, it runs while the display connection
// is made instead.
#pragma once

#include <thread>

namespace quennet {

class FontconfigWarmUp {
public:
    // Starts FcInit() on a thread of its own.
    FontconfigWarmUp();
    // Joins the thread if Join() has not.
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    // Waits for fontconfig to be ready. Call before the first font is used
    // and before the event loop runs, so that no second thread lives while
    // the clerk works.
    void Join();

private:
    std::thread thread_;
};

}  // namespace quennet
