/*
 * Draws the price chart and the list's small chart cell from real windows into images in memory,
 * and judges them by the colours found there: blue for the price line, red for failed checks. A
 * widget must be mapped and have its size before draw() is called, since the image takes the
 * widget's allocated size. The picture is then reduced to the topmost matching pixel of each
 * column, which the tests compare by height or count. Prices are whole cents, and a point without
 * a price is a failed check.
 */
#include "prices/price_chart.hpp"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/liststore.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ui_wait.hpp"

using namespace orvanta;

namespace {

constexpr std::int64_t t0 = 1'735'911'900;

struct Drawn {
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    int width = 0, height = 0;
    // Where pixels of about this colour are: their columns' highest (smallest) y, per column.
    std::vector<std::optional<int>> top_of(int r, int g, int b) const {
        // A column without a matching pixel stays empty. Rows are scanned from the top, so the
        // first match kept is the highest one.
        std::vector<std::optional<int>> out(width);
        const unsigned char* data = surface->get_data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows are stepped by the stride, which may be longer than width times 4.
                const auto* p = data + y * surface->get_stride() + x * 4;  // B G R x
                // The tolerance takes in smoothed edges yet keeps the two colours apart: for the
                // blue 31, 94, 168 red may be 0 to 70, while for the red 204, 41, 31 it must be
                // 165 to 243.
                if (std::abs(p[2] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[0] - b) < 40 && !out[x])
                    out[x] = y;
            }
        return out;
    }
    // Counts columns, not pixels: a vertical stroke ten pixels high and one wide counts as 1.
    int count(int r, int g, int b) const {
        int n = 0;
        for (const auto& top : top_of(r, g, b)) n += top.has_value();
        return n;
    }
};

Drawn draw(Gtk::Widget& widget, const std::string& png_name) {
    Drawn d;
    d.width = widget.get_allocated_width();
    d.height = widget.get_allocated_height();
    d.surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, d.width, d.height);
    // Draws at once with the widget's corner at 0, 0, so pixel positions in the image are the
    // widget's own coordinates.
    gtk_widget_draw(widget.gobj(), Cairo::Context::create(d.surface)->cobj());
    // Cairo needs a flush before the pixels are read directly.
    d.surface->flush();
    const auto png = std::filesystem::temp_directory_path() / png_name;
    d.surface->write_to_png(png.string());
    std::printf("drawn: %s\n", png.c_str());
    return d;
}

// 11334 becomes "$113.34"; the two-digit padding keeps 11005 as "$110.05".
std::string dollars(std::int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return text;
}

const std::vector<ChartPoint> history = {
    {t0, 11334},        {t0 + 900, 11334},         {t0 + 1800, 11250}, {t0 + 2700, std::nullopt}, {t0 + 3600, 11100},
    {t0 + 4500, 11000}, {t0 + 5400, std::nullopt}, {t0 + 6300, 10890}, {t0 + 7200, 10890},
};

}  // namespace

TEST(PriceChart, DrawsThePriceLineFallingWithThePriceAndMarksFailedChecks) {
    Gtk::Window window;
    PriceChart chart;
    window.add(chart);
    window.set_default_size(640, 260);
    chart.show_history(history, dollars);
    window.show_all();
    ASSERT_TRUE(test::wait_until([&] { return chart.get_allocated_width() >= 600 && chart.get_mapped(); }));
    const Drawn d = draw(chart, "orvanta-price-chart.png");

    // The line: the price falls from left to right, so it ends lower than it starts.
    const auto blue = d.top_of(31, 94, 168);
    std::optional<int> first, last;
    for (const auto& y : blue)
        if (y) {
            if (!first) first = y;
            last = y;
        }
    ASSERT_TRUE(first && last);
    // y grows downwards, so a lower price has a larger y. A start at 50 would need an end beyond
    // 90, which a flat line cannot pass.
    EXPECT_LT(*first + 40, *last);
    // The two failed checks are marked in red.
    EXPECT_GT(d.count(204, 41, 31), 10);

    // Without failures, nothing red; without points, no line at all.
    chart.show_history({{t0, 11334}, {t0 + 900, 11000}}, dollars);
    // The same chart is used again, so red left over from the earlier history would be found here.
    EXPECT_EQ(draw(chart, "orvanta-price-chart-plain.png").count(204, 41, 31), 0);
    chart.clear();
    EXPECT_EQ(draw(chart, "orvanta-price-chart-empty.png").count(31, 94, 168), 0);
}

TEST(PriceChart, TheListCellDrawsEachLinesOwnHistory) {
    Gtk::Window window;
    Gtk::TreeModelColumnRecord columns;
    Gtk::TreeModelColumn<int> which;
    columns.add(which);
    auto store = Gtk::ListStore::create(columns);
    (*store->append())[which] = 0;
    (*store->append())[which] = 1;
    Gtk::TreeView view(store);
    auto* cell = Gtk::make_managed<SparklineCell>();
    auto* column = Gtk::make_managed<Gtk::TreeViewColumn>("History");
    column->pack_start(*cell, false);
    // One renderer serves all lines, so its points must be set anew for each line before it is
    // drawn.
    column->set_cell_data_func(*cell, [&](Gtk::CellRenderer* r, const Gtk::TreeModel::iterator& it) {
        // Line 0 falls, line 1 has only failed checks.
        const int n = (*it)[which];
        static_cast<SparklineCell*>(r)->set_points(
            n == 0 ? std::vector<ChartPoint>{{t0, 200}, {t0 + 60, 100}}
                   : std::vector<ChartPoint>{{t0, std::nullopt}, {t0 + 60, std::nullopt}});
    });
    view.append_column(*column);
    window.add(view);
    window.show_all();
    // A selected line is painted in the theme's selection colour, which could be taken for chart
    // pixels.
    view.get_selection()->unselect_all();
    ASSERT_TRUE(test::wait_until([&] { return view.get_mapped() && view.get_allocated_height() > 30; }));
    Gdk::Rectangle line0, line1;
    view.get_cell_area(Gtk::TreePath("0"), *column, line0);
    view.get_cell_area(Gtk::TreePath("1"), *column, line1);
    EXPECT_GE(line0.get_width(), SparklineCell::width);
    const Drawn d = draw(view, "orvanta-sparkline.png");
    int bx = 0, by0 = 0, by1 = 0;
    // Cell areas are measured from below the column headings, but the image includes them; without
    // the conversion both lines would be looked for too high.
    view.convert_bin_window_to_widget_coords(line0.get_x(), line0.get_y(), bx, by0);
    view.convert_bin_window_to_widget_coords(line1.get_x(), line1.get_y(), bx, by1);
    const auto blue = d.top_of(31, 94, 168);
    const auto red = d.top_of(204, 41, 31);
    int blue_in_0 = 0, red_in_1 = 0, blue_in_1 = 0;
    for (int x = 0; x < d.width; ++x) {
        if (blue[x] && *blue[x] >= by0 && *blue[x] < by0 + line0.get_height()) ++blue_in_0;
        // No lower limit here: blue anywhere from the second line downwards counts against it.
        if (blue[x] && *blue[x] >= by1) ++blue_in_1;
        if (red[x] && *red[x] >= by1 && *red[x] < by1 + line1.get_height()) ++red_in_1;
    }
    // A line between two points should span most of the cell, so over half its width must be blue.
    EXPECT_GT(blue_in_0, SparklineCell::width / 2);
    EXPECT_EQ(blue_in_1, 0);
    EXPECT_GT(red_in_1, 2);
}
