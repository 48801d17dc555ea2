/*
 * Draws the coin as vector shapes in a fixed 32-unit square and lets the context's scale fit them
 * to the size asked for.
 */
#include "ui/icon_design.hpp"

#include <cmath>

namespace orvanta {

void draw_program_icon(const Cairo::RefPtr<Cairo::Context>& cr, double size) {
    cr->save();
    // A size of 64 doubles everything, line widths included. The rim reaches 14.5 + 1 = 15.5 units
    // from the centre, just inside the square's 16.
    cr->scale(size / icon_design_size, size / icon_design_size);
    cr->arc(16, 16, 14.5, 0, 2 * M_PI);
    cr->set_source_rgb(0.85, 0.65, 0.13);
    cr->fill_preserve();
    cr->set_line_width(2);
    cr->set_source_rgb(0.55, 0.38, 0.05);
    cr->stroke();
    cr->arc(16, 16, 9.5, 0, 2 * M_PI);
    cr->set_source_rgb(1.0, 0.84, 0.3);
    cr->fill_preserve();
    cr->set_line_width(1.5);
    cr->set_source_rgb(0.55, 0.38, 0.05);
    cr->stroke();
    // "O" for Orvanta, as a ring in the coin's face
    cr->arc(16, 16, 4.5, 0, 2 * M_PI);
    cr->set_line_width(2.5);
    cr->stroke();
    cr->restore();
}

}  // namespace orvanta
