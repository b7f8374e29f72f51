#include "ui/desktop/display.h"

#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/desktop/x11_device_changes.h"

namespace quennet {
namespace {

constexpr int kNoDisplayExitStatus = 1;

QByteArray VariableAsTried(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return QByteArray(name) + " unset";
    return QByteArray(name) + "=\"" + qgetenv(name) + '"';
}

// The line written when no display can be opened.
QByteArray NoDisplayLine() {
    return "quennet: no display to show the window on (tried " + VariableAsTried("DISPLAY") + ", " +
           VariableAsTried("WAYLAND_DISPLAY") + ", " + VariableAsTried("QT_QPA_PLATFORM") +
           "); start the till inside a desktop session\n";
}

[[noreturn]] void EndWith(const QByteArray& line) {
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitStatus);
}

// In force while the platform comes up. Qt's information and warnings then
// are the steps of a failure that its fatal message ends (could not connect,
// could not load the plugin, reinstall), so they give way to the one line;
// debug output, which only a user who asked for it gets (QT_DEBUG_PLUGINS,
// logging rules), still goes out.
void WhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    switch (type) {
        case QtFatalMsg:
            EndWith(NoDisplayLine());
        case QtDebugMsg:
            std::fputs(qPrintable(qFormatLogMessage(type, context, message) + u'\n'), stderr);
            break;
        case QtInfoMsg:
        case QtWarningMsg:
        case QtCriticalMsg:
            break;
    }
}

// Whether a platform plugin shows its windows to a person: X11's, and
// Wayland's in each of its flavours (wayland-egl, ...).
bool ShowsWindows(const QByteArray& platform) {
    return platform == "xcb" || platform.startsWith("wayland");
}

// The platforms Qt will try, as the command line (-platform) or else
// QT_QPA_PLATFORM name them: a list split at semicolons, each name with its
// options after a colon. Empty where neither names one, and Qt picks the
// session's own.
QList<QByteArray> NamedPlatforms(int argc, char** argv, QByteArray& namedBy) {
    QByteArray named;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            named = argv[i + 1];
            namedBy = QByteArray(argv[i]) + " \"" + named + '"';
        }
    }
    if (namedBy.isEmpty()) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            return {};
        named = qgetenv("QT_QPA_PLATFORM");
        namedBy = VariableAsTried("QT_QPA_PLATFORM");
    }
    QList<QByteArray> platforms;
    for (const QByteArray& entry : named.split(';')) {
        const qsizetype options = entry.indexOf(':');
        const QByteArray platform = (options < 0 ? entry : entry.left(options)).trimmed();
        if (!platform.isEmpty())
            platforms.append(platform);
    }
    return platforms;
}

QByteArray NoWindowLine(const QByteArray& what) {
    return "quennet: " + what +
           " shows no window on a screen; the till runs on X11 (xcb) or Wayland (wayland)\n";
}

// Whether `text` is a scale factor in the till's range.
bool IsShownScale(const QByteArray& text) {
    bool number = false;
    const double factor = text.trimmed().toDouble(&number);
    return number && std::isfinite(factor) && factor >= kSmallestScaleFactor &&
           factor <= kLargestScaleFactor;
}

QByteArray NoScaleLine(const char* variable, const char* what) {
    return "quennet: " + VariableAsTried(variable) + what +
           QByteArray::number(kSmallestScaleFactor) + " to " +
           QByteArray::number(kLargestScaleFactor) + ", such as 1.5\n";
}

// Refuses, before Qt loads anything, a platform that shows no window (vnc
// would already listen on the network) and a scale factor that is not a
// number in the till's range: the one for every screen, and each of those
// given screen by screen, alone or after a screen's name and "=".
void RefuseInvisibleTill(int argc, char** argv) {
    QByteArray namedBy;
    for (const QByteArray& platform : NamedPlatforms(argc, argv, namedBy)) {
        if (!ShowsWindows(platform))
            EndWith(NoWindowLine(namedBy));
    }
    // Empty counts as unset, as Qt reads it.
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR").trimmed();
    if (!scale.isEmpty() && !IsShownScale(scale)) {
        EndWith(NoScaleLine("QT_SCALE_FACTOR",
                            " is not a scale the window can be shown at; give a number from "));
    }
    for (const QByteArray& screen : qgetenv("QT_SCREEN_SCALE_FACTORS").split(';')) {
        if (!screen.trimmed().isEmpty() && !IsShownScale(screen.mid(screen.lastIndexOf('=') + 1))) {
            EndWith(NoScaleLine("QT_SCREEN_SCALE_FACTORS",
                                " holds a scale the window cannot be shown at; give each screen "
                                "a number from "));
        }
    }
}

}  // namespace

std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
    RefuseInvisibleTill(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(WhileOpening);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    // The platform Qt chose where nothing named one.
    const QByteArray platform = QGuiApplication::platformName().toUtf8();
    if (!ShowsWindows(platform))
        EndWith(NoWindowLine("the platform \"" + platform + '"'));
    if (!QGuiApplication::primaryScreen())
        EndWith("quennet: the platform \"" + platform + "\" has no screen to show the window on\n");
    GuardX11DeviceChanges(*application);
    return application;
}

}  // namespace quennet
