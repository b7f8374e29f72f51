// Where the window goes on the screen. It opens at its stored position when
// the whole of it, frame included, lies in the screen's available area, and
// centred on that area otherwise. The frame is only known once the window
// manager has framed the window, so the rule runs twice: on the bare client
// area before the window is shown, and on the frame when it is first exposed.
// It runs again on the frame whenever the screen's available area changes
// while the till runs, or the window goes to another screen.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace quennet {

// `frame` where it lies inside `available`; otherwise centred on it, or
// flush with its left or top edge where it is wider or taller than the area,
// so that the title bar stays within reach.
QRect FitOnScreen(const QRect& frame, const QRect& available);

// The largest scale factor, in steps of 0.05, at which a window fits an area
// of `available`: its client area, `client` at scale `factor`, grows with the
// factor and its frame's `decoration` (the window manager's) does not. All in
// device pixels.
qreal FittingScaleFactor(const QSize& client, const QSize& decoration, const QSize& available,
                         qreal factor);

// What the till says on standard error when its window, framed, is larger
// than its screen's available area (all in device pixels) at scale `factor`,
// with the QT_SCALE_FACTOR that fits; empty when the window fits.
QString TooLargeWarning(const QSize& client, const QSize& frame, const QSize& available,
                        qreal factor);

// Shows `window` and keeps it on its screen by FitOnScreen, also when the
// screen changes.
void ShowOnScreen(QWidget& window);

}  // namespace quennet
