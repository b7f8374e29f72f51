#include "ui/single_till.h"

#include <unistd.h>
#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QWidget>
#include <cstdio>

namespace quennet {
namespace {

// How long a second start waits for the running till to answer; it answers
// from its event loop, which runs also while a message box is open.
constexpr int kAnswerMs = 5000;
constexpr int kNoAnswerExitStatus = 1;
const QByteArray kAnswer = QByteArrayLiteral("front\n");

// The display as its server knows it: DISPLAY without its screen number, or
// the Wayland socket, or the platform's name where it has no display.
QString DisplayId() {
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        display = qEnvironmentVariable("DISPLAY");
        display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    return platform + u'-' + display;
}

// In the user's runtime directory, which only the user can reach; in the
// temporary directory where there is none.
QString SocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QDir dir(!runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath());
    QString name = QStringLiteral("quennet-%1-%2").arg(getuid()).arg(DisplayId());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return dir.filePath(name);
}

}  // namespace

SingleTill::SingleTill() : path_(SocketPath()) {}

std::optional<int> SingleTill::Claim() {
    // Two starts at once take turns here, so that one of them listens before
    // the other looks; a lock whose holder died is taken over.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.lock();
    QLocalSocket running;
    running.connectToServer(path_);
    if (running.waitForConnected(kAnswerMs)) {
        if (running.waitForReadyRead(kAnswerMs) && running.readAll() == kAnswer)
            return 0;
        std::fputs("quennet: a till already runs on this display and does not answer\n", stderr);
        return kNoAnswerExitStatus;
    }
    // Nothing listens: a socket left behind is stale.
    QLocalServer::removeServer(path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path_)) {
        std::fprintf(stderr, "quennet: cannot tell a second start to use this till: %s\n",
                     qPrintable(server_.errorString()));
    }
    return std::nullopt;
}

void SingleTill::Serve(QWidget& window) {
    connect(&server_, &QLocalServer::newConnection, &window,
            [this, &window] { AnswerCalls(window); });
    AnswerCalls(window);
}

void SingleTill::AnswerCalls(QWidget& window) {
    bool called = false;
    while (QLocalSocket* caller = server_.nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        caller->write(kAnswer);
        caller->disconnectFromServer();
        called = true;
    }
    if (called)
        BringToFront(window);
}

void BringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace quennet
