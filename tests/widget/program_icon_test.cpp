// The icon files made for the desktop's icon theme are the window icon's
// design: the 32-pixel PNG is the window icon pixel for pixel, the other sizes
// are that drawing scaled, and the SVG renders as the PNGs do.
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/artwork.hpp"

namespace {

const std::string theme = ORVANTA_ICON_DIR "/hicolor/";
const std::string icon_name = ORVANTA_APP_ID;

// A channel as it shows over any ground: colour weighted by coverage, so that
// the colour of a fully clear pixel does not count.
int shown(const guint8* pixel, int channel) { return channel == 3 ? pixel[3] : pixel[channel] * pixel[3] / 255; }

// How two pictures of one size differ: the largest difference of any channel,
// and how many channels differ by more than a renderer's smoothing.
struct Difference {
    int largest = 0;
    int beyond_smoothing = 0;
};
Difference difference(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
    EXPECT_EQ(a->get_width(), b->get_width());
    EXPECT_EQ(a->get_height(), b->get_height());
    EXPECT_TRUE(a->get_has_alpha() && b->get_has_alpha());
    Difference d;
    for (int y = 0; y < a->get_height(); ++y) {
        for (int x = 0; x < a->get_width(); ++x) {
            const guint8* pa = a->get_pixels() + y * a->get_rowstride() + x * 4;
            const guint8* pb = b->get_pixels() + y * b->get_rowstride() + x * 4;
            for (int c = 0; c < 4; ++c) {
                const int diff = std::abs(shown(pa, c) - shown(pb, c));
                d.largest = std::max(d.largest, diff);
                d.beyond_smoothing += diff > 8;
            }
        }
    }
    return d;
}

Glib::RefPtr<Gdk::Pixbuf> png(int size) {
    return Gdk::Pixbuf::create_from_file(theme + std::to_string(size) + "x" + std::to_string(size) + "/apps/" +
                                         icon_name + ".png");
}

}  // namespace

TEST(ProgramIcon, ThemeIconAt32IsTheWindowIcon) { EXPECT_EQ(difference(png(32), orvanta::program_icon()).largest, 0); }

TEST(ProgramIcon, EverySizeIsTheSameCoinOnAClearGround) {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const auto icon = png(size);
        ASSERT_EQ(icon->get_width(), size);
        ASSERT_EQ(icon->get_height(), size);
        const auto at = [&](double fx, double fy) {
            return icon->get_pixels() + int(fy * size) * icon->get_rowstride() + int(fx * size) * 4;
        };
        EXPECT_EQ(at(0, 0)[3], 0);  // the corners are clear
        EXPECT_EQ(at(0.99, 0.99)[3], 0);
        // Scaled down from the big one, the coin's face in the middle has its colours.
        const auto big = png(256)->scale_simple(size, size, Gdk::INTERP_BILINEAR);
        const guint8* mine = at(0.35, 0.5);
        const guint8* scaled = big->get_pixels() + (size / 2) * big->get_rowstride() + int(0.35 * size) * 4;
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(mine[c], scaled[c], 40) << "channel " << c;
    }
}

TEST(ProgramIcon, ScalableIconRendersAsThePngs) {
    for (const int size : {48, 256}) {
        SCOPED_TRACE(size);
        const auto svg =
            Gdk::Pixbuf::create_from_file(theme + "scalable/apps/" + icon_name + ".svg", size, size, false);
        // Two renderers smooth edges differently; the drawing is the same.
        const Difference d = difference(svg, png(size));
        EXPECT_LE(d.largest, 128);  // at most half a pixel apart on an edge
        EXPECT_LT(d.beyond_smoothing, size * size * 4 / 50) << "more than 2% of the channels differ";
    }
}
