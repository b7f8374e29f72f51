// The small layer between the window and Qt Widgets: twips geometry, the
// window's fonts, the amount label, a label that reports clicks, option
// buttons and check boxes that take the click anywhere in their box, clearing
// an exclusive pair of option buttons, and access keys that press their
// control at once. Nothing here knows the till; the window builds its
// controls from these pieces.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QKeyCombination>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QRect>
#include <QStyleOptionFocusRect>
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
// The toolkit's default font of every control that names none: MS Sans Serif
// 8.25.
QFont DefaultControlFont();

// A label for an amount: white, single-line border, right-aligned, with dark
// text that stays dark under a dark desktop palette. The text is painted in
// the label's font where it fits and otherwise in that font shrunk just enough
// for the whole text, never clipped (a cut amount would be a wrong one) and
// never below 8 points. A currency sign of another script than the digits is
// laid out apart from them, so that the digits show even where no font has
// the sign's script.
class AmountLabel : public QLabel {
    Q_OBJECT
public:
    explicit AmountLabel(QWidget* parent = nullptr);

    // The font the text is painted in: font(), or the largest size below it,
    // in quarter points down to 8 points, at which the whole text fits.
    QFont ShownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the text goes: the contents less QLabel's indent for a framed
    // label on the side the text is aligned to.
    QRect TextRect() const;
    int Alignment() const;
    // The width `text` takes when drawn in `candidate`, ink included.
    qreal DrawnWidth(const QString& text, const QFont& candidate) const;
};

// Unchooses both buttons of an exclusive group, which Qt refuses while the
// group is exclusive.
void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons);

// Qt answers an access key with animateClick(), whose click arrives about
// 100 ms later, behind any Enter, click or typing that followed. This takes
// the access key event of a button (QEvent::Shortcut) and presses it at once
// (PressAccessKey). Returns whether it took the event.
bool PressForAccessKey(QObject* receiver, QEvent* event);

// Presses `button` as its access key does, at once, moving the focus as Qt
// would; an option button is chosen before it takes the focus.
void PressAccessKey(QAbstractButton* button);

// The buttons in `window` whose caption gives them `key` (Alt and a letter)
// as their access key, enabled or not, in the order of the focus chain.
QList<QAbstractButton*> AccessKeyButtons(const QWidget& window, QKeyCombination key);

// The button that `key` presses in `window` now: the one button that has it,
// while enabled and visible, or none.
QAbstractButton* AccessKeyTarget(const QWidget& window, QKeyCombination key);

// Draws a focus frame the clerk can see over the style's own around
// `focus.rect`.
void StrengthenFocusFrame(QPainter& painter, const QStyleOptionFocusRect& focus);

// An option button that takes the click anywhere in its box, as a check box
// does, not only on its indicator and caption, with a focus frame the clerk
// can see.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A check box whose caption wraps at word breaks within its box, as a caption
// taller than one line needs ("New Release" in its two-line box), with the
// focus frame around the caption.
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
