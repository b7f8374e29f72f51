// How the program presents itself to the desktop: the desktop file name that
// ties its windows to the installed menu entry, the film reel icon that the
// window and every message box carry, and the default font. main() calls it
// once the QApplication exists; the tests call the same function.
//
// It sets no application display name: Qt would append that to every window
// title, and the titles are exact texts.
#pragma once

#include <QString>

namespace quennet {

// The reverse-DNS id the build gives the desktop entry, icon and metainfo.
QString ApplicationId();

// Call before the window exists.
void SetUpApplication();

}  // namespace quennet
