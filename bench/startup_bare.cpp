// The toolkit's floor for start-up: a plain top-level widget of the till
// window's client size with one push button, ending after its first paint,
// as startup_till does. No code of the till is linked in. Built a second
// time as startup_bare_warm_up, it starts fontconfig on a second thread while
// QApplication connects to the display, and links that warm-up alone.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "bench/first_paint.h"
#ifdef QUENNET_FONTCONFIG_WARM_UP
#include "bench/fontconfig_warm_up.h"
#endif

namespace {

// Form1's client size in pixels; startup_compare refuses to compare windows
// of different sizes, so a change to Form1 shows up there.
constexpr QSize kClientSize(527, 431);

}  // namespace

int main(int argc, char* argv[]) {
#ifdef QUENNET_FONTCONFIG_WARM_UP
    bench::FontconfigWarmUp fontconfig;
#endif
    QApplication app(argc, argv);
#ifdef QUENNET_FONTCONFIG_WARM_UP
    fontconfig.Join();
#endif
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(kClientSize);
    QPushButton button(QStringLiteral("OK"), &window);
    button.setGeometry(400, 192, 105, 33);
    bench::QuitAfterFirstPaint(window);
    window.show();
    return QApplication::exec();
}
