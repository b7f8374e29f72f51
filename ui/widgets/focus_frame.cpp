#include "ui/widgets/focus_frame.h"

#include <QPalette>
#include <QStyle>

namespace quennet {
namespace {

// Qt internal (checked on Qt 6.4, 6.8): Fusion's outline of a focused control,
// the highlight darkened by 125 and no brighter than 160 (its private
// highlightedOutline()). Fusion caps the HSL lightness, which leaves a light,
// saturated highlight's outline below 3:1 beside a caption; this caps the HSV
// value, the same colour for a grey or a dark highlight and darker for those.
constexpr int kFocusOutlineDarker = 125;
constexpr int kFocusOutlineMaxValue = 160;
// Qt internal (checked on Qt 6.4, 6.8): the corner radius of Fusion's outline
// of a focused control (its line edit's), so that the frame has its corners.
constexpr qreal kFocusOutlineRadius = 2;

}  // namespace

// Fusion's focus frame is a pale translucent outline, about 1.7:1 against the
// window; this draws the same rounded outline over it, opaque, in the colour
// Fusion gives focused outlines (about 4.7:1 in the default palette). Like
// Fusion, only for a focus the keyboard brought.
void StrengthenFocusFrame(QPainter& painter, const QStyleOptionFocusRect& focus) {
    if (!(focus.state & QStyle::State_KeyboardFocusChange))
        return;
    QColor outline = focus.palette.color(QPalette::Highlight).darker(kFocusOutlineDarker);
    if (outline.value() > kFocusOutlineMaxValue)
        outline.setHsv(outline.hue(), outline.saturation(), kFocusOutlineMaxValue);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(focus.rect.adjusted(0, 0, -1, -1), kFocusOutlineRadius,
                            kFocusOutlineRadius);
    painter.restore();
}

}  // namespace quennet
