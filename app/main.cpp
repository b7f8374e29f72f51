// The program's entry: the application's desktop identity, one window in the
// till's locale, then Qt's event loop until Exit, Esc or the window's close
// button ends it.
#include <QApplication>

#include "till/currency_text.h"
#include "ui/application.h"
#include "ui/fontconfig_warm_up.h"
#include "ui/form1.h"
#include "ui/placement.h"

int main(int argc, char* argv[]) {
    // Started first, so that fontconfig reads its configuration while
    // QApplication connects to the display.
    quennet::FontconfigWarmUp fontconfig;
    QApplication app(argc, argv);
    // Joined before the set-up asks for the first font; the event loop then
    // runs on the one thread.
    fontconfig.Join();
    quennet::SetUpApplication();
    // Shown before its controls are built, so that the window manager frames
    // and maps it meanwhile.
    quennet::Form1 window({}, till::TillLocale(), quennet::ShowOnScreen);
    return QApplication::exec();
}
