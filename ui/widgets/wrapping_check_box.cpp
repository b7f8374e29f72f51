#include "ui/widgets/wrapping_check_box.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ui/widgets/focus_frame.h"

namespace quennet {

// Qt's CE_CheckBox, with the caption wrapped: the indicator, the caption, and
// the focus frame around the caption as the style draws it around a caption
// of one line.
void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    constexpr int kFlags =
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    painter.drawItemText(textRect, kFlags, option.palette, isEnabled(), option.text,
                         QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        // The margin QCommonStyle gives SE_CheckBoxFocusRect around a caption.
        focus.rect = fontMetrics()
                         .boundingRect(textRect, kFlags, option.text)
                         .adjusted(-3, -2, 3, 2)
                         .intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        StrengthenFocusFrame(painter, focus);
    }
}

// The whole box takes the click, the wrapped second line included.
bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

}  // namespace quennet
