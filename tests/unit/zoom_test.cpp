/*
 * Checks the three parts of zooming: the fixed ladder of levels, the wheel that turns scroll
 * distances into whole steps on it, and the sign that shows the level. Levels are factors, with
 * 1.0 for 100 %. The wheel keeps a remainder between calls, so its order of calls matters, while
 * the other functions depend only on their argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "browse/zoom.hpp"

using namespace orvanta;

TEST(Zoom, StepsFollowTheLadderAndStayBetween30And300Percent) {
    struct Case {
        double from, in, out;
    };
    const Case cases[] = {
        {1.00, 1.10, 0.90},         {0.30, 0.50, 0.30},
        {3.00, 3.00, 2.50},         {0.67, 0.80, 0.50},  // 0.67 as the engine may give it back
        {0.6700000001, 0.80, 0.50}, {1.03, 1.10, 1.00},  // between steps: the nearest step that way
        {0.10, 0.30, 0.30},         {5.00, 3.00, 3.00},  // outside: back into the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_DOUBLE_EQ(zoom_step_in(c.from), c.in);
        EXPECT_DOUBLE_EQ(zoom_step_out(c.from), c.out);
    }
    std::vector<int> walked;
    // The level is recorded after each step, so the starting 100 % is not in the list. Eight steps
    // are one more than the ladder has above it, which shows 300 staying at 300.
    for (double level = actual_size; walked.size() < 8; walked.push_back(std::lround(level * 100)))
        level = zoom_step_in(level);
    EXPECT_EQ(walked, (std::vector<int>{110, 125, 150, 175, 200, 250, 300, 300}));
}

TEST(Zoom, WheelNotchesAndSmoothScrollingAddUpToWholeSteps) {
    struct Case {
        const char* what;
        std::vector<double> deltas;
        std::vector<int> steps;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Scrolling up is negative and zooms in, so the signs of deltas and steps are opposite. Five
    // times -0.4 adds up to 1.2 at the third event: one step goes out, 0.2 stays, and the fifth
    // event completes the next step. A change of direction drops the remainder, a delta of 0 does
    // not.
    const Case cases[] = {
        {"a notch up zooms in", {-1}, {1}},
        {"a notch down zooms out", {1, 1}, {-1, -1}},
        {"touchpad fractions", {-0.4, -0.4, -0.4, -0.4, -0.4}, {0, 0, 1, 0, 1}},
        {"thirds make a whole notch", {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0, 0, -1}},
        {"a fast flick", {-2.5, -0.5}, {2, 1}},
        {"a turn starts afresh", {0.6, -0.6, -0.6}, {0, 0, 1}},
        {"the end of a scroll keeps what is left", {-0.6, 0, -0.6}, {0, 0, 1}},
        {"nonsense is ignored", {nan, std::numeric_limits<double>::infinity(), -1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new wheel for each case, so no remainder crosses over.
        WheelZoom wheel;
        std::vector<int> steps;
        for (double d : c.deltas) steps.push_back(wheel.scrolled(d));
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(Zoom, TheSignShowsThePercentageAndNothingAt100) {
    struct Case {
        double level;
        std::optional<std::string> sign;
    };
    // The rounded percentage decides: 0.9999 gives 100 and no sign, 0.994 gives 99 and is shown.
    const Case cases[] = {
        {1.00, std::nullopt}, {0.9999, std::nullopt},  // as the engine may give 100 % back
        {1.25, "125 %"},      {1.10, "110 %"},        {0.90, "90 %"},   {0.67, "67 %"}, {0.30, "30 %"},
        {3.00, "300 %"},      {0.994, "99 %"},        {1.006, "101 %"},  // not 100 %: shown, as the user would want to
                                                                         // know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(zoom_sign(c.level), c.sign);
    }
}
