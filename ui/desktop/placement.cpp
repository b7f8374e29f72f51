#include "ui/desktop/placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <cmath>
#include <cstdio>

namespace quennet {
namespace {

// The start of a span of `length` centred on an area's span, or the area's
// own start where the span is the longer.
int Centred(int length, int areaStart, int areaLength) {
    return length >= areaLength ? areaStart : areaStart + (areaLength - length) / 2;
}

constexpr qreal kScaleStep = 0.05;

// The factor QT_SCALE_FACTOR sets, 1 where it is unset or not a number, as Qt
// reads it.
qreal ScaleFactorSetting() {
    bool number = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
    return number && factor > 0 ? factor : 1;
}

// Says on standard error when the framed window does not fit its screen.
void WarnWhenTooLarge(const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    const QString warning =
        TooLargeWarning(window.size() * ratio, window.frameGeometry().size() * ratio,
                        window.screen()->availableGeometry().size() * ratio, ScaleFactorSetting());
    if (!warning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(warning));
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
            WarnWhenTooLarge(window_);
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

qreal FittingScaleFactor(const QSize& client, const QSize& decoration, const QSize& available,
                         qreal factor) {
    const qreal across = qreal(available.width() - decoration.width()) / client.width();
    const qreal down = qreal(available.height() - decoration.height()) / client.height();
    return std::floor(factor * std::min(across, down) / kScaleStep + 1e-9) * kScaleStep;
}

QString TooLargeWarning(const QSize& client, const QSize& frame, const QSize& available,
                        qreal factor) {
    if (frame.width() <= available.width() && frame.height() <= available.height())
        return {};
    const qreal fitting = FittingScaleFactor(client, frame - client, available, factor);
    return QStringLiteral(
               "quennet: at scale %1 the window, %2x%3 pixels with its frame, is larger than the "
               "%4x%5 pixels the screen has free; QT_SCALE_FACTOR=%6 fits it")
        .arg(factor)
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height())
        .arg(QString::number(fitting, 'g', 3));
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
