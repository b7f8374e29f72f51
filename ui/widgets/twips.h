// Window geometry in twips, the unit the window's layout is written in, and
// its conversion to the device-independent pixels Qt places widgets in.
#pragma once

#include <QRect>

namespace quennet {

// 15 twips to a device-independent pixel; Qt scales those to the screen.
constexpr int kTwipsPerPixel = 15;
constexpr int Twips(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

}  // namespace quennet
