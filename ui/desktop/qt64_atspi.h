// What Qt 6.4's AT-SPI bridge leaves undone, done here: a changed
// description as AT-SPI defines it, and the active window and its focus told
// once more when the bridge reaches the accessibility bus late. Qt 6.5 and
// later need none of it; this file goes when Debian 12 is no longer supported.
#pragma once

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QString>

class QWidget;

namespace quennet {

// Sends `description` as the new accessible description of `widget`, which a
// screen reader such as Orca speaks; Qt's own event for it is dropped there.
void SendDescriptionText(QWidget* widget, const QString& description);

// Has the active window and its focus told again when accessibility first
// comes on while a window is active. Installing twice is harmless.
void TellActiveWindowOnLateBus();

}  // namespace quennet
#endif
