/*
 * Paints the built-in pictures with cairo and hands them out as pixbufs. Each public function
 * keeps its picture in a static local: the first call runs draw() with a painting function, and
 * later calls return the same shared object. A caller that altered the pixels would therefore
 * alter them for everyone. The icon's painting is left to draw_program_icon(), at its design size.
 */
#include "ui/artwork.hpp"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdk/gdk.h>

#include <cmath>
#include <functional>
#include <utility>

#include "ui/icon_design.hpp"

namespace orvanta {

namespace {
// Gives `paint` a fresh surface of w x h pixels and converts the result. The format decides about
// transparency: ARGB32 starts fully clear, RGB24 has no alpha.
Glib::RefPtr<Gdk::Pixbuf> draw(int w, int h, const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& paint,
                               Cairo::Format format = Cairo::FORMAT_ARGB32) {
    auto surface = Cairo::ImageSurface::create(format, w, h);
    paint(Cairo::Context::create(surface));
    surface->flush();
    // The GDK call returns a new reference, which wrap() takes over, so no unref is needed here.
    return Glib::wrap(gdk_pixbuf_get_from_surface(surface->cobj(), 0, 0, w, h));
}
}  // namespace

Glib::RefPtr<Gdk::Pixbuf> program_icon() {
    static const auto icon = draw(icon_design_size, icon_design_size, [](const Cairo::RefPtr<Cairo::Context>& cr) {
        draw_program_icon(cr, icon_design_size);
    });
    return icon;
}

Glib::RefPtr<Gdk::Pixbuf> go_picture() {
    // The points run from x 13 to 30 and y 13 to 27, so their middle is (21.5, 20), that of the 43
    // x 40 picture.
    static const auto picture = draw(43, 40, [](const Cairo::RefPtr<Cairo::Context>& cr) {
        // A right arrow of 18 x 14 in the middle: the part a small button shows.
        cr->move_to(13, 17);
        cr->line_to(22, 17);
        cr->line_to(22, 13);
        cr->line_to(30, 20);
        cr->line_to(22, 27);
        cr->line_to(22, 23);
        cr->line_to(13, 23);
        cr->close_path();
        cr->set_source_rgb(0.05, 0.55, 0.15);
        // Keeps the path, so that the same outline can be stroked in the darker green.
        cr->fill_preserve();
        cr->set_line_width(1);
        cr->set_source_rgb(0.0, 0.3, 0.05);
        cr->stroke();
    });
    return picture;
}

Glib::RefPtr<Gdk::Pixbuf> about_picture() {
    // RGB24: a full-colour picture with no transparency, like a photo in a frame.
    static const auto picture = draw(
        63, 72,
        [](const Cairo::RefPtr<Cairo::Context>& cr) {
            // Runs over the full height, 0 to 72, from dark blue through purple to orange.
            auto sky = Cairo::LinearGradient::create(0, 0, 0, 72);
            sky->add_color_stop_rgb(0.0, 0.05, 0.07, 0.30);
            sky->add_color_stop_rgb(0.6, 0.32, 0.16, 0.48);
            sky->add_color_stop_rgb(1.0, 0.85, 0.45, 0.25);
            cr->set_source(sky);
            cr->paint();

            // A few stars.
            cr->set_source_rgb(1.0, 1.0, 0.85);
            for (auto [x, y] : {std::pair{8.0, 7.0}, {20.0, 14.0}, {50.0, 6.0}, {56.0, 20.0}, {36.0, 4.0}}) {
                cr->arc(x, y, 0.9, 0, 2 * M_PI);
                cr->fill();
            }

            // One coin standing upright, with a ring in its face as on the icon.
            auto gold = Cairo::RadialGradient::create(27, 24, 2, 31.5, 29, 16);
            // The pale end lies in a small circle up and left of the coin's centre, which makes
            // the light seem to come from there.
            gold->add_color_stop_rgb(0.0, 1.0, 0.93, 0.55);
            gold->add_color_stop_rgb(1.0, 0.80, 0.55, 0.08);
            cr->arc(31.5, 29, 15, 0, 2 * M_PI);
            cr->set_source(gold);
            cr->fill_preserve();
            cr->set_line_width(1.5);
            cr->set_source_rgb(0.50, 0.33, 0.03);
            cr->stroke();
            // The stroke before has cleared the path, so no line joins the two circles. The brown
            // set for the rim serves both inner rings too.
            cr->arc(31.5, 29, 10, 0, 2 * M_PI);
            cr->set_line_width(1);
            cr->stroke();
            cr->arc(31.5, 29, 4.5, 0, 2 * M_PI);
            cr->set_line_width(2.5);
            cr->stroke();

            // A stack of coins lying flat, drawn from the bottom up.
            for (int i = 0; i < 4; ++i) {
                // Centres at y 66, 62, 58 and 54: each coin covers all but the lower edge of the
                // one before.
                const double y = 66 - i * 4.0;
                cr->save();
                cr->translate(31.5, y);
                // Turns the unit circle into an ellipse 40 wide and 10 high, x 11.5 to 51.5, the
                // span of the gradient below. The path outlives restore(), and stroking after it
                // keeps the outline evenly thick.
                cr->scale(20, 5);
                cr->arc(0, 0, 1, 0, 2 * M_PI);
                cr->restore();
                auto side = Cairo::LinearGradient::create(11.5, 0, 51.5, 0);
                side->add_color_stop_rgb(0.0, 0.70, 0.47, 0.05);
                side->add_color_stop_rgb(0.4, 1.0, 0.85, 0.40);
                side->add_color_stop_rgb(1.0, 0.62, 0.40, 0.04);
                cr->set_source(side);
                cr->fill_preserve();
                cr->set_line_width(1);
                cr->set_source_rgb(0.45, 0.28, 0.02);
                cr->stroke();
            }
        },
        Cairo::FORMAT_RGB24);
    return picture;
}

}  // namespace orvanta
