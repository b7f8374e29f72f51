#include "ui/widgets/option_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "ui/widgets/focus_frame.h"

namespace quennet {

void OptionButton::paintEvent(QPaintEvent* event) {
    QRadioButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (const auto focus = ButtonFocusFrame(
            option, style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, this))) {
        QPainter painter(this);
        StrengthenFocusFrame(painter, *focus);
    }
}

void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons) {
    for (QRadioButton* button : buttons) {
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

}  // namespace quennet
