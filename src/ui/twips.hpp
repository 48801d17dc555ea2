#pragma once
// Places and sizes of the window descriptions are in twips (1/1440 inch):
// 15 twips a pixel at 96 dpi. Plain arithmetic, no toolkit.
#include <cmath>

namespace orvanta {

inline int twips_to_px(int twips, double dpi = 96.0) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }
inline int px_to_twips(int px, double dpi = 96.0) { return static_cast<int>(std::lround(px * 1440.0 / dpi)); }

}  // namespace orvanta
