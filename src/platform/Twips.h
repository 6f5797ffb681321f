#pragma once
// Window geometry is kept in twips: 1440 to the inch, so 15 to a pixel at
// 96 dpi. Qt scales logical pixels for high-dpi screens.

#include <cmath>

namespace platform {

inline constexpr int TwipsPerPixel = 15;

inline int twipsToPixels(double twips) { return int(std::lround(twips / TwipsPerPixel)); }
inline double pixelsToTwips(int pixels) { return double(pixels) * TwipsPerPixel; }

}  // namespace platform
