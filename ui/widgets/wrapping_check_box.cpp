#include "ui/widgets/wrapping_check_box.h"

#include <QMargins>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ui/widgets/focus_frame.h"

namespace quennet {
namespace {

// Qt internal (checked on Qt 6.4, 6.8): the margin QCommonStyle gives
// SE_CheckBoxFocusRect around a caption, so that the frame of a wrapped
// caption stands off it as the style's own does.
constexpr QMargins kCaptionFocusMargins(3, 2, 3, 2);

}  // namespace

QRect CaptionFocusRect(const QCheckBox& box, const QRect& captionRect, int flags) {
    return box.fontMetrics()
        .boundingRect(captionRect, flags, box.text())
        .marginsAdded(kCaptionFocusMargins)
        .intersected(box.rect());
}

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
    if (const auto focus = ButtonFocusFrame(option, CaptionFocusRect(*this, textRect, kFlags))) {
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, *focus);
        StrengthenFocusFrame(painter, *focus);
    }
}

}  // namespace quennet
