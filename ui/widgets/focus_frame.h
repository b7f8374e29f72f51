// A focus frame the clerk can see, drawn over the style's own by the
// option button and the check box that paint themselves.
#pragma once

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace quennet {

// Draws a focus frame the clerk can see over the style's own around
// `focus.rect`.
void StrengthenFocusFrame(QPainter& painter, const QStyleOptionFocusRect& focus);

}  // namespace quennet
