// The program's entry: the display, the application's desktop identity, one
// window, then Qt's event loop until Exit, Esc or the window's close button
// ends it.
#include <QApplication>

#include "ui/application.h"
#include "ui/display.h"
#include "ui/form1.h"
#include "ui/placement.h"

int main(int argc, char* argv[]) {
    const auto application = quennet::OpenDisplay(argc, argv);
    quennet::SetUpApplication();
    quennet::Form1 window;
    quennet::ShowOnScreen(window);
    return QApplication::exec();
}
