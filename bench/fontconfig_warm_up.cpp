#include "bench/fontconfig_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace bench {

// FcInit() may be called from any thread and, once it has succeeded, does
// nothing: Qt's own call at its first font then finds the configuration
// loaded, and after a failure here Qt's call tries again and reports as it
// always does. On one core the thread only moves the same work earlier.
FontconfigWarmUp::FontconfigWarmUp() : thread_([] { FcInit(); }) {}

FontconfigWarmUp::~FontconfigWarmUp() {
    Join();
}

void FontconfigWarmUp::Join() {
    if (thread_.joinable())
        thread_.join();
}

}  // namespace bench
