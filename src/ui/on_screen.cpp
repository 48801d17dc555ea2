#include "ui/on_screen.hpp"

#include <algorithm>

namespace orvanta {

namespace {
// The start of a span of `length` moved into [area_start, area_start + area_length).
int into(int start, int length, int area_start, int area_length) {
    const int last_start = area_start + area_length - length;  // below area_start when it is too long
    return std::max(area_start, std::min(start, last_start));
}
}  // namespace

std::optional<ScreenPoint> moved_on_screen(const ScreenBox& frame, const ScreenBox& area) {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;  // nothing known of the screen
    const ScreenPoint place{into(frame.x, frame.width, area.x, area.width),
                            into(frame.y, frame.height, area.y, area.height)};
    if (place == ScreenPoint{frame.x, frame.y}) return std::nullopt;
    return place;
}

}  // namespace orvanta
