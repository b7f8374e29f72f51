// What the option button and the check box that paint themselves share: the
// click taken anywhere in the button's box, not only on its indicator and
// caption (a wrapped second line of caption included), and the focus frame
// the clerk can see, made from the button's style option.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <optional>

namespace quennet {

// A `Button` (QRadioButton, QCheckBox) whose whole box takes the click.
template <typename Button>
class WholeBoxButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// The focus frame around `frame` of a button styled as `option`, for
// StrengthenFocusFrame (and the style), or none while the button does not
// have the focus.
std::optional<QStyleOptionFocusRect> ButtonFocusFrame(const QStyleOptionButton& option,
                                                      const QRect& frame);

}  // namespace quennet
