/*
 * Paints price histories in two sizes from lists of timed points. The large chart measures its
 * label texts first, gives the plot the space they leave, has plan_chart turn points into pixel
 * positions, then paints back to front: grid and labels, frame, failed checks, price line, key.
 * The small cell does the same with plan_sparkline and without labels. Both keep the points they
 * were handed and plan anew at each draw, so a resize needs no step of its own. New points in the
 * chart queue a redraw; the cell's setter queues none.
 */
#include "prices/price_chart.hpp"

#include <gdkmm/general.h>
#include <pangomm/layout.h>
#include <time.h>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

struct Colour {
    double r, g, b;
};
constexpr Colour paper{1, 1, 1};
constexpr Colour frame{0.55, 0.55, 0.55};
constexpr Colour grid{0.88, 0.88, 0.88};
constexpr Colour ink{0.25, 0.25, 0.25};
constexpr Colour price_line{0.12, 0.37, 0.66};
constexpr Colour failure{0.80, 0.16, 0.12};

void set(const Cairo::RefPtr<Cairo::Context>& cr, Colour c) { cr->set_source_rgb(c.r, c.g, c.b); }

// A check that read no price: a small cross.
void cross(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double size) {
    // Only adds to the path; the caller sets colour and width and strokes it. size is half the
    // side: at 100,50 with size 4 the arms run from 96,46 to 104,54 and from 96,54 to 104,46.
    cr->move_to(x - size, y - size);
    cr->line_to(x + size, y + size);
    cr->move_to(x - size, y + size);
    cr->line_to(x + size, y - size);
}

// Adds the line to the path without stroking it. An empty list adds nothing, and a single point
// gives a lone move_to, which strokes to nothing: such a price is seen only by the dot the callers
// draw.
void polyline(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<ChartXY>& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i == 0)
            cr->move_to(line[i].first, line[i].second);
        else
            cr->line_to(line[i].first, line[i].second);
    }
}

}  // namespace

// The offset holds for that moment, summer time included: a zone one hour ahead of UTC gives 3600
// in winter and, with summer time, 7200.
std::int64_t local_utc_offset(std::int64_t time) {
    const auto t = static_cast<time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

PriceChart::PriceChart() { set_size_request(320, 160); }

void PriceChart::show_history(std::vector<ChartPoint> points, PriceLabel label) {
    points_ = std::move(points);
    label_ = std::move(label);
    queue_draw();
}

void PriceChart::clear() {
    points_.clear();
    queue_draw();
}

bool PriceChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double width = get_allocated_width(), height = get_allocated_height();
    set(cr, paper);
    cr->paint();
    const auto text = [&](const std::string& s) { return create_pango_layout(s); };
    if (points_.empty()) {
        auto hint = text("Select a watched price to see its history.");
        int w = 0, h = 0;
        hint->get_pixel_size(w, h);
        set(cr, ink);
        cr->move_to((width - w) / 2, (height - h) / 2);
        hint->show_in_cairo_context(cr);
        return true;
    }
    const auto label = [&](std::int64_t cents) { return label_ ? label_(cents) : std::to_string(cents); };
    const std::int64_t offset = local_utc_offset(points_.back().time);

    // Room for the labels: the widest price a tick could name, one line of time.
    int label_w = 0, label_h = 0;
    {
        std::int64_t widest = 0;
        for (const auto& p : points_)
            if (p.cents) widest = std::max(widest, *p.cents);
        // The ticks are not known yet: planning them needs the plot, and the plot needs this
        // width. So a price well above the highest is measured instead: 11300 gives 22699. With no
        // price read, widest stays 0 and 99 is measured.
        text(label(widest * 2 + 99))->get_pixel_size(label_w, label_h);
    }
    int time_w = 0, time_h = 0;
    text("30 Sep")->get_pixel_size(time_w, time_h);
    // left holds the label, the 8 pixels between it and the plot, and 6 at the edge; right holds
    // the half of a time label that sticks out when its tick is at the plot's end.
    const double left = label_w + 14, right = std::max(16.0, time_w / 2.0 + 6), top = 12 + label_h,
                 bottom = time_h + 14;
    const ChartRect plot{left, top, std::max(10.0, width - left - right), std::max(10.0, height - top - bottom)};
    // One tick per 2.2 label heights: a plot 110 high with labels 15 high gives 110 / 33, so 3.
    // The lower limits keep some ticks in a tiny plot.
    const int max_price_ticks = std::max(2, static_cast<int>(plot.height / (label_h * 2.2)));
    const int max_time_ticks = std::max(1, static_cast<int>(plot.width / (time_w + 24)));
    const ChartPlan plan = plan_chart(points_, plot, max_price_ticks, max_time_ticks, offset);

    cr->set_line_width(1);
    for (const auto tick : plan.prices.ticks) {
        // Whole coordinates lie between pixels, so the half puts a line of width 1 on one row
        // instead of blurring it over two.
        const double y = std::round(plan.y.at(static_cast<double>(tick))) + 0.5;
        set(cr, grid);
        cr->move_to(plot.x, y);
        cr->line_to(plot.x + plot.width, y);
        cr->stroke();
        auto l = text(label(tick));
        int w = 0, h = 0;
        l->get_pixel_size(w, h);
        set(cr, ink);
        cr->move_to(plot.x - 8 - w, y - h / 2.0);
        l->show_in_cairo_context(cr);
    }
    for (const auto tick : plan.times.ticks) {
        const double x = std::round(plan.x.at(static_cast<double>(tick))) + 0.5;
        set(cr, grid);
        cr->move_to(x, plot.y);
        cr->line_to(x, plot.y + plot.height);
        cr->stroke();
        auto l = text(time_tick_text(tick, plan.times.step, offset));
        int w = 0, h = 0;
        l->get_pixel_size(w, h);
        set(cr, ink);
        cr->move_to(x - w / 2.0, plot.y + plot.height + 6);
        l->show_in_cairo_context(cr);
    }
    set(cr, frame);
    cr->rectangle(plot.x + 0.5, plot.y + 0.5, plot.width - 1, plot.height - 1);
    cr->stroke();

    // Each check that read no price: a cross on the time axis, and a faint line up.
    for (const double x : plan.failures) {
        cr->set_source_rgba(failure.r, failure.g, failure.b, 0.25);
        cr->move_to(std::round(x) + 0.5, plot.y);
        cr->line_to(std::round(x) + 0.5, plot.y + plot.height);
        cr->stroke();
        set(cr, failure);
        cr->set_line_width(2);
        cross(cr, x, plot.y + plot.height - 6, 4);
        cr->stroke();
        // The next failure's faint line counts on width 1 again.
        cr->set_line_width(1);
    }
    set(cr, price_line);
    cr->set_line_width(2);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    polyline(cr, plan.line);
    cr->stroke();
    // Beyond 60 points the dots would crowd the line, so it is drawn alone.
    if (plan.line.size() <= 60)
        for (const auto& [x, y] : plan.line) {
            cr->arc(x, y, 3, 0, 2 * M_PI);
            cr->fill();
        }
    if (!plan.failures.empty()) {
        auto key = text("× no price read");
        int w = 0, h = 0;
        key->get_pixel_size(w, h);
        set(cr, failure);
        cr->move_to(plot.x + plot.width - w, 4);
        key->show_in_cairo_context(cr);
    }
    return true;
}

SparklineCell::SparklineCell() { property_xpad() = 4; }

void SparklineCell::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const Gdk::Rectangle&,
                                 const Gdk::Rectangle& cell, Gtk::CellRendererState flags) {
    // One renderer serves all the rows, so a row without history must be given an empty list, or
    // it shows the points set before it.
    if (points_.empty()) return;
    const int pad = static_cast<int>(property_xpad().get_value());
    const ChartRect plot{cell.get_x() + pad + 2.0, cell.get_y() + 3.0, std::max(1.0, cell.get_width() - 2.0 * pad - 4),
                         std::max(1.0, cell.get_height() - 6.0)};
    const ChartPlan plan = plan_sparkline(points_, plot);
    // The clip keeps crosses and line ends out of the neighbouring cells; restore() lifts it
    // again, for the same context goes on to other cells.
    cr->save();
    cr->rectangle(cell.get_x(), cell.get_y(), cell.get_width(), cell.get_height());
    cr->clip();
    for (const double x : plan.failures) {
        set(cr, failure);
        cr->set_line_width(1.5);
        cross(cr, x, plot.y + plot.height - 1.5, 2);
        cr->stroke();
    }
    // On a selected line, in the selection's own text colour.
    if (flags & Gtk::CELL_RENDERER_SELECTED) {
        auto style = widget.get_style_context();
        style->context_save();
        style->set_state(style->get_state() | Gtk::STATE_FLAG_SELECTED);
        Gdk::Cairo::set_source_rgba(cr, style->get_color(style->get_state()));
        style->context_restore();
    } else {
        set(cr, price_line);
    }
    cr->set_line_width(1.5);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    polyline(cr, plan.line);
    cr->stroke();
    if (!plan.line.empty()) {
        cr->arc(plan.line.back().first, plan.line.back().second, 2, 0, 2 * M_PI);
        cr->fill();
    }
    cr->restore();
}

void SparklineCell::get_preferred_width_vfunc(Gtk::Widget&, int& minimum, int& natural) const {
    // 90 plus 4 of padding on both sides asks for 98; render_vfunc takes the same padding off
    // again.
    minimum = natural = width + 2 * static_cast<int>(property_xpad().get_value());
}

void SparklineCell::get_preferred_height_vfunc(Gtk::Widget&, int& minimum, int& natural) const {
    minimum = natural = height;
}

}  // namespace orvanta
