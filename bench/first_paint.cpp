#include "bench/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>

namespace bench {
namespace {

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            std::printf("%dx%d\n", window_.width(), window_.height());
            std::fflush(stdout);
            // Queued: the children paint and the backing store flushes in the
            // same pass, before the loop sees the quit.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget& window_;
    bool seen_ = false;
};

}  // namespace

void QuitAfterFirstPaint(QWidget& window) {
    window.installEventFilter(new FirstPaintWatch(window));
}

}  // namespace bench
