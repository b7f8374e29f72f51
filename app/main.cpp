// The program's entry: the display, the application's desktop identity, one
// window (or, where a till already runs on the display, that till brought to
// the front), then Qt's event loop until Exit, Esc or the window's close
// button ends it.
#include <QApplication>

#include "till/till_locale.h"
#include "ui/application.h"
#include "ui/display.h"
#include "ui/form1.h"
#include "ui/placement.h"
#include "ui/single_till.h"

int main(int argc, char* argv[]) {
    const auto application = quennet::OpenDisplay(argc, argv);
    quennet::SetUpApplication();
    quennet::SingleTill single;
    if (const std::optional<int> handedOver = single.Claim())
        return *handedOver;
    quennet::Form1 window(till::ChooseTillLocale());
    single.Serve(window);
    quennet::ShowOnScreen(window);
    return QApplication::exec();
}
