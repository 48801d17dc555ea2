/*
 * Runs moved_on_screen over a table of frame and area pairs and compares each answer with the
 * expected top-left corner. An empty answer stands for "leave the frame where it is", whether it
 * already fits or the area has no width or no height. Where a frame is larger than the area, its
 * left or top edge wins over the far one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ui/on_screen.hpp"

using orvanta::moved_on_screen;
using orvanta::ScreenBox;
using orvanta::ScreenPoint;

// The help window's frame under openbox (781 x 643 and 1, 1, 20, 5 round it)
// on a 1366 x 768 screen, and on one with a 30-pixel panel along the top.
TEST(OnScreen, AFrameIsMovedIntoTheAreaWithItsSizeKept) {
    // Both areas end at y = 768 (30 + 738), so a 668-high frame may start no lower than 768 - 668
    // = 100 in either; only the highest allowed top differs, 0 against 30.
    const ScreenBox screen{0, 0, 1366, 768}, below_panel{0, 30, 1366, 738};
    struct Case {
        const char* what;
        ScreenBox frame, area;
        std::optional<ScreenPoint> place;
    };
    // The area's origin counts: with one starting at x = 1366, x = 1400 stays and y becomes 1080 -
    // 668 = 412.
    const Case cases[] = {
        {"inside", {300, 100, 783, 668}, screen, std::nullopt},
        {"touching the bottom edge", {300, 100, 783, 668}, {0, 0, 1366, 768}, std::nullopt},
        {"one pixel over the bottom", {300, 101, 783, 668}, screen, ScreenPoint{300, 100}},
        {"off the bottom", {300, 400, 783, 668}, screen, ScreenPoint{300, 100}},
        {"off the bottom, below a panel", {300, 400, 783, 668}, below_panel, ScreenPoint{300, 100}},
        {"under the top panel", {300, 10, 783, 668}, below_panel, ScreenPoint{300, 30}},
        {"off the right edge", {700, 50, 783, 668}, screen, ScreenPoint{583, 50}},
        {"off the left and top", {-20, -5, 783, 668}, screen, ScreenPoint{0, 0}},
        {"off both, bottom right", {1000, 500, 783, 668}, screen, ScreenPoint{583, 100}},
        {"taller than the area: top at its top", {300, 200, 783, 900}, screen, ScreenPoint{300, 0}},
        {"taller, already at the top", {300, 0, 783, 900}, screen, std::nullopt},
        {"wider than the area: left at its left", {50, 0, 1500, 600}, screen, ScreenPoint{0, 0}},
        {"an area of its own origin", {1400, 900, 783, 668}, {1366, 0, 1920, 1080}, ScreenPoint{1400, 412}},
        {"no area known", {300, 400, 783, 668}, {0, 0, 0, 0}, std::nullopt},
        {"no height known", {300, 400, 783, 668}, {0, 0, 1366, 0}, std::nullopt},
        {"no width known", {1000, 50, 783, 668}, {0, 0, 0, 768}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moved_on_screen(c.frame, c.area), c.place);
    }
}
