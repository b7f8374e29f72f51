// The till's start-up as main() does it (app/main.cpp), ending after the
// window's first paint: the process that startup_compare times against
// startup_bare.
#include <QApplication>

#include "bench/first_paint.h"
#include "till/till_locale.h"
#include "ui/application.h"
#include "ui/form1.h"
#include "ui/placement.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quennet::SetUpApplication();
    quennet::Form1 window(till::ChooseTillLocale());
    bench::QuitAfterFirstPaint(window);
    quennet::ShowOnScreen(window);
    return QApplication::exec();
}
