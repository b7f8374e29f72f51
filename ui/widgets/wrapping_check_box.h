// A check box whose caption wraps at word breaks within its box, as a caption
// taller than one line needs ("New Release" in its two-line box), with the
// focus frame around the caption; the whole box takes the click.
#pragma once

#include <QCheckBox>

namespace quennet {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace quennet
