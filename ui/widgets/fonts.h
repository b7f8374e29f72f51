// The window's fonts: Arial, its stand-in for MS Sans Serif, and the default
// font of every control that names none. Each picks among the installed
// families itself, so that fontconfig never sorts every font for a missing
// one.
#pragma once

#include <QFont>

namespace quennet {

// Arial, or its metric twin Liberation Sans where Arial is not installed.
QFont ArialFont(qreal pointSize, bool bold);
// The stand-in for MS Sans Serif, which only Windows has: Liberation Sans set
// about 8% narrower, as MS Sans Serif is beside Arial, so that captions sized
// for it fit their boxes.
QFont MsSansSerifFont(qreal pointSize, bool bold);
// The toolkit's default font of every control that names none: MS Sans Serif
// 8.25.
QFont DefaultControlFont();

}  // namespace quennet
