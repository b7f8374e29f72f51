// The small layer between the window and Qt Widgets: twips geometry, the
// window's fonts, the look of the amount labels, a label that reports clicks,
// and clearing an exclusive pair of option buttons. Nothing here knows the
// till; the window builds its controls from these pieces.
#pragma once

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <initializer_list>

namespace quennet {

// 15 twips to a device-independent pixel; Qt scales those to the screen.
constexpr int kTwipsPerPixel = 15;
constexpr int Twips(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Arial, or its metric twin Liberation Sans where Arial is not installed.
QFont ArialFont(qreal pointSize, bool bold);
// The stand-in for MS Sans Serif, which only Windows has: Liberation Sans set
// about 8% narrower, as MS Sans Serif is beside Arial, so that captions sized
// for it fit their boxes.
QFont MsSansSerifFont(qreal pointSize, bool bold);

// White, single-line border, right-aligned, with dark text that stays dark
// under a dark desktop palette.
void StyleAmountLabel(QLabel* label);

// Unchooses both buttons of an exclusive group, which Qt refuses while the
// group is exclusive.
void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons);

// A check box whose caption wraps at word breaks within its box, as a caption
// taller than one line needs ("New Release" in its two-line box).
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A label that takes clicks anywhere in its box, also while it is empty and
// transparent.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Reports a click, as a click in the box does.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quennet
