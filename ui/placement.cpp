#include "ui/placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quennet {
namespace {

// The start of a span of `length` centred on an area's span, or the area's
// own start where the span is the longer.
int Centred(int length, int areaStart, int areaLength) {
    return length >= areaLength ? areaStart : areaStart + (areaLength - length) / 2;
}

void MoveOnScreen(QWidget& window, const QRect& frame) {
    const QRect available = window.screen()->availableGeometry();
    const QRect placed = FitOnScreen(frame, available);
    if (placed != frame)
        window.move(window.pos() + placed.topLeft() - frame.topLeft());
}

// Waits for the window's first exposure, by which time the window manager
// has framed it, and moves the framed window onto the screen if it must.
class FramedPlacement : public QObject {
public:
    explicit FramedPlacement(QWidget& window) : QObject(&window), window_(window) {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            MoveOnScreen(window_, window_.frameGeometry());
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
};

// Places the window again whenever its screen's available area changes (a
// smaller screen mode, a panel added) or it goes to another screen.
void FollowScreen(QWidget& window) {
    const auto place = [&window] { MoveOnScreen(window, window.frameGeometry()); };
    const auto watch = [&window, place](QScreen* screen) {
        if (screen)
            QObject::connect(screen, &QScreen::availableGeometryChanged, &window, place);
    };
    watch(window.screen());
    QObject::connect(window.windowHandle(), &QWindow::screenChanged, &window,
                     [watch, place](QScreen* screen) {
                         watch(screen);
                         place();
                     });
}

}  // namespace

QRect FitOnScreen(const QRect& frame, const QRect& available) {
    if (available.contains(frame))
        return frame;
    QRect placed = frame;
    placed.moveTo(Centred(frame.width(), available.left(), available.width()),
                  Centred(frame.height(), available.top(), available.height()));
    return placed;
}

void ShowOnScreen(QWidget& window) {
    MoveOnScreen(window, window.geometry());
    // Creates the native window, so that the filter is in place before any
    // exposure.
    window.winId();
    new FramedPlacement(window);
    FollowScreen(window);
    window.show();
}

}  // namespace quennet
