// One till per user and display. The first till on a display listens on a
// local socket named for the user and the display; a second start on the same
// display asks that till to bring its window to the front and ends, so that
// the clerk never works in a second till with totals of its own. A socket left
// by a till that crashed is removed by the next start. A till on another
// display (another session) is a till of its own.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSocketNotifier;
class QWidget;

namespace quennet {

class SingleTill {
public:
    // For the display the application has opened.
    SingleTill();
    ~SingleTill();
    SingleTill(const SingleTill&) = delete;
    SingleTill& operator=(const SingleTill&) = delete;

    // Takes the display for this process, or hands the start over to the till
    // that runs on it: then returns the exit status for this process, 0 once
    // that till has come to the front.
    std::optional<int> Claim();

    // From now on, a second start brings `window` to the front.
    void Serve(QWidget& window);

private:
    void AnswerCall(QWidget& window);

    QString path_;
    // The listening socket, from Claim() until the till ends; -1 when none.
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> calls_;
};

// Shows `window` in front of the others, restored if it was minimised, and
// gives it the focus.
void BringToFront(QWidget& window);

}  // namespace quennet
