/*
 * Checks how prices over time become drawing coordinates: first the round ticks of the two axes,
 * then whole charts and sparklines, then the points taken from a watch's history. Prices are whole
 * cents and times are seconds since the epoch, and a check without a price travels as an empty
 * optional that ends up among the failures instead of the line. Y grows downwards, so a dearer
 * price has the smaller y. Expected positions are worked out by hand from the box given as left,
 * top, width and height.
 */
#include "prices/chart_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvanta;

namespace {
constexpr std::int64_t t0 = 1'735'911'900;  // 2025-01-03 13:45:00 UTC
}

// The step is the smallest round one whose ticks, reaching past both ends, stay within max_ticks.
// For 11000 to 11334, steps of 100 need five ticks, which suits a limit of 6; a limit of 3 forces
// steps of 200 and so 11000, 11200, 11400.
TEST(ChartScale, PriceTicksAreRoundNumbersCoveringThePrices) {
    const struct {
        std::int64_t low, high;
        int max_ticks;
        std::vector<std::int64_t> ticks;
    } cases[] = {
        {11000, 11334, 6, {11000, 11100, 11200, 11300, 11400}},
        {11000, 11334, 3, {11000, 11200, 11400}},
        {11334, 11000, 6, {11000, 11100, 11200, 11300, 11400}},  // either order
        {11334, 11334, 5, {11000, 11200, 11400, 11600}},         // one price: room round it
        {0, 0, 5, {0, 1}},
        {99, 101, 3, {99, 100, 101}},
        {99, 101, 2, {0, 200}},
        {5, 123'456'789, 4, {0, 50'000'000, 100'000'000, 150'000'000}},
        {1'000'000'00, 1'000'000'01, 2, {1'000'000'00, 1'000'000'01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        const PriceAxis axis = price_axis(c.low, c.high, c.max_ticks);
        EXPECT_EQ(axis.ticks, c.ticks);
        // The axis ends exactly on its first and last ticks, not on the prices given, so it may be
        // wider than the data: 99 to 101 with two ticks runs from 0 to 200.
        EXPECT_EQ(axis.low, c.ticks.front());
        EXPECT_EQ(axis.high, c.ticks.back());
    }
}

// Unlike price ticks, time ticks stay inside the range. From 13:45 to 15:15, steps of 900 seconds
// would give seven ticks; with a limit of 4 the step becomes 1800, and the first tick is 14:00.
TEST(ChartScale, TimeTicksFallOnWholeLocalSecondsMinutesHoursAndDays) {
    const struct {
        const char* name;
        std::int64_t from, to;
        int max_ticks;
        // Seconds added to UTC to get local time. With 19800 the start, 13:45 UTC, is 19:15 local,
        // so the first whole hour is 20:00 local, which is 14:30 UTC.
        std::int64_t utc_offset;
        std::int64_t step;
        std::vector<std::string> texts;
    } cases[] = {
        {"an hour and a half", t0, t0 + 5400, 4, 0, 1800, {"14:00", "14:30", "15:00"}},
        {"more ticks allowed",
         t0,
         t0 + 5400,
         7,
         0,
         900,
         {"13:45", "14:00", "14:15", "14:30", "14:45", "15:00", "15:15"}},
        {"whole hours of a zone half an hour off",
         t0,
         t0 + 4 * 3600,
         5,
         19800,
         3600,
         {"20:00", "21:00", "22:00", "23:00"}},
        {"ten days", t0, t0 + 10 * 86400, 6, 0, 2 * 86400, {"4 Jan", "6 Jan", "8 Jan", "10 Jan", "12 Jan"}},
        {"days start at local midnight", t0, t0 + 3 * 86400, 4, -5 * 3600, 86400, {"4 Jan", "5 Jan", "6 Jan"}},
        {"five minutes", t0 + 10, t0 + 310, 6, 0, 60, {"13:46", "13:47", "13:48", "13:49", "13:50"}},
        {"checks seconds apart", t0 + 3, t0 + 41, 3, 0, 15, {"13:45:15", "13:45:30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeAxis axis = time_axis(c.from, c.to, c.max_ticks, c.utc_offset);
        EXPECT_EQ(axis.step, c.step);
        std::vector<std::string> texts;
        for (const auto t : axis.ticks) {
            EXPECT_GE(t, c.from);
            EXPECT_LE(t, c.to);
            // The text depends on the step as well as the time: steps under a minute show seconds,
            // steps of days show the date.
            texts.push_back(time_tick_text(t, axis.step, c.utc_offset));
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(ChartScale, ChecksGoWhereTheirTimeAndPriceSayAndFailuresAreMarked) {
    const std::vector<ChartPoint> points = {{t0, 11334}, {t0 + 900, std::nullopt}, {t0 + 1800, 11000}};
    // The box covers x from 40 to 240 and y from 10 to 110. The failed check lies halfway through
    // the 1800 seconds, so its mark belongs at x 140.
    const ChartPlan plan = plan_chart(points, {40, 10, 200, 100}, 5, 4, 0);
    // ASSERT, because the lines below index the vector.
    ASSERT_EQ(plan.line.size(), 2u);
    EXPECT_DOUBLE_EQ(plan.line[0].first, 40);
    EXPECT_DOUBLE_EQ(plan.line[1].first, 240);
    ASSERT_EQ(plan.failures.size(), 1u);
    EXPECT_DOUBLE_EQ(plan.failures[0], 140);
    // Axis 11000..11400: the dearer price higher up.
    EXPECT_EQ(plan.prices.low, 11000);
    EXPECT_EQ(plan.prices.high, 11400);
    EXPECT_DOUBLE_EQ(plan.line[1].second, 110);
    // 11334 is 334/400 of the way up the axis, 83.5 of the 100 pixels, so it lies at y 26.5.
    EXPECT_DOUBLE_EQ(plan.line[0].second, 110 - 100 * 334.0 / 400);
    EXPECT_FALSE(plan.times.ticks.empty());

    // One check: half an hour either side, its price within the axis.
    const ChartPlan one = plan_chart({{t0, 5000}}, {0, 0, 100, 50}, 5, 4, 0);
    ASSERT_EQ(one.line.size(), 1u);
    // A single check has no time span to scale by; the widened one puts it in the middle, 50 of
    // 100.
    EXPECT_DOUBLE_EQ(one.line[0].first, 50);
    EXPECT_GT(one.line[0].second, 0);
    EXPECT_LT(one.line[0].second, 50);

    // Nothing but failures: no line, every failure marked.
    const ChartPlan none = plan_chart({{t0, std::nullopt}, {t0 + 60, std::nullopt}}, {0, 0, 100, 50}, 5, 4, 0);
    EXPECT_TRUE(none.line.empty());
    EXPECT_EQ(none.failures.size(), 2u);
    EXPECT_TRUE(plan_chart({}, {0, 0, 100, 50}, 5, 4, 0).line.empty());
}

TEST(ChartScale, ASparklineFillsItsCell) {
    // A sparkline scales to the prices themselves, without rounding to ticks: 200 touches the top,
    // 100 the foot at 20, and 150 lies at 10.
    const ChartPlan plan = plan_sparkline({{t0, 200}, {t0 + 60, 100}, {t0 + 120, 150}}, {0, 0, 60, 20});
    ASSERT_EQ(plan.line.size(), 3u);
    EXPECT_EQ(plan.line[0], (ChartXY{0, 0}));
    EXPECT_EQ(plan.line[1], (ChartXY{30, 20}));
    EXPECT_EQ(plan.line[2], (ChartXY{60, 10}));
    // Prices all alike, or one check: along the middle.
    const ChartPlan flat = plan_sparkline({{t0, 100}, {t0 + 60, 100}}, {0, 0, 60, 20});
    // Equal prices leave a range of zero, which cannot be divided by, so the middle of the height
    // is expected.
    EXPECT_EQ(flat.line[0].second, 10);
    EXPECT_EQ(flat.line[1].second, 10);
    EXPECT_EQ(plan_sparkline({{t0, 100}}, {0, 0, 60, 20}).line[0], (ChartXY{30, 10}));
}

// Ten thousand checks in a cell 90 pixels wide: each column of pixels keeps
// its first, lowest, highest and last check, so the drawing is the same
// and costs a few hundred points; failed checks, one mark a column.
TEST(ChartScale, ChecksInOneColumnOfPixelsAreDrawnAsItsFirstLowestHighestAndLast) {
    std::vector<ChartPoint> points;
    // Prices run from 10000 to 10499. Every 97th check fails, 104 in all, starting with the very
    // first, so the first price is that of check 1: 10000 + 37.
    for (int i = 0; i < 10'000; ++i)
        points.push_back(
            {t0 + i * 60, i % 97 == 0 ? std::nullopt : std::optional<std::int64_t>(10'000 + (i * 37) % 500)});
    points[5000].cents = 9'000;  // the lowest, alone in its column
    const ChartPlan plan = plan_sparkline(points, {0, 0, 90, 20});
    // Pixels 0 to 90 make 91 columns of about 111 checks each, and a column gives four points at
    // most.
    EXPECT_LE(plan.line.size(), 4u * 91);
    EXPECT_GE(plan.line.size(), 2u * 90);
    EXPECT_EQ(plan.line.front(), (ChartXY{plan.x.at(t0 + 60), plan.y.at(10'037)})) << "the first price read";
    EXPECT_EQ(plan.line.back().first, 90);
    EXPECT_TRUE(std::any_of(plan.line.begin(), plan.line.end(), [](const ChartXY& p) { return p.second == 20; }))
        << "the lowest price, at the foot of the cell";
    // The comparison is strict, so points sharing an x are allowed; only a step back to the left
    // fails.
    EXPECT_TRUE(std::is_sorted(plan.line.begin(), plan.line.end(),
                               [](const ChartXY& a, const ChartXY& b) { return a.first < b.first; }));
    EXPECT_LE(plan.failures.size(), 91u);
    EXPECT_GE(plan.failures.size(), 80u);
    // Checks a pixel or more apart are all drawn.
    EXPECT_EQ(
        plan_chart(std::vector<ChartPoint>(points.begin(), points.begin() + 50), {0, 0, 600, 200}, 5, 4, 0).line.size(),
        49u);
}

TEST(ChartScale, PointsAreTheBeginningThenEachCheck) {
    Watch w;
    w.began = t0;
    w.first = {11334, "$113.34"};
    w.history = {{t0 + 60, CheckKind::price, {11000, "$110.00"}, ""}, {t0 + 120, CheckKind::gone, {}, ""}};
    EXPECT_EQ(chart_points(w), (std::vector<ChartPoint>{{t0, 11334}, {t0 + 60, 11000}, {t0 + 120, std::nullopt}}));
    // Once old checks have been dropped, the beginning is no longer where the line starts.
    w.history.assign(watch_history_limit, {t0 + 60, CheckKind::price, {11000, "$110.00"}, ""});
    const auto points = chart_points(w);
    // Exactly the limit, not one more: a full history stands alone, without the point for the
    // beginning.
    EXPECT_EQ(points.size(), watch_history_limit);
    EXPECT_EQ(points.front().time, t0 + 60);
}
