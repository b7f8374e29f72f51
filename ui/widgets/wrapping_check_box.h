// A check box whose caption wraps at word breaks within its box, as a caption
// taller than one line needs ("New Release" in its two-line box), with the
// focus frame around the caption; the whole box takes the click.
#pragma once

#include <QCheckBox>

#include "ui/widgets/whole_box_button.h"

namespace quennet {

// The focus frame the style draws around a check box's caption laid out in
// `captionRect` with `flags`, within the box.
QRect CaptionFocusRect(const QCheckBox& box, const QRect& captionRect, int flags);

class WrappingCheckBox : public WholeBoxButton<QCheckBox> {
    Q_OBJECT
public:
    using WholeBoxButton::WholeBoxButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quennet
