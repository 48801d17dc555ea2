/*
 * Turns the window's outer size into sizes for the tab control and the panes:
 * resize_for_outer_size subtracts fixed margins, then fit_into_room cuts that result to the room
 * really there.
 */
#include "app/layout.hpp"

#include <algorithm>

namespace orvanta {

namespace {
constexpr int height_threshold = 1500;
constexpr int pane_height_margin = 2150;
constexpr int pane_width_margin = 650;
constexpr int tab_height_margin = 1550;
constexpr int tab_width_margin = 450;

Size shrink(Size outer, int dw, int dh) { return {std::max(0, outer.width - dw), std::max(0, outer.height - dh)}; }
}  // namespace

ResizeResult resize_for_outer_size(Size outer) {
    outer = {std::max(0, outer.width), std::max(0, outer.height)};
    // At a height of 1500 or less both sizes are the outer size itself; above it, 13000 x 9000
    // gives a pane of 12350 x 6850.
    if (outer.height > height_threshold) {
        return {shrink(outer, pane_width_margin, pane_height_margin),
                shrink(outer, tab_width_margin, tab_height_margin)};
    }
    return {outer, outer};
}

ResizeResult fit_into_room(ResizeResult sizes, const Room& room) {
    const auto cut = [](Size s, Size most) {
        return Size{std::max(0, std::min(s.width, most.width)), std::max(0, std::min(s.height, most.height))};
    };
    // The tab control is cut first because the pane's room is measured from its cut size.
    sizes.tab_control = cut(sizes.tab_control, room.tab_control);
    const Size inside = {sizes.tab_control.width - room.tab_frame.width - room.pane_place.width,
                         sizes.tab_control.height - room.tab_frame.height - room.pane_place.height};
    sizes.pane = cut(sizes.pane, inside);
    return sizes;
}

}  // namespace orvanta
