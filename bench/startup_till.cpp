// The till's start-up as main() does it (app/main.cpp), ending after the
// window's first paint: the process that startup_compare times against
// startup_bare.
#include <QApplication>

#include "bench/first_paint.h"
#include "till/till_locale.h"
#include "ui/desktop/application.h"
#include "ui/desktop/placement.h"
#include "ui/window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quennet::SetUpApplication();
    quennet::Form1 window(till::ChooseTillLocale, {}, [](QWidget& shown) {
        bench::QuitAfterFirstPaint(shown);
        quennet::ShowOnScreen(shown);
    });
    return QApplication::exec();
}
