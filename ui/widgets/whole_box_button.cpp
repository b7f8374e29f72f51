#include "ui/widgets/whole_box_button.h"

#include <QStyle>

namespace quennet {

std::optional<QStyleOptionFocusRect> ButtonFocusFrame(const QStyleOptionButton& option,
                                                      const QRect& frame) {
    if (!(option.state & QStyle::State_HasFocus))
        return std::nullopt;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = frame;
    return focus;
}

}  // namespace quennet
