#pragma once
// The program's icon as a drawing, so that the window icon and the icon files
// installed for the desktop (PNGs of every size and an SVG) are one design.
#include <cairomm/context.h>

namespace orvanta {

inline constexpr int icon_design_size = 32;  // the design's own size, in pixels

// Paints the icon, a gold coin, into the square (0, 0)-(size, size) on a clear ground.
void draw_program_icon(const Cairo::RefPtr<Cairo::Context>& cr, double size);

}  // namespace orvanta
