/*
 * Paints the program icon and a small arrow picture with cairo at run time, each through one
 * helper that turns a drawing callback into a pixbuf; both are drawn on the first call and kept in
 * a function-local static, so later calls share the same object.
 */
#include "app/artwork.hpp"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdk.h>

#include <cmath>
#include <functional>

namespace orvanta {

namespace {
Glib::RefPtr<Gdk::Pixbuf> draw(int w, int h, const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& paint) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    paint(Cairo::Context::create(surface));
    // Pending drawing must reach the surface before its pixels are read; Glib::wrap then takes
    // over the new reference from GDK.
    surface->flush();
    return Glib::wrap(gdk_pixbuf_get_from_surface(surface->cobj(), 0, 0, w, h));
}
}  // namespace

Glib::RefPtr<Gdk::Pixbuf> program_icon() {
    static const auto icon = draw(32, 32, [](const Cairo::RefPtr<Cairo::Context>& cr) {
        cr->arc(16, 16, 14.5, 0, 2 * M_PI);
        cr->set_source_rgb(0.85, 0.65, 0.13);
        // The path is kept so that the stroke follows the same circle, whose outer edge is 14.5 +
        // 1 = 15.5, within the 16 available.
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
    });
    return icon;
}

Glib::RefPtr<Gdk::Pixbuf> go_picture() {
    static const auto picture = draw(43, 40, [](const Cairo::RefPtr<Cairo::Context>& cr) {
        // A right arrow of 18 x 14 in the middle: the part a small button shows.
        cr->move_to(13, 17);
        cr->line_to(22, 17);
        cr->line_to(22, 13);
        cr->line_to(30, 20);
        cr->line_to(22, 27);
        cr->line_to(22, 23);
        cr->line_to(13, 23);
        // Closes the outline so the stroke also draws the left edge, from 13,23 back to 13,17.
        cr->close_path();
        cr->set_source_rgb(0.05, 0.55, 0.15);
        cr->fill_preserve();
        cr->set_line_width(1);
        cr->set_source_rgb(0.0, 0.3, 0.05);
        cr->stroke();
    });
    return picture;
}

}  // namespace orvanta
