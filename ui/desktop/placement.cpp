#include "ui/desktop/placement.h"

#include "ui/desktop/display.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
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

// Scale factors are advised in steps of 1/20.
constexpr int kStepsPerUnit = 20;

// The factor QT_SCALE_FACTOR sets, 1 where it is unset or not a number, as Qt
// reads it.
qreal ScaleFactorSetting() {
    bool number = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
    return number && factor > 0 ? factor : 1;
}

// The client area in device pixels at QT_SCALE_FACTOR `factor`, rounded as Qt
// rounds a window's size.
QSize ClientAt(const WindowOnScreen& screen, qreal factor) {
    return (QSizeF(screen.client) * (screen.ratio / screen.factor * factor)).toSize();
}

bool FitsAt(const WindowOnScreen& screen, const DevicePixels& device, qreal factor) {
    const QSize frame = ClientAt(screen, factor) + device.decoration;
    return frame.width() <= device.area.width() && frame.height() <= device.area.height();
}

// The room kept for what the platform does not report, in device pixels.
QSize Kept(const WindowOnScreen& screen) {
    if (!screen.panelsUnknown)
        return QSize(0, 0);
    return QSize(0, kPanelRoom + (screen.frame.isNull() ? kTitleBarRoom : 0));
}

// `steps` twentieths as QT_SCALE_FACTOR takes them: 1.35, 1.3, 2.05, 2.
QString FactorText(int steps) {
    QString text = QString::number(steps / kStepsPerUnit);
    if (const int hundredths = steps % kStepsPerUnit * 100 / kStepsPerUnit; hundredths != 0) {
        QString fraction = QString::number(hundredths).rightJustified(2, QLatin1Char('0'));
        if (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        text += QLatin1Char('.') + fraction;
    }
    return text;
}

std::optional<int> FittingSteps(const WindowOnScreen& screen) {
    const DevicePixels device = Surest(screen);
    // An estimate from the sizes' ratio, with a pixel to spare for Qt's
    // rounding of the client area, so never below the largest that fits:
    // the exact test settles it. An empty area gives none.
    const QSizeF client = QSizeF(screen.client) * (screen.ratio / screen.factor);
    const qreal across = (device.area.width() - device.decoration.width() + 1) / client.width();
    const qreal down = (device.area.height() - device.decoration.height() + 1) / client.height();
    int steps = int(std::floor(std::min(across, down) * kStepsPerUnit));
    // None below the smallest factor the till starts at.
    const int smallest = int(std::ceil(kSmallestScaleFactor * kStepsPerUnit));
    while (steps >= smallest && !FitsAt(screen, device, qreal(steps) / kStepsPerUnit))
        --steps;
    return steps >= smallest ? std::optional(steps) : std::nullopt;
}

// The window and its screen as they are now.
WindowOnScreen Measured(const QWidget& window) {
    WindowOnScreen screen;
    // A window of fixed size by that size: Qt gives one larger than the
    // platform allows (32767 pixels on X11) less.
    screen.client =
        window.minimumSize() == window.maximumSize() ? window.minimumSize() : window.size();
    screen.ratio = window.devicePixelRatioF();
    screen.factor = ScaleFactorSetting();
    screen.frame = window.windowHandle()->frameMargins();
    const QScreen& display = *window.screen();
    screen.available = display.availableGeometry().size();
    // Wayland has no work area: Qt reports the whole output as available.
    screen.panelsUnknown = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
                           display.availableGeometry() == display.geometry();
    return screen;
}

// Says on standard error when the framed window does not fit its screen.
void WarnWhenTooLarge(const QWidget& window) {
    const QString warning = TooLargeWarning(Measured(window));
    if (!warning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(warning));
}

// Moves the window's `frame` to where FitOnScreen puts it. The native window,
// once there is one, places the frame itself, to the device pixel:
// QWidget::move() goes through the client area's position, which at a
// fractional scale factor can leave the frame's top edge a pixel off the
// screen.
void MoveOnScreen(QWidget& window, const QRect& frame) {
    const QRect available = window.screen()->availableGeometry();
    const QRect placed = FitOnScreen(frame, available);
    if (placed == frame)
        return;
    if (QWindow* native = window.windowHandle())
        native->setFramePosition(native->framePosition() + placed.topLeft() - frame.topLeft());
    else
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

DevicePixels Nearest(const WindowOnScreen& screen) {
    const QMargins& frame = screen.frame;
    const QSizeF decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    return {(decoration * screen.ratio).toSize(),
            (QSizeF(screen.available) * screen.ratio).toSize() - Kept(screen)};
}

DevicePixels Surest(const WindowOnScreen& screen) {
    // Qt rounds to the nearest device-independent pixel: n of them stand for
    // (n - 1/2) to (n + 1/2) times the ratio in device pixels.
    const auto most = [&screen](int side) { return int(std::floor((side + 0.5) * screen.ratio)); };
    const auto least = [&screen](int length) {
        return int(std::ceil((length - 0.5) * screen.ratio));
    };
    const QMargins& frame = screen.frame;
    return {
        QSize(most(frame.left()) + most(frame.right()), most(frame.top()) + most(frame.bottom())),
        QSize(least(screen.available.width()), least(screen.available.height())) - Kept(screen)};
}

std::optional<qreal> FittingScaleFactor(const WindowOnScreen& screen) {
    const std::optional<int> steps = FittingSteps(screen);
    return steps ? std::optional(qreal(*steps) / kStepsPerUnit) : std::nullopt;
}

QString TooLargeWarning(const WindowOnScreen& screen) {
    const DevicePixels device = Nearest(screen);
    const QSize& area = device.area;
    const QSize client = ClientAt(screen, screen.factor);
    const QSize frame = client + device.decoration;
    if (!area.isEmpty() && frame.width() <= area.width() && frame.height() <= area.height())
        return {};
    const QString size = QStringLiteral("%1x%2");
    const QSize whole = area + Kept(screen);
    if (area.isEmpty())
        return QStringLiteral(
                   "quennet: the screen has no free area to show the window on (%1 "
                   "pixels)")
            .arg(size.arg(whole.width()).arg(whole.height()));
    QString free = QStringLiteral("the %1 pixels the screen has free")
                       .arg(size.arg(area.width()).arg(area.height()));
    if (screen.panelsUnknown)
        free += QStringLiteral(
                    " (its whole %1, less %2 kept for a panel%3 that Wayland does not "
                    "report)")
                    .arg(size.arg(whole.width()).arg(whole.height()))
                    .arg(Kept(screen).height())
                    .arg(screen.frame.isNull() ? QStringLiteral(" and a title bar") : QString());
    const std::optional<int> steps = FittingSteps(screen);
    return QStringLiteral(
               "quennet: at scale %1 the window, %2 pixels and its frame, is larger "
               "than %3; %4")
        .arg(screen.factor)
        .arg(size.arg(client.width()).arg(client.height()))
        .arg(free)
        .arg(steps ? QStringLiteral("QT_SCALE_FACTOR=%1 fits it").arg(FactorText(*steps))
                   : QStringLiteral("no QT_SCALE_FACTOR makes it fit"));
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
