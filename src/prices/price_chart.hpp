#pragma once
// The drawings of a watch's price history, with Cairo: the larger chart
// below the watched-prices list (times and prices on its axes, each check
// that read no price marked) and the small line in the list's own column.
// Where things go is chart_scale's arithmetic; this only draws it.
#include <cairomm/context.h>
#include <gtkmm/cellrenderer.h>
#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prices/chart_scale.hpp"

namespace orvanta {

// How a price is written on the axis ("$113.00"): in the page's own style.
using PriceLabel = std::function<std::string(std::int64_t cents)>;

// Local time minus UTC at `time`, in seconds, as the system's zone has it.
std::int64_t local_utc_offset(std::int64_t time);

class PriceChart : public Gtk::DrawingArea {
public:
    PriceChart();

    // The history to draw; with no points, a line saying how to get one.
    void show_history(std::vector<ChartPoint> points, PriceLabel label);
    void clear();
    const std::vector<ChartPoint>& points() const { return points_; }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    std::vector<ChartPoint> points_;
    PriceLabel label_;
};

// The list's cell: a cell data function hands it each line's points before
// the line is drawn.
class SparklineCell : public Gtk::CellRenderer {
public:
    SparklineCell();
    void set_points(std::vector<ChartPoint> points) { points_ = std::move(points); }

    static constexpr int width = 90, height = 20;

protected:
    void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const Gdk::Rectangle& background,
                      const Gdk::Rectangle& cell, Gtk::CellRendererState flags) override;
    void get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;

private:
    std::vector<ChartPoint> points_;
};

}  // namespace orvanta
