/*
 * Checks window layout arithmetic with tables of literal sizes, then the conversion between twips
 * and pixels. A ResizeResult, the pair of sizes the outer-size rule returns, is also what the
 * fitting step takes and gives back. The same Size type carries twips in the first table and
 * pixels in the second, so rows cannot be moved between them unconverted.
 */
#include <gtest/gtest.h>

#include "app/layout.hpp"
#include "ui/twips.hpp"

using orvanta::resize_for_outer_size;
using orvanta::ResizeResult;
using orvanta::Size;

TEST(ResizeRules, SizesFollowTheOuterWindowSize) {
    struct Case {
        Size outer;
        // Above the height threshold this is the outer size less 650 by 2150, each side held at 0:
        // 15000 x 11000 gives 14350 x 8850.
        Size pane;
        // The margins here are 450 and 1550, so an outer width of 600 still leaves 150 while the
        // pane's width is already 0.
        Size tab;
    };
    const Case cases[] = {
        {{15000, 11000}, {14350, 8850}, {14550, 9450}},
        {{20000, 14000}, {19350, 11850}, {19550, 12450}},
        // at the threshold the second rule applies: everything takes the outer size
        {{4000, 1500}, {4000, 1500}, {4000, 1500}},
        {{4000, 1501}, {3350, 0}, {3550, 0}},  // first rule; the pane height would be negative
        {{4000, 1600}, {3350, 0}, {3550, 50}},
        {{600, 5000}, {0, 2850}, {150, 3450}},  // widths below the margins clamp to 0
        {{400, 5000}, {0, 2850}, {0, 3450}},
        {{15, 15}, {15, 15}, {15, 15}},  // a 1 x 1 pixel window
        {{0, 0}, {0, 0}, {0, 0}},
        {{-30, -30}, {0, 0}, {0, 0}},
        {{600000, 400000}, {599350, 397850}, {599550, 398450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer " << c.outer.width << " x " << c.outer.height);
        const ResizeResult r = resize_for_outer_size(c.outer);
        EXPECT_EQ(r.pane, c.pane);
        EXPECT_EQ(r.tab_control, c.tab);
    }
}

TEST(ResizeRules, SizesThatDoNotFitTheRoomAreCutToIt) {
    using orvanta::fit_into_room;
    using orvanta::Room;
    // The tab strip and borders take 2 x 33 round the page, the pane lies 8 to the right.
    const Size frame = {2, 33}, place = {8, 0};
    struct Case {
        const char* what;
        ResizeResult rule;
        // Space for the whole tab control, frame included. A room of 887 x 582 leaves the pane at
        // most 887 - 2 - 8 = 877 by 582 - 33 = 549.
        Size tab_room;
        ResizeResult fitted;
    };
    const Case cases[] = {
        {"no window manager: the rule fits", {{852, 520}, {865, 560}}, {887, 582}, {{852, 520}, {865, 560}}},
        {"the room exactly", {{877, 549}, {887, 582}}, {887, 582}, {{877, 549}, {887, 582}}},
        {"a 37 px title bar", {{852, 557}, {865, 597}}, {887, 582}, {{852, 549}, {865, 582}}},
        {"one pixel too tall", {{877, 550}, {887, 583}}, {887, 582}, {{877, 549}, {887, 582}}},
        {"one pixel too wide", {{878, 549}, {888, 582}}, {887, 582}, {{877, 549}, {887, 582}}},
        {"a narrow room", {{852, 520}, {865, 560}}, {800, 700}, {{790, 520}, {800, 560}}},
        {"no room at all", {{852, 520}, {865, 560}}, {0, 0}, {{0, 0}, {0, 0}}},
        {"a room below zero", {{852, 520}, {865, 560}}, {-20, -5}, {{0, 0}, {0, 0}}},
        {"smaller than the tab strip", {{0, 0}, {10, 20}}, {887, 582}, {{0, 0}, {10, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frame and place stay fixed, so only the rule's sizes and the room vary between rows.
        const ResizeResult r = fit_into_room(c.rule, Room{c.tab_room, frame, place});
        EXPECT_EQ(r.tab_control, c.fitted.tab_control);
        EXPECT_EQ(r.pane, c.fitted.pane);
    }
}

TEST(Twips, ConvertAtTheScreensDpi) {
    // Without a dpi argument 15 twips make one pixel, which is 1440 twips per inch at 96 dpi.
    EXPECT_EQ(orvanta::twips_to_px(15), 1);
    EXPECT_EQ(orvanta::twips_to_px(13425), 895);
    EXPECT_EQ(orvanta::twips_to_px(375), 25);
    // At 144 dpi a pixel is 10 twips, so an inch gives 144 pixels instead of 96.
    EXPECT_EQ(orvanta::twips_to_px(1440, 144.0), 144);
    EXPECT_EQ(orvanta::px_to_twips(895), 13425);
}
