// A check box whose caption wraps at word breaks within its box, as a caption
// taller than one line needs ("New Release" in its two-line box), with the
// focus frame around the caption; the whole box takes the click.
#pragma once

#include <QCheckBox>

namespace quennet {

// The focus frame the style draws around a check box's caption laid out in
// `captionRect` with `flags`, within the box.
QRect CaptionFocusRect(const QCheckBox& box, const QRect& captionRect, int flags);

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace quennet
