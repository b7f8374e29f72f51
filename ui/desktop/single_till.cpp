#include "ui/desktop/single_till.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace quennet {
namespace {

// How long a second start waits for the running till to answer; it answers
// from its event loop, which runs also while a message box is open.
constexpr int kAnswerMs = 5000;
// How long the till waits for a caller's token, which the caller sends at
// once.
constexpr int kTokenMs = 1000;
// How long a start waits for another start to finish its claim, which takes
// at most one wait for an answer.
constexpr auto kLockWait = std::chrono::milliseconds(2 * kAnswerMs);
constexpr auto kLockRetry = std::chrono::milliseconds(20);
constexpr int kRefusedExitStatus = 1;
constexpr char kAnswer = 'F';
constexpr char kTokenEnd = '\n';
// Longer than any activation token a compositor hands out.
constexpr qsizetype kMaxToken = 1024;
constexpr int kBacklog = 8;
// Hex digits of the session's hash in the socket's name.
constexpr qsizetype kNameDigits = 16;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// The line a start that cannot go on ends with.
int Refuse(const QString& line) {
    std::fprintf(stderr, "quennet: %s\n", qPrintable(line));
    return kRefusedExitStatus;
}

QString Errno() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray Uid() {
    return QByteArray::number(getuid());
}

// The Wayland compositor's socket that the environment names, found as
// libwayland finds it and with links resolved; empty where there is none.
QByteArray WaylandSocket() {
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return {};
    QByteArray path = name;
    if (!name.startsWith('/')) {
        QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            runtime = "/run/user/" + Uid();
        path = runtime + '/' + name;
    }
    char* resolved = realpath(path.constData(), nullptr);
    if (!resolved)
        return {};
    path = resolved;
    std::free(resolved);
    struct stat status;
    return stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) ? path : QByteArray();
}

// The address of the X server the application is connected to, read from
// the connection itself: `:0`, `:0.0`, `unix:0` and `-display :0` all reach
// the same socket. Empty on another platform.
QByteArray XServer() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(xcb_get_file_descriptor(x11->connection()),
                    reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    if (address.ss_family == AF_UNIX) {
        const auto& local = reinterpret_cast<const sockaddr_un&>(address);
        QByteArray path(local.sun_path, length - offsetof(sockaddr_un, sun_path));
        // Linux's X clients take the abstract address first: the same path
        // after a NUL.
        if (path.startsWith('\0'))
            path.remove(0, 1);
        while (path.endsWith('\0'))
            path.chop(1);
        return "unix:" + path;
    }
    char host[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &inet.sin_addr, host, sizeof host);
        port = ntohs(inet.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &inet6.sin6_addr, host, sizeof host);
        port = ntohs(inet6.sin6_port);
    }
    return "tcp:" + QByteArray(host) + ':' + QByteArray::number(port);
}

// The desktop session: the Wayland compositor wherever there is one, so that
// a start through XWayland meets a native one; else the X server.
QByteArray Session() {
    if (const QByteArray wayland = WaylandSocket(); !wayland.isEmpty())
        return "wayland:" + wayland;
    if (const QByteArray x = XServer(); !x.isEmpty())
        return "x11:" + x;
    return QGuiApplication::platformName().toUtf8();
}

QByteArray SocketName(const QByteArray& session) {
    const QByteArray hash = QCryptographicHash::hash(session, QCryptographicHash::Sha256).toHex();
    return "quennet-" + hash.left(kNameDigits);
}

// Why `path` is not a directory of this user's alone (not a link, the user's,
// with no access for others, writable), or empty where it is one.
QString NotOwnDirectory(const QByteArray& path) {
    struct stat status;
    if (lstat(path.constData(), &status) != 0)
        return Errno();
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("not a directory");
    if (status.st_uid != getuid())
        return QStringLiteral("owned by user %1").arg(status.st_uid);
    if (status.st_mode & kOthersBits)
        return QStringLiteral("of mode %1").arg(status.st_mode & 07777, 3, 8, QLatin1Char('0'));
    if (access(path.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("not writable");
    return {};
}

// Whether a socket's path in `directory` fits a socket's address.
bool Fits(const QByteArray& directory) {
    constexpr qsizetype kNameLength = sizeof "quennet-" - 1 + kNameDigits;
    return directory.size() + 1 + kNameLength <
           static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

// The directory of the claim: the user's runtime directory, named or at its
// usual place, where it is the user's own and the socket's path fits; else
// /tmp/quennet-<uid>, made for the purpose. Empty, with `refusal` set, where
// that is not the user's own.
QByteArray ClaimDirectory(QString& refusal) {
    for (const QByteArray& runtime : {qgetenv("XDG_RUNTIME_DIR"), "/run/user/" + Uid()}) {
        if (runtime.startsWith('/') && NotOwnDirectory(runtime).isEmpty() && Fits(runtime))
            return runtime;
    }
    // Not TMPDIR, which may differ between two starts of the same session.
    const QByteArray own = "/tmp/quennet-" + Uid();
    if (mkdir(own.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        refusal = QStringLiteral("cannot make %1 (%2)").arg(QString::fromLocal8Bit(own), Errno());
        return {};
    }
    if (const QString why = NotOwnDirectory(own); !why.isEmpty()) {
        refusal = QStringLiteral(
                      "%1 is %2, not a directory of your own with mode 700; remove it, or start "
                      "the till in a session that has a runtime directory")
                      .arg(QString::fromLocal8Bit(own), why);
        return {};
    }
    return own;
}

// An exclusive lock on a file beside the socket, held while the object lives,
// so that two starts at once take turns. The file stays: removing a file that
// others may be waiting to lock would let two of them lock two different
// files. The lock ends with its holder, also when that crashes.
class ClaimLock {
public:
    ClaimLock() = default;
    ~ClaimLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

    // Opened without following a link, and only as a file of the user's own.
    bool Take(const QByteArray& path, QString& refusal) {
        const QString shown = QString::fromLocal8Bit(path);
        fd_ = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                   S_IRUSR | S_IWUSR);
        if (fd_ < 0) {
            refusal = QStringLiteral("cannot open the lock %1 (%2)").arg(shown, Errno());
            return false;
        }
        struct stat status;
        if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid()) {
            refusal = QStringLiteral("the lock %1 is not a file of your own").arg(shown);
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                refusal = QStringLiteral("cannot lock %1 (%2)").arg(shown, Errno());
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                refusal = QStringLiteral("another start has held the lock %1 for %2 s")
                              .arg(shown)
                              .arg(std::chrono::duration<double>(kLockWait).count());
                return false;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
        return true;
    }

private:
    int fd_ = -1;
};

// A local stream socket and the address of `path`, which Fits().
int LocalSocket(const QByteArray& path, sockaddr_un& address, int flags = 0) {
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

// The user of the process at the other end of a connected local socket, or
// -1 where it cannot be had.
long PeerUid(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return -1;
    return peer.uid;
}

enum class Call { NoTill, Answered, Refused };

// Calls the till at `path`, handing it `token`: whether a till of this user
// listens there and has come to the front.
Call CallRunningTill(const QByteArray& path, const QByteArray& token, QString& refusal) {
    const QString shown = QString::fromLocal8Bit(path);
    sockaddr_un address;
    const int fd = LocalSocket(path, address);
    if (fd < 0) {
        refusal = QStringLiteral("cannot make a socket (%1)").arg(Errno());
        return Call::Refused;
    }
    Call call = Call::Refused;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED)
            call = Call::NoTill;
        else
            refusal = QStringLiteral("cannot reach the till at %1 (%2)").arg(shown, Errno());
    } else if (const long uid = PeerUid(fd); uid != static_cast<long>(getuid())) {
        refusal = QStringLiteral("the socket %1 is answered by user %2, not by a till of yours")
                      .arg(shown)
                      .arg(uid);
    } else {
        const QByteArray message = token + kTokenEnd;
        pollfd reply{fd, POLLIN, 0};
        char answer = 0;
        if (send(fd, message.constData(), message.size(), MSG_NOSIGNAL) == message.size() &&
            poll(&reply, 1, kAnswerMs) == 1 && read(fd, &answer, 1) == 1 && answer == kAnswer)
            call = Call::Answered;
        else
            refusal = QStringLiteral("a till already runs in this session and does not answer");
    }
    close(fd);
    return call;
}

int Listen(const QByteArray& path) {
    sockaddr_un address;
    const int fd = LocalSocket(path, address, SOCK_NONBLOCK);
    if (fd < 0)
        return -1;
    // Only the user may call, whatever directory the socket is in.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || listen(fd, kBacklog) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A token as compositors make them: printable ASCII, no spaces; anything
// else is dropped.
QByteArray Token(const QByteArray& text) {
    if (text.size() > kMaxToken)
        return {};
    for (const char c : text) {
        if (c <= ' ' || c > '~')
            return {};
    }
    return text;
}

// What the caller on `fd` sends before it waits for the answer: its token
// and an end of line.
QByteArray ReadToken(int fd) {
    QByteArray text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTokenMs);
    char chunk[256];
    while (!text.contains(kTokenEnd) && text.size() <= kMaxToken) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1)
            return {};
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0)
            return {};
        text.append(chunk, got);
    }
    return Token(text.left(text.indexOf(kTokenEnd)));
}

// Shows `window` in front of the others, restored if it was minimised, and
// gives it the focus; `token` is the activation token that the second start
// was given, which a Wayland compositor asks for before it lets a window come
// to the front.
void BringToFront(QWidget& window, const QByteArray& token) {
    // Qt internal (checked on Qt 6.4, 6.8): Qt's Wayland client activates the
    // window with the token in XDG_ACTIVATION_TOKEN, and then removes it.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

// The directory is chosen before Qt starts, which makes a runtime directory
// that the environment names but that is missing.
SingleTill::SingleTill()
    : token_(Token(qgetenv("XDG_ACTIVATION_TOKEN"))), directory_(ClaimDirectory(refusal_)) {}

SingleTill::~SingleTill() {
    calls_.reset();
    if (listener_ >= 0) {
        close(listener_);
        unlink(QFile::encodeName(path_).constData());
    }
}

std::optional<int> SingleTill::Claim() {
    if (directory_.isEmpty())
        return Refuse(refusal_);
    const QByteArray path = directory_ + '/' + SocketName(Session());
    path_ = QFile::decodeName(path);
    QString refusal;

    ClaimLock lock;
    if (!lock.Take(path + ".lock", refusal))
        return Refuse(refusal);
    struct stat status;
    if (lstat(path.constData(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode) || status.st_uid != getuid()) {
            return Refuse(QStringLiteral("%1 is not a till's socket of yours; remove it to start "
                                         "the till")
                              .arg(path_));
        }
        switch (CallRunningTill(path, token_, refusal)) {
            case Call::Answered:
                return 0;
            case Call::Refused:
                return Refuse(refusal);
            case Call::NoTill:
                // Left behind by a till that ended without removing it.
                unlink(path.constData());
                break;
        }
    }
    listener_ = Listen(path);
    if (listener_ < 0) {
        std::fprintf(stderr, "quennet: a second start cannot reach this till (%s: %s)\n",
                     path.constData(), std::strerror(errno));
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
    const int caller = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0)
        return;
    // Only a start of the till's own user may bring it to the front.
    if (PeerUid(caller) != static_cast<long>(getuid())) {
        close(caller);
        return;
    }
    const QByteArray token = ReadToken(caller);
    // The caller waits for this one byte; a caller that has gone meanwhile
    // must not end the till with SIGPIPE.
    send(caller, &kAnswer, 1, MSG_NOSIGNAL);
    close(caller);
    BringToFront(window, token);
}

}  // namespace quennet
