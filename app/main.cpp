// The program's entry: the application's desktop identity, one window, then
// Qt's event loop until Exit, Esc or the window's close button ends it.
#include <QApplication>

#include "till/till_locale.h"
#include "ui/application.h"
#include "ui/form1.h"
#include "ui/placement.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quennet::SetUpApplication();
    quennet::Form1 window(till::ChooseTillLocale());
    quennet::ShowOnScreen(window);
    return QApplication::exec();
}
