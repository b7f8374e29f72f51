// The program's entry: one window, then Qt's event loop until Exit, Esc or
// the window's close button ends it.
#include <QApplication>

#include "ui/form1.h"
#include "ui/placement.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quennet::Form1 window;
    quennet::ShowOnScreen(window);
    return QApplication::exec();
}
