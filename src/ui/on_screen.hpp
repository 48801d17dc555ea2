#pragma once
// Where a window goes so that the whole of it shows: plain arithmetic, in
// pixels, on the frame round the window (title bar and borders included).
#include <optional>

namespace orvanta {

struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenBox&, const ScreenBox&) = default;
};
struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The place for `frame`'s top left corner that keeps its size and brings it
// wholly into `area` (the screen less its panels) by moving it up or left,
// or down or right where it sticks out there; nothing when it lies inside
// already. A frame larger than the area keeps its top (and left) edge at the
// area's, so that its title bar stays within reach.
std::optional<ScreenPoint> moved_on_screen(const ScreenBox& frame, const ScreenBox& area);

}  // namespace orvanta
