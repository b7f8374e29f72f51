// The program's entry: --help and --version answered without a window; else
// the display, the application's desktop identity, one window in the till's
// locale (or, where a till already runs in the session, that till brought to
// the front), then Qt's event loop until Exit, Esc or the window's close
// button ends it.
#include <QApplication>

#include "till/till_locale.h"
#include "ui/desktop/application.h"
#include "ui/desktop/command_line.h"
#include "ui/desktop/display.h"
#include "ui/desktop/placement.h"
#include "ui/desktop/single_till.h"
#include "ui/window/form1.h"

int main(int argc, char* argv[]) {
    if (const std::optional<int> answered = quennet::AnswerInformationOptions(argc, argv))
        return *answered;
    quennet::SingleTill single;
    const auto application = quennet::OpenDisplay(argc, argv);
    quennet::SetUpApplication();
    if (const std::optional<int> handedOver = single.Claim())
        return *handedOver;
    // In the till's locale, which the window chooses for its first amount.
    // Shown before its controls are built, so that the window manager frames
    // and maps it meanwhile.
    quennet::Form1 window(till::ChooseTillLocale, {}, quennet::ShowOnScreen);
    single.Serve(window);
    return QApplication::exec();
}
