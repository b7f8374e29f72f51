#include "ui/toolkit.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPalette>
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

void StyleAmountLabel(QLabel* label) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    label->setPalette(palette);
}

void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons) {
    for (QRadioButton* button : buttons) {
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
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
