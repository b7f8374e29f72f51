// How the start-up programs end: the first time the top-level window paints,
// it prints its client size ("527x431") to standard output and the event
// loop is asked to quit, so the process ends once that paint has been flushed.
// startup_compare times the whole process and checks that the two windows it
// compares are of the same size.
#pragma once

class QWidget;

namespace bench {

// Call before window.show().
void QuitAfterFirstPaint(QWidget& window);

}  // namespace bench
