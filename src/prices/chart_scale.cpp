/*
 * Turns a watch's checks into pixel positions and axis ticks. chart_points gives them in time
 * order; plan_chart and plan_sparkline set the plan's scales from the ranges found, and only then
 * call place, which runs each point through them. The chart scales prices to its rounded axis, so
 * line and ticks agree, while the sparkline takes the bare lowest and highest price.
 */
#include "prices/chart_scale.hpp"

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace orvanta {

namespace {

// Division cuts towards zero, so an inexact negative quotient is taken one down: -7 by 2 gives -4.
// Used as -floor_div(-a, b) it rounds up.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Needs at least one point; both callers return early for none.
std::pair<std::int64_t, std::int64_t> time_range(const std::vector<ChartPoint>& points) {
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; });
    return {lo->time, hi->time};
}

std::optional<std::pair<std::int64_t, std::int64_t>> price_range(const std::vector<ChartPoint>& points) {
    std::optional<std::pair<std::int64_t, std::int64_t>> range;
    for (const ChartPoint& p : points) {
        if (!p.cents) continue;
        if (!range)
            range.emplace(*p.cents, *p.cents);
        else
            range = std::pair{std::min(range->first, *p.cents), std::max(range->second, *p.cents)};
    }
    return range;
}

// Checks that fall in one column of pixels are drawn as its first, lowest,
// highest and last: the line looks as it would drawn check by check, and
// ten thousand checks in a cell 90 pixels wide cost a few hundred points.
void place(ChartPlan& plan, const std::vector<ChartPoint>& points) {
    std::optional<double> column;  // of the points in `run`
    std::vector<ChartXY> run;
    const auto end_run = [&] {
        if (run.empty()) return;
        const auto [low, high] = std::minmax_element(
            run.begin(), run.end(), [](const ChartXY& a, const ChartXY& b) { return a.second < b.second; });
        std::array<std::size_t, 4> keep = {0, static_cast<std::size_t>(low - run.begin()),
                                           static_cast<std::size_t>(high - run.begin()), run.size() - 1};
        // The lowest may come after the highest, so the middle two are put in time order. Heights
        // 5, 9, 2, 7, 6 give places 0, 2, 1, 4, sorted to 0, 1, 2, 4; only the 7 is dropped.
        std::sort(keep.begin() + 1, keep.begin() + 3);
        for (std::size_t i = 0; i < keep.size(); ++i)
            if (i == 0 || keep[i] != keep[i - 1]) plan.line.push_back(run[keep[i]]);
        run.clear();
    };
    for (const ChartPoint& p : points) {
        const double x = plan.x.at(static_cast<double>(p.time));
        // A failed check leaves the run open, so the line passes over it; failures in one column
        // share one mark.
        if (!p.cents) {
            if (plan.failures.empty() || std::floor(plan.failures.back()) != std::floor(x)) plan.failures.push_back(x);
            continue;
        }
        // A run holds its whole column only because the points come sorted by time.
        if (column != std::floor(x)) end_run();
        column = std::floor(x);
        run.emplace_back(x, plan.y.at(static_cast<double>(*p.cents)));
    }
    end_run();
}

}  // namespace

std::vector<ChartPoint> chart_points(const Watch& watch) {
    std::vector<ChartPoint> out;
    out.reserve(watch.history.size() + 1);
    // A full history may no longer reach back to the beginning, so the first price is left out
    // then.
    if (watch.history.size() < watch_history_limit) out.push_back({watch.began, watch.first.cents});
    for (const Check& c : watch.history)
        out.push_back({c.time, c.kind == CheckKind::price ? std::optional(c.price.cents) : std::nullopt});
    std::stable_sort(out.begin(), out.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; });
    return out;
}

double LinearScale::at(double value) const {
    // A range of no width would divide by zero. px_from may be the larger: prices 100 to 200 on
    // pixels 50 to 0 put 150 at 25.
    if (to == from) return (px_from + px_to) / 2;
    return px_from + (value - from) * (px_to - px_from) / (to - from);
}

PriceAxis price_axis(std::int64_t low, std::int64_t high, int max_ticks) {
    if (high < low) std::swap(low, high);
    // With prices from zero up, a step past the highest leaves two ticks, 0 and itself; with fewer
    // allowed the loop would find no step.
    max_ticks = std::max(max_ticks, 2);
    if (low == high) {
        // One price: a little room above and below it.
        const std::int64_t room = std::max<std::int64_t>(1, low / 50);
        low = std::max<std::int64_t>(0, low - room);
        high += room;
    }
    PriceAxis axis;
    for (std::int64_t magnitude = 1;; magnitude *= 10) {
        for (const std::int64_t m : {1, 2, 5}) {
            const std::int64_t step = m * magnitude;
            const std::int64_t first = floor_div(low, step) * step;
            const std::int64_t last = -floor_div(-high, step) * step;
            // The first step to fit wins. For 1234 to 1789 and five ticks, 100 needs seven, 1200
            // to 1800, and 200 covers the same in four.
            if ((last - first) / step + 1 > max_ticks) continue;
            axis.low = first;
            axis.high = last;
            for (std::int64_t t = first; t <= last; t += step) axis.ticks.push_back(t);
            return axis;
        }
    }
}

TimeAxis time_axis(std::int64_t from, std::int64_t to, int max_ticks, std::int64_t utc_offset) {
    static constexpr std::array<std::int64_t, 22> steps = {
        1,    2,    5,    10,    15,    30,    60,    120,       300,       600,        900,
        1800, 3600, 7200, 10800, 21600, 43200, 86400, 2 * 86400, 7 * 86400, 14 * 86400, 30 * 86400};
    if (to < from) std::swap(from, to);
    max_ticks = std::max(max_ticks, 1);
    TimeAxis axis;
    // The offset is added before rounding up and taken off after: with offset 3600 and step 86400,
    // a range from 10000 has its first tick at 82800, which is midnight local time.
    for (const std::int64_t step : steps) {
        // Whole steps of local time: a tick at local midnight is a day's.
        const std::int64_t first = -floor_div(-(from + utc_offset), step) * step - utc_offset;
        const std::int64_t count = first > to ? 0 : (to - first) / step + 1;
        axis.step = step;
        // The smallest step that fits is taken, and a short range may get no tick. The last step
        // is taken regardless, and the loop below then keeps the first max_ticks.
        if (count > max_ticks && step != steps.back()) continue;
        for (std::int64_t t = first; t <= to && static_cast<int>(axis.ticks.size()) < max_ticks; t += step)
            axis.ticks.push_back(t);
        return axis;
    }
    return axis;
}

std::string time_tick_text(std::int64_t time, std::int64_t step, std::int64_t utc_offset) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto t = static_cast<time_t>(time + utc_offset);
    // The offset is in the number already, so reading it as UTC gives local time whatever zone the
    // process runs in.
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    if (step < 60)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    else if (step < 86400)
        std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    else
        std::snprintf(text, sizeof text, "%d %s", tm.tm_mday, months[tm.tm_mon % 12]);
    return text;
}

ChartPlan plan_chart(const std::vector<ChartPoint>& points, ChartRect plot, int max_price_ticks, int max_time_ticks,
                     std::int64_t utc_offset) {
    ChartPlan plan;
    if (points.empty()) return plan;
    auto [from, to] = time_range(points);
    if (from == to) {
        // One moment: half an hour either side of it.
        from -= 1800;
        to += 1800;
    }
    plan.times = time_axis(from, to, max_time_ticks, utc_offset);
    const auto prices = price_range(points);
    plan.prices = prices ? price_axis(prices->first, prices->second, max_price_ticks) : PriceAxis{};
    plan.x = {static_cast<double>(from), static_cast<double>(to), plot.x, plot.x + plot.width};
    plan.y = {static_cast<double>(plan.prices.low), static_cast<double>(plan.prices.high), plot.y + plot.height,
              plot.y};
    place(plan, points);
    return plan;
}

ChartPlan plan_sparkline(const std::vector<ChartPoint>& points, ChartRect plot) {
    ChartPlan plan;
    if (points.empty()) return plan;
    const auto [from, to] = time_range(points);
    // With no price read, place uses only plan.x, so the zeros are never drawn. Equal prices, or a
    // single time, land in the middle through LinearScale::at.
    const auto prices = price_range(points).value_or(std::pair<std::int64_t, std::int64_t>{0, 0});
    plan.x = {static_cast<double>(from), static_cast<double>(to), plot.x, plot.x + plot.width};
    plan.y = {static_cast<double>(prices.first), static_cast<double>(prices.second), plot.y + plot.height, plot.y};
    place(plan, points);
    return plan;
}

}  // namespace orvanta
