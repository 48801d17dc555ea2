#pragma once
// The arithmetic of the price drawings: where each check of a watch goes,
// and which times and prices the larger chart's axes name. Plain C++; the
// widget (price_chart) only draws what this gives.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "prices/watch.hpp"

namespace orvanta {

// One check on the drawing: its time, and its price unless it read none.
struct ChartPoint {
    std::int64_t time = 0;
    std::optional<std::int64_t> cents;
    bool operator==(const ChartPoint&) const = default;
};
// The watch's price when it began (while its whole history is kept), then each check.
std::vector<ChartPoint> chart_points(const Watch& watch);

struct LinearScale {
    double from = 0, to = 1;        // values
    double px_from = 0, px_to = 1;  // where they are drawn
    double at(double value) const;  // the middle when from == to
};

// Prices named on the axis: multiples of 1, 2 or 5 × 10^k hundredths,
// at most `max_ticks` of them; the axis runs from the first to the last.
struct PriceAxis {
    std::int64_t low = 0, high = 0;
    std::vector<std::int64_t> ticks;
};
PriceAxis price_axis(std::int64_t low, std::int64_t high, int max_ticks);

// Times named on the axis: whole local seconds, minutes, hours or days, a
// step from 1 second to 30 days, at most `max_ticks` between `from` and `to`.
// `utc_offset`: local time minus UTC, in seconds.
struct TimeAxis {
    std::int64_t step = 60;
    std::vector<std::int64_t> ticks;
};
TimeAxis time_axis(std::int64_t from, std::int64_t to, int max_ticks, std::int64_t utc_offset);
// "12:45:30" for a step under a minute, "12:45" under a day, else "3 Jan".
std::string time_tick_text(std::int64_t time, std::int64_t step, std::int64_t utc_offset);

struct ChartRect {
    double x = 0, y = 0, width = 0, height = 0;
};
using ChartXY = std::pair<double, double>;

// What a drawing shows, in pixels of its plot area.
struct ChartPlan {
    LinearScale x, y;              // time to x, price to y (y grows downwards)
    std::vector<ChartXY> line;     // the prices read, in time order
    std::vector<double> failures;  // x of each check that read no price
    PriceAxis prices;              // the larger chart's axes; empty for a sparkline
    TimeAxis times;
};

// The larger chart: axes from price_axis and time_axis; a single check, or
// prices all alike, still get a range round them.
ChartPlan plan_chart(const std::vector<ChartPoint>& points, ChartRect plot, int max_price_ticks, int max_time_ticks,
                     std::int64_t utc_offset);
// The small drawing in the list: the prices from lowest to highest fill its height.
ChartPlan plan_sparkline(const std::vector<ChartPoint>& points, ChartRect plot);

}  // namespace orvanta
