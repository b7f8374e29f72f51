#include "ui/toolkit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace quennet {
namespace {

constexpr int kMsSansSerifStretch = 92;

// An amount too wide for its label is shrunk in these steps, and never below
// the smallest size a clerk reads at a glance.
constexpr qreal kShrinkStep = 0.25;
constexpr qreal kSmallestPointSize = 8;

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
    // that is not installed costs fontconfig a sort of every font.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Arial"))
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
    while (DrawnWidth(text(), shown) > room &&
           shown.pointSizeF() - kShrinkStep >= kSmallestPointSize)
        shown.setPointSizeF(shown.pointSizeF() - kShrinkStep);
    return shown;
}

// Measured on the glyphs that Qt lays out, each from the font its fallback
// picks for the character, or the primary font's missing-glyph box where no
// installed font has it; the font metrics of the text as a whole can report a
// width for such text that nothing drawn has.
qreal AmountLabel::DrawnWidth(const QString& text, const QFont& candidate) const {
    QTextLayout layout(text, candidate, const_cast<AmountLabel*>(this));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The advance, and the ink where a glyph reaches past it.
    qreal left = 0;
    qreal right = line.naturalTextWidth();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRectF ink = run.boundingRect();
        if (ink.isEmpty())
            continue;
        left = std::min(left, ink.left());
        right = std::max(right, ink.right());
    }
    return right - left;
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
