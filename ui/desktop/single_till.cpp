#include "ui/desktop/single_till.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quennet {
namespace {

// How long a second start waits for the running till to answer; it answers
// from its event loop, which runs also while a message box is open.
constexpr int kAnswerMs = 5000;
constexpr int kNoAnswerExitStatus = 1;
constexpr char kAnswer = 'F';
constexpr int kBacklog = 8;

// The display as its server knows it: DISPLAY without its screen number, or
// the Wayland socket, or the platform's name where it has no display.
QString DisplayId() {
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        display = qEnvironmentVariable("DISPLAY");
        const qsizetype screen = display.lastIndexOf(u'.');
        if (screen > display.lastIndexOf(u':'))
            display.truncate(screen);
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
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'.')
            c = u'_';
    }
    return dir.filePath(name);
}

// A local stream socket with the address of `path`, or -1 where the path is
// too long for one.
int LocalSocket(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, native.constData(), native.size());
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// Whether a till listens at `path`; when one does, `answered` says whether it
// answered that it came to the front.
bool CallRunningTill(const QString& path, bool& answered) {
    sockaddr_un address;
    const int fd = LocalSocket(path, address);
    if (fd < 0)
        return false;
    const bool listening =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    answered = false;
    if (listening) {
        pollfd reply{fd, POLLIN, 0};
        char answer = 0;
        answered =
            poll(&reply, 1, kAnswerMs) == 1 && read(fd, &answer, 1) == 1 && answer == kAnswer;
    }
    close(fd);
    return listening;
}

int Listen(const QString& path) {
    sockaddr_un address;
    const int fd = LocalSocket(path, address);
    if (fd < 0)
        return -1;
    // Only the user may call, whatever directory the socket is in.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || listen(fd, kBacklog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An exclusive lock on a file beside the socket, held while the object lives.
// The file stays: removing a file that others may be waiting to lock would let
// two of them lock two different files.
class TurnLock {
public:
    explicit TurnLock(const QString& path)
        : fd_(open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                   S_IRUSR | S_IWUSR)) {
        // Without the lock the start still goes on; only two starts in the
        // same instant could then both become tills.
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~TurnLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    TurnLock(const TurnLock&) = delete;
    TurnLock& operator=(const TurnLock&) = delete;

private:
    int fd_;
};

}  // namespace

SingleTill::SingleTill() : path_(SocketPath()) {}

SingleTill::~SingleTill() {
    calls_.reset();
    if (listener_ >= 0) {
        close(listener_);
        QFile::remove(path_);
    }
}

std::optional<int> SingleTill::Claim() {
    // Two starts at once take turns here, so that one of them listens before
    // the other looks. The lock ends with its holder, also when that crashes.
    const TurnLock turn(path_ + QStringLiteral(".lock"));
    bool answered = false;
    if (CallRunningTill(path_, answered)) {
        if (answered)
            return 0;
        std::fputs("quennet: a till already runs on this display and does not answer\n", stderr);
        return kNoAnswerExitStatus;
    }
    // Nothing listens: a socket left behind is stale.
    QFile::remove(path_);
    listener_ = Listen(path_);
    if (listener_ < 0) {
        std::fprintf(stderr, "quennet: a second start cannot reach this till (%s: %s)\n",
                     qPrintable(path_), std::strerror(errno));
    }
    return std::nullopt;
}

void SingleTill::Serve(QWidget& window) {
    if (listener_ < 0)
        return;
    calls_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    QObject::connect(calls_.get(), &QSocketNotifier::activated, &window,
                     [this, &window] { AnswerCall(window); });
}

void SingleTill::AnswerCall(QWidget& window) {
    const int caller = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (caller < 0)
        return;
    // The caller waits for this one byte; a caller that has gone meanwhile
    // must not end the till with SIGPIPE.
    send(caller, &kAnswer, 1, MSG_NOSIGNAL);
    close(caller);
    BringToFront(window);
}

void BringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace quennet
