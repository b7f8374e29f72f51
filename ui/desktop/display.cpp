#include "ui/desktop/display.h"

#include <cstdio>
#include <cstdlib>

namespace quennet {
namespace {

constexpr int kNoDisplayExitStatus = 1;

QByteArray Described(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return QByteArray(name) + " unset";
    return QByteArray(name) + "=\"" + qgetenv(name) + '"';
}

// The line written when no display can be opened.
QByteArray NoDisplayLine() {
    return "quennet: no display to show the window on (tried " + Described("DISPLAY") + ", " +
           Described("WAYLAND_DISPLAY") + ", " + Described("QT_QPA_PLATFORM") +
           "); start the till inside a desktop session\n";
}

// In force while the platform comes up. Qt's information and warnings then
// are the steps of a failure that its fatal message ends (could not connect,
// could not load the plugin, reinstall), so they give way to the one line;
// debug output, which only a user who asked for it gets (QT_DEBUG_PLUGINS,
// logging rules), still goes out.
void WhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    switch (type) {
        case QtFatalMsg:
            std::fputs(NoDisplayLine().constData(), stderr);
            std::fflush(stderr);
            std::_Exit(kNoDisplayExitStatus);
        case QtDebugMsg:
            std::fputs(qPrintable(qFormatLogMessage(type, context, message) + u'\n'), stderr);
            break;
        case QtInfoMsg:
        case QtWarningMsg:
        case QtCriticalMsg:
            break;
    }
}

}  // namespace

std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(WhileOpening);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

}  // namespace quennet
