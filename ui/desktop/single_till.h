// One till per user and desktop session. The first till listens on a local
// socket in a directory that is the user's alone; a second start of the same
// user in the same session asks that till to bring its window to the front,
// handing over the activation token its launcher gave it, and ends, so that
// the clerk never works in a second till with totals of its own.
//
// The session is the Wayland compositor's socket wherever the environment
// names one, whether Qt runs natively or through XWayland, and otherwise the
// X server the application is connected to, however DISPLAY or -display
// wrote it. The directory is the user's runtime directory where that is the
// user's own with mode 0700, and otherwise /tmp/quennet-<uid>, made or
// checked the same way. Each side checks the other's user through the
// socket's peer credentials. A socket left by a till that crashed is
// removed by the next start; anything else found in its place, and an unsafe
// directory, ends the start with one line and status 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;
class QWidget;

namespace quennet {

class SingleTill {
public:
    // Made before the application, which may take the activation token out
    // of the environment.
    SingleTill();
    ~SingleTill();
    SingleTill(const SingleTill&) = delete;
    SingleTill& operator=(const SingleTill&) = delete;

    // Once the application has opened its display: takes the session for
    // this process, or hands the start over to the till that runs in it.
    // Returns the exit status for this process where it is not to go on: 0
    // once that till has come to the front, 1 (with a line on standard error)
    // where the claim cannot be made safely.
    std::optional<int> Claim();

    // From now on, a second start brings `window` to the front.
    void Serve(QWidget& window);

private:
    void AnswerCall(QWidget& window);

    // The token this start was given (XDG_ACTIVATION_TOKEN), for the till
    // it hands over to.
    QByteArray token_;
    // Where the socket goes; empty, with the reason in refusal_, where no
    // directory is safe. The reason comes first, as the directory's choice
    // writes it.
    QString refusal_;
    QByteArray directory_;
    QString path_;
    // The listening socket, from Claim() until the till ends; -1 when none.
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> calls_;
};

}  // namespace quennet
