#include "ui/toolkit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quennet {
namespace {

constexpr int kMsSansSerifStretch = 92;

QFont FontOf(const QString& family, qreal pointSize, bool bold) {
    QFont font;
    font.setFamily(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont ArialFont(qreal pointSize, bool bold) {
    // Picked from the installed families, not left to Qt's fallback: a family
    // that is not installed costs fontconfig a sort of every font. The family
    // list, not hasFamily(), which first asks fontconfig to substitute the
    // name for nothing here: Arial is an alias only of other families.
    static const QString family =
        QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive)
            ? QStringLiteral("Arial")
            : QStringLiteral("Liberation Sans");
    QFont font = FontOf(family, pointSize, bold);
    // Set, not inherited: the window's default font is the narrowed one.
    font.setStretch(QFont::Unstretched);
    return font;
}

QFont MsSansSerifFont(qreal pointSize, bool bold) {
    QFont font = FontOf(QStringLiteral("Liberation Sans"), pointSize, bold);
    font.setStretch(kMsSansSerifStretch);
    return font;
}

QFont DefaultControlFont() {
    return MsSansSerifFont(8.25, false);
}

AmountLabel::AmountLabel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Absolute: Qt would otherwise put a right-to-left amount (Arabic, Persian
    // currency symbols) at the left of the box.
    setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, Qt::white);
        colours.setColor(group, QPalette::WindowText, Qt::black);
    }
    setPalette(colours);
}

int AmountLabel::Alignment() const {
    return QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                   alignment());
}

QRect AmountLabel::TextRect() const {
    // QLabel's own rule for a framed label without an indent of its own.
    const int inset = indent() >= 0 ? indent() : fontMetrics().horizontalAdvance(u'x') / 2;
    QRect rect = contentsRect();
    if (Alignment() & Qt::AlignLeft)
        rect.setLeft(rect.left() + inset);
    if (Alignment() & Qt::AlignRight)
        rect.setRight(rect.right() - inset);
    return rect;
}

QFont AmountLabel::ShownFont() const {
    QFont shown = font();
    if (text().isEmpty())
        return shown;
    const qreal room = TextRect().width();
    const auto fits = [&](const QFont& candidate) {
        // The advance, and the ink where a glyph reaches past it.
        const QFontMetricsF metrics(candidate, this);
        const QRectF ink = metrics.boundingRect(text());
        return std::max(metrics.horizontalAdvance(text()), ink.right()) -
                   std::min(0.0, ink.left()) <=
               room;
    };
    constexpr qreal kStep = 0.25;
    while (!fits(shown) && shown.pointSizeF() > 2 * kStep)
        shown.setPointSizeF(shown.pointSizeF() - kStep);
    return shown;
}

void AmountLabel::paintEvent(QPaintEvent* event) {
    const QFont shown = ShownFont();
    if (shown == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(shown);
    const int direction =
        text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, TextRect(), Alignment() | direction, palette(), isEnabled(),
                          text(), foregroundRole());
}

void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons) {
    for (QRadioButton* button : buttons) {
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

bool PressForAccessKey(QObject* receiver, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || event->type() != QEvent::Shortcut)
        return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // Two controls sharing a letter keep Qt's rule: the key cycles the focus.
    if (shortcut->isAmbiguous() || shortcut->key() != QKeySequence::mnemonic(button->text()))
        return false;
    // An option button is chosen before it takes the focus, so that the focus
    // arrives on a chosen button (a screen reader announces it as selected);
    // the click then reports the choice to the window.
    if (auto* option = qobject_cast<QRadioButton*>(button))
        option->setChecked(true);
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

bool OptionButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    option.text = caption;
    const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawItemText(textRect,
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         option.palette, isEnabled(), caption, QPalette::WindowText);
}

// The whole box takes the click, the wrapped second line included.
bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void ClickableLabel::click() {
    emit clicked();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
    } else {
        QLabel::mouseReleaseEvent(event);
    }
}

}  // namespace quennet
